/*
 * Builds the game window: title bar, six image buttons, the browser and the window menu. Button
 * and menu handlers switch window states, or forward to the login window when one exists. The
 * maximise and restore buttons share a place, and their visibility tracks the current state.
 * Closing asks for confirmation and then quits the application. A minimise by button or by the
 * system minimises all launcher windows. Presses on the outer frame start resizes through
 * FFrameDrag, and mouse moves set the matching resize cursor. Construction order matters: the menu
 * needs the title bar, and FormCreate needs the buttons.
 */
#include "jovgamefrm.h"

#include "applicationtitle.h"
#include "builtinconfig.h"
#include "gamegeometry.h"
#include "gametitlebar.h"
#include "jovloginfrm.h"
#include "skin/imagebutton.h"
#include "webbrowserwithui.h"
#include "windowdrag.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>

#include <functional>

namespace {

const QColor kBackground(28, 26, 22);

// Calls `onRelease` for a mouse release of any button on the watched widget.
class MouseUpWatcher : public QObject {
public:
    // Parented to the watched object, so the watcher is deleted with it.
    MouseUpWatcher(QObject *watched, std::function<void()> onRelease)
        : QObject(watched), m_onRelease(std::move(onRelease))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_onRelease();
        // Returning false lets the release still reach the button.
        return false;
    }

private:
    std::function<void()> m_onRelease;
};

// Maps hitTestZone codes to edges; HTNOWHERE and any other code give empty edges, which the mouse
// handlers treat as no resize.
Qt::Edges edgesOfZone(int zone)
{
    switch (zone) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return Qt::Edges();
    }
}

// Diagonals are tested first: a corner holds a horizontal and a vertical edge and would otherwise
// fall into the horizontal test.
Qt::CursorShape cursorOfEdges(Qt::Edges edges)
{
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (edges & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

// Every window of the launcher goes down together, like one application.
void minimizeApplication()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Hidden, already minimised and popup windows such as open menus are left alone.
        if (window->isVisible() && !window->isMinimized() && window->windowType() != Qt::Popup)
            window->showMinimized();
    }
}

} // namespace

// createControls must run before createMenu, which hands the menu to the title bar, and both
// before FormCreate, which uses the buttons.
Tjovgamefrm::Tjovgamefrm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      FFrameDrag(std::make_unique<ManualWindowDrag>(this))
{
    createControls();
    createMenu();
    FormCreate();
}

Tjovgamefrm::~Tjovgamefrm()
{
    // Clears the global pointer only when it still refers to this window.
    if (jovgamefrm == this)
        jovgamefrm = nullptr;
}

void Tjovgamefrm::createControls()
{
    QPalette background = palette();
    background.setColor(QPalette::Window, kBackground);
    setPalette(background);
    setAutoFillBackground(true);
    // ManualWindowDrag::follow also reads this minimum, so a manual resize stops at 130 x 50.
    setMinimumSize(130, 50);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Tracking delivers moves without a pressed button, so the cursor can change over the frame.
    setMouseTracking(true);
    // Starting sizes and places; LayoutControls sets the controls' geometry anew on each resize.
    resize(1024, 600);

    wbrwsrwth_game = new TWebBrowserWithUI(this);
    wbrwsrwth_game->setGeometry(32, 33, 961, 544);
    connect(wbrwsrwth_game, &TWebBrowserWithUI::BeforeNavigate2, this,
            &Tjovgamefrm::wbrwsrwth_gameBeforeNavigate2);
    connect(wbrwsrwth_game, &TWebBrowserWithUI::NewWindow2, this,
            &Tjovgamefrm::wbrwsrwth_gameNewWindow2);

    stlbr1 = new GameTitleBar(this);
    stlbr1->setGeometry(0, 0, width(), stlbr1->height());

    // Created after the title bar so that they lie on top of it.
    const auto button = [this](const char *picture, int left) {
        auto *b = new TImageButton(QStringLiteral(":/game/btn_") + QLatin1String(picture), this);
        b->move(left, 2);
        return b;
    };
    smgbtnclose = button("close", 1003);
    smgbtnmax = button("max", 986);
    smgbtnmin = button("min", 969);
    smgbtntuopan = button("tray", 952);
    smgbtnmenu = button("menu", 935);
    // Restore takes the maximise button's place; FormCreate and the two click handlers keep only
    // one of them shown.
    smgbtnhuifu = button("restore", 986);
    smgbtntuopan->setToolTip(QStringLiteral("快捷键F9"));
    connect(smgbtnclose, &TImageButton::clicked, this, &Tjovgamefrm::smgbtncloseClick);
    connect(smgbtnmax, &TImageButton::clicked, this, &Tjovgamefrm::smgbtnmaxClick);
    connect(smgbtnmin, &TImageButton::clicked, this, &Tjovgamefrm::smgbtnminClick);
    connect(smgbtntuopan, &TImageButton::clicked, this, &Tjovgamefrm::smgbtntuopanClick);
    connect(smgbtnhuifu, &TImageButton::clicked, this, &Tjovgamefrm::smgbtnhuifuClick);
    // The menu button opens the menu on release of any mouse button, not on a left-button click.
    new MouseUpWatcher(smgbtnmenu, [this] { smgbtnmenuMouseUp(); });
}

void Tjovgamefrm::createMenu()
{
    pm1 = new QMenu(this);
    const auto item = [this](const QString &caption, const QKeySequence &shortcut,
                             void (Tjovgamefrm::*handler)()) {
        QAction *action = pm1->addAction(caption);
        // Shown in the menu; F5 and F9 themselves arrive through the filter and the hot key.
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mniNreloadweb = item(QStringLiteral("刷新"), Qt::Key_F5, &Tjovgamefrm::mniNreloadwebClick);
    mniNShowHide = item(QStringLiteral("隐藏/显示"), Qt::Key_F9, &Tjovgamefrm::mniNShowHideClick);
    mniNclear = item(QStringLiteral("清理缓存"), QKeySequence(), &Tjovgamefrm::mniNclearClick);
    pm1->addSeparator();
    mniNresetwin = item(QStringLiteral("重置窗口"), QKeySequence(), &Tjovgamefrm::mniNresetwinClick);
    pm1->addSeparator();
    mniNclose = item(QStringLiteral(" 退出"), QKeySequence(), &Tjovgamefrm::mniNcloseClick);
    // The title bar's control box opens this same menu.
    stlbr1->setMenu(pm1);
}

void Tjovgamefrm::FormCreate()
{
    // gGameName goes to the window and title-bar caption, and gAppTitle to every window's icon
    // text.
    setCaptions(gGameName);
    setApplicationTitle(gAppTitle);
    smgbtnmax->show();
    smgbtnhuifu->hide();
}

void Tjovgamefrm::setCaptions(const QString &text)
{
    setWindowTitle(text);
    stlbr1->setCaption(text);
}

bool Tjovgamefrm::isMaxButtonVisible() const
{
    // isHidden reflects the button's own show or hide, so the answer holds even while the window
    // itself is not shown.
    return !smgbtnmax->isHidden();
}

bool Tjovgamefrm::isRestoreButtonVisible() const
{
    return !smgbtnhuifu->isHidden();
}

void Tjovgamefrm::smgbtnmaxClick()
{
    // Clears minimised and adds maximised while keeping any other state flags; show() brings up a
    // hidden window.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    show();
    smgbtnmax->hide();
    smgbtnhuifu->show();
}

void Tjovgamefrm::smgbtnhuifuClick()
{
    // Leaves the normal state, clearing both minimised and maximised.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    smgbtnmax->show();
    smgbtnhuifu->hide();
}

void Tjovgamefrm::smgbtnminClick()
{
    minimizeApplication();
}

void Tjovgamefrm::smgbtncloseClick()
{
    // Goes through closeEvent and its confirmation.
    close();
}

void Tjovgamefrm::mniNcloseClick()
{
    close();
}

void Tjovgamefrm::smgbtntuopanClick()
{
    mniNShowHideClick();
}

void Tjovgamefrm::mniNShowHideClick()
{
    // Forwards to the login window with that window's own action as argument; nothing happens
    // without a login window.
    if (jovloginfrm)
        jovloginfrm->mniNShowHideClick(jovloginfrm->mniNShowHide);
}

void Tjovgamefrm::mniNreloadwebClick()
{
    if (jovloginfrm)
        jovloginfrm->mniNreloadwebClick(jovloginfrm->mniNreloadweb);
}

void Tjovgamefrm::mniNclearClick()
{
    if (jovloginfrm)
        jovloginfrm->mniNclearClick(jovloginfrm->mniNclear);
}

void Tjovgamefrm::mniNresetwinClick()
{
    // Ignores saved values and moves the window back to its default place.
    PlaceWindow(false);
}

void Tjovgamefrm::smgbtnmenuMouseUp()
{
    // Opens at the menu button's lower-left corner.
    pm1->popup(smgbtnmenu->mapToGlobal(QPoint(0, smgbtnmenu->height())));
}

bool Tjovgamefrm::FormCloseQuery()
{
    QMessageBox question(QMessageBox::Question, QStringLiteral("提示"),
                         QStringLiteral("正在游戏中，是否确认退出游戏？"),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    // Cancel is the default, so pressing Enter keeps the game running.
    question.setDefaultButton(QMessageBox::Cancel);
    return question.exec() == QMessageBox::Ok;
}

void Tjovgamefrm::FormClose()
{
    // Queued, so the window has finished closing when the application starts to quit.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void Tjovgamefrm::closeEvent(QCloseEvent *event)
{
    // On refusal the event is ignored and the window stays open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

void Tjovgamefrm::changeEvent(QEvent *event)
{
    // The system's minimise takes the whole launcher down, as the minimise button does.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        minimizeApplication();
    QWidget::changeEvent(event);
}

void Tjovgamefrm::mousePressEvent(QMouseEvent *event)
{
    // A left press in a frame zone starts a resize of those edges; presses inside, or on a
    // maximised window, only go on to QWidget.
    const Qt::Edges edges = edgesOfZone(hitTestZone(event->position().toPoint(), size()));
    if (event->button() == Qt::LeftButton && edges && !isMaximized())
        FFrameDrag->start(edges, event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void Tjovgamefrm::mouseMoveEvent(QMouseEvent *event)
{
    // During a manual resize, moves only drive the drag, and the cursor stays as it was.
    if (FFrameDrag->isActive()) {
        FFrameDrag->follow(event->globalPosition().toPoint());
        return;
    }
    const Qt::Edges edges = edgesOfZone(hitTestZone(event->position().toPoint(), size()));
    // A maximised window always shows the arrow, since it cannot be resized.
    setCursor(isMaximized() ? Qt::ArrowCursor : cursorOfEdges(edges));
}

void Tjovgamefrm::mouseReleaseEvent(QMouseEvent *event)
{
    // Ending the drag is harmless when none is running.
    FFrameDrag->finish();
    QWidget::mouseReleaseEvent(event);
}
