/*
 * Builds and runs the login window. The constructor lays out the skinned controls, the tray menu
 * and the browser connections, and then FormCreate parks the browser off-screen and creates the
 * desktop shortcut. The watchdog is given callbacks that log, refresh the browser, restore its
 * saved geometry, switch the 500 ms timer and read the update worker's status, so its decisions
 * act on this window's widgets. The first showEvent centres the window, starts the worker, shows
 * the version and opens the login page; the buttons open configured links, and the tray menu
 * hides, shows, reloads, clears the cache or quits.
 */
#include "jovloginfrm.h"

#include "builtinconfig.h"
#include "clearcachefrm.h"
#include "halfeven.h"
#include "jovgamefrm.h"
#include "launchererror.h"
#include "processpaths.h"
#include "skin/imagebutton.h"
#include "updateself.h"
#include "webbrowserwithui.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

namespace
{

// FormCreate applies this place over the geometry set in createControls, before parking the
// browser.
const QRect browserPlace(28, 105, 705, 407);
// A launcher without a worker counts as having its answer ("up to date").
constexpr int statusWithoutWorker = 2;

int centred(int screenExtent, int windowExtent)
{
    // An odd difference leaves a half, e.g. (1920 - 761) / 2.0 = 579.5, which roundHalfEven turns
    // into a whole coordinate.
    return roundHalfEven((screenExtent - windowExtent) / 2.0);
}

void openLink(const QString &url)
{
    // A failure to open (an empty address included) is of no concern to the player.
    if (!url.isEmpty())
        QDesktopServices::openUrl(QUrl(url));
}

} // namespace

Tjovloginfrm::Tjovloginfrm(QWidget *parent)
    : TSkinnedWindow(QPixmap(QStringLiteral(":/skin/loginskin.png")), parent),
      FWatchdog(TLoginWatchdog::Host{
          &Tjovloginfrm::logLine, [this] { wbrwsrwth1->Refresh(); },
          [this] {
              // The reveal callback: the browser returns to the left edge and width saved in
              // FormCreate, undoing the park.
              wbrwsrwth1->setGeometry(gBrowserSavedLeft, wbrwsrwth1->y(), gBrowserSavedWidth,
                                      wbrwsrwth1->height());
          },
          [this](bool enabled) {
              // QTimer::start restarts a running timer, so it is started only when idle, and the
              // next tick is not pushed back.
              if (!enabled)
                  tmr1->stop();
              else if (!tmr1->isActive())
                  tmr1->start();
          },
          [] { return gUpdateThread ? gUpdateThread->snapshot().FStatus : statusWithoutWorker; }})
{
    setWindowTitle(QStringLiteral("jovloginfrm"));
    // The order matters: the tray menu, the browser connections and FormCreate all use widgets
    // made in createControls, and so do the watchdog's callbacks.
    createControls();
    createTrayMenu();
    connectBrowser();
    FormCreate();
}

Tjovloginfrm::~Tjovloginfrm() = default;

void Tjovloginfrm::logLine(const QString &line)
{
    TThreadUpdateSelf::writeLog(gLogFile, line);
}

void Tjovloginfrm::createControls()
{
    QFont designFont(QStringLiteral("Tahoma"));
    // A pixel size keeps the text at the designed 11 pixels whatever the screen's resolution.
    designFont.setPixelSize(11);
    setFont(designFont);

    lblVer = new QLabel(QStringLiteral("ver:1.0.0.0"), this);
    lblVer->setGeometry(76, 90, 56, 13);
    lblVer->setStyleSheet(QStringLiteral("color: rgb(91, 74, 47); background: transparent;"));

    wbrwsrwth1 = new TWebBrowserWithUI(this);
    wbrwsrwth1->setGeometry(28, 155, 705, 407); // UISettings start as designed

    const auto button = [this](const char *picture, QPoint place, void (Tjovloginfrm::*click)()) {
        // Each button loads the skin picture of the given name and calls its member slot when
        // clicked.
        auto *b = new TImageButton(QStringLiteral(":/skin/") + QLatin1String(picture), this);
        b->move(place);
        connect(b, &QAbstractButton::clicked, this, click);
        return b;
    };
    smgbtnclose = button("btnclose", {709, 69}, &Tjovloginfrm::smgbtncloseClick);
    smgbtnmini = button("btnmini", {681, 69}, &Tjovloginfrm::smgbtnminiClick);
    smgbtnmainweb = button("btnmainweb", {89, 118}, &Tjovloginfrm::smgbtnmainwebClick);
    smgbtnchongzhi = button("btnchongzhi", {198, 118}, &Tjovloginfrm::smgbtnchongzhiClick);
    smgbtnbbs = button("btnbbs", {492, 118}, &Tjovloginfrm::smgbtnbbsClick);
    smgbtnkefu = button("btnkefu", {600, 118}, &Tjovloginfrm::smgbtnkefuClick);

    tmr1 = new QTimer(this);
    // The interval is the watchdog's one tick.
    tmr1->setInterval(500);
    connect(tmr1, &QTimer::timeout, this, &Tjovloginfrm::tmr1Timer);
}

void Tjovloginfrm::createTrayMenu()
{
    pm1 = new QMenu(this);
    const auto item = [this](const QString &caption, QKeySequence shown,
                             void (Tjovloginfrm::*click)(QObject *)) {
        QAction *action = pm1->addAction(caption);
        // The menu only shows F5 and F9; they reach the launcher through the message
        // filter and the hot key, never through the menu.
        action->setShortcut(shown);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this,
                [this, click, action] { (this->*click)(action); });
        return action;
    };
    mniNreloadweb =
        item(QStringLiteral("刷新"), QKeySequence(Qt::Key_F5), &Tjovloginfrm::mniNreloadwebClick);
    mniNShowHide = item(QStringLiteral("隐藏/显示"), QKeySequence(Qt::Key_F9),
                        &Tjovloginfrm::mniNShowHideClick);
    mniNclear = item(QStringLiteral("清理缓存"), QKeySequence(), &Tjovloginfrm::mniNclearClick);
    N2 = pm1->addSeparator();
    Nclose = pm1->addAction(QStringLiteral(" 退出"));
    // Quitting from the menu goes through the same confirmation as the close button.
    connect(Nclose, &QAction::triggered, this, &Tjovloginfrm::NcloseClick);

    trycn1 = new QSystemTrayIcon(QIcon(QStringLiteral(":/skin/appicon.png")), this);
    trycn1->setContextMenu(pm1);
    connect(trycn1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                // Only a double click toggles the launcher; the context menu comes from
                // setContextMenu.
                if (why == QSystemTrayIcon::DoubleClick)
                    trycn1DblClick();
            });
    trycn1->show();
}

void Tjovloginfrm::connectBrowser()
{
    // No new-window handler: such links get the browser's own behaviour.
    auto *b = wbrwsrwth1;
    connect(b, &TWebBrowserWithUI::BeforeNavigate2, this, &Tjovloginfrm::wbrwsrwth1BeforeNavigate2);
    connect(b, &TWebBrowserWithUI::DownloadBegin, this, &Tjovloginfrm::wbrwsrwth1DownloadBegin);
    connect(b, &TWebBrowserWithUI::DownloadComplete, this,
            &Tjovloginfrm::wbrwsrwth1DownloadComplete);
    connect(b, &TWebBrowserWithUI::DocumentComplete, this,
            &Tjovloginfrm::wbrwsrwth1DocumentComplete);
    connect(b, &TWebBrowserWithUI::NavigateError, this, &Tjovloginfrm::wbrwsrwth1NavigateError);
    connect(b, &TWebBrowserWithUI::StatusTextChange, this,
            &Tjovloginfrm::wbrwsrwth1StatusTextChange);
}

void Tjovloginfrm::FormCreate()
{
    wbrwsrwth1->setGeometry(browserPlace);
    smgbtnmainweb->hide();
    smgbtnkefu->hide();
    smgbtnbbs->hide();
    smgbtnchongzhi->hide();

    // Parked: it loads but is not seen until the watchdog brings it back.
    gBrowserSavedWidth = wbrwsrwth1->width();
    gBrowserSavedLeft = wbrwsrwth1->x();
    // A left edge of -(width + 1) with zero width puts the browser wholly left of the window, e.g.
    // width 705 gives x = -706.
    wbrwsrwth1->setGeometry(-(gBrowserSavedWidth + 1), wbrwsrwth1->y(), 0, wbrwsrwth1->height());

    // Qt paints every widget double-buffered already.
    try {
        TThreadUpdateSelf::createDesktopShortcut(executablePath(), QString(),
                                                 gAppTitle + QStringLiteral(".lnk"), gAppTitle);
    } catch (const std::exception &e) {
        // A failure shows the error and ends FormCreate early, before FNavCount is reset.
        QMessageBox::critical(nullptr, gAppTitle, errorMessage(e));
        return;
    }
    // With FNavCount at 0, the first NavigateLogin raises it to 1, so the first stall deadline is
    // 3000 + 1000 ms after the navigation.
    FWatchdog.FNavCount = 0;
}

void Tjovloginfrm::showEvent(QShowEvent *event)
{
    TSkinnedWindow::showEvent(event);
    // gShownOnce is set in FormShow, so showing the window again after the show/hide operation
    // does not repeat the first-show work.
    if (!gShownOnce)
        FormShow();
}

void Tjovloginfrm::FormShow()
{
    wbrwsrwth1->UISettings()->switchAllOff();

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred on the primary screen only, using the frame's size so the title frame is included.
    move(screen.x() + centred(screen.width(), frameGeometry().width()),
         screen.y() + centred(screen.height(), frameGeometry().height()));
    repaint();

    if (gUpdateThread)
        gUpdateThread->start();
    gShownOnce = true;

    QString version;
    // With a worker, the version comes from its snapshot; without one, from the shared global read
    // under the updater's mutex.
    if (gUpdateThread) {
        version = gUpdateThread->snapshot().gVersion;
    } else {
        QMutexLocker lock(&TThreadUpdateSelf::stateMutex());
        version = gVersion;
    }
    lblVer->setText(QStringLiteral("ver:") + version);
    lblVer->adjustSize(); // sized to its caption, whatever font stands in for Tahoma

    wbrwsrwth1->setSilent(true);
    NavigateLogin(gLoginUrl);
    gInGame = false;
}

void Tjovloginfrm::closeEvent(QCloseEvent *event)
{
    // The system's close command quits without asking; only the button and menu ask.
    event->accept();
    // Quitting emits aboutToQuit, which ends the running server lookups.
    QCoreApplication::quit();
}

void Tjovloginfrm::smgbtncloseClick()
{
    QMessageBox question(QMessageBox::Question, QStringLiteral("提示"),
                         QStringLiteral("正在游戏中，是否确认退出游戏？"),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    // Cancel is the default, so pressing Enter does not quit.
    question.setDefaultButton(QMessageBox::Cancel);
    if (question.exec() == QMessageBox::Ok)
        QCoreApplication::quit();
}

void Tjovloginfrm::NcloseClick()
{
    smgbtncloseClick();
}

void Tjovloginfrm::smgbtnminiClick()
{
    minimizeApplication();
}

void Tjovloginfrm::smgbtnmainwebClick()
{
    openLink(gMainSiteUrl);
}

void Tjovloginfrm::smgbtnchongzhiClick() {}

void Tjovloginfrm::smgbtnbbsClick()
{
    openLink(gForumUrl);
}

void Tjovloginfrm::smgbtnkefuClick()
{
    openLink(gServiceUrl);
}

void Tjovloginfrm::minimizeApplication()
{
    // Every visible top-level window is minimised, the game window included.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->showMinimized();
}

void Tjovloginfrm::restoreApplication()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

void Tjovloginfrm::mniNShowHideClick(QObject *)
{
    // Each window's visibility follows the shared flag and gInGame, e.g. showing again while in
    // game keeps the login window hidden and shows the game window.
    gLauncherShown = !gLauncherShown;
    setVisible(gLauncherShown && !gInGame);
    if (jovgamefrm)
        jovgamefrm->setVisible(gLauncherShown && gInGame);
    if (gLauncherShown)
        restoreApplication();
}

void Tjovloginfrm::trycn1DblClick()
{
    mniNShowHideClick(mniNShowHide);
}

void Tjovloginfrm::mniNclearClick(QObject *)
{
    // Nothing happens when the cache dialog does not exist; otherwise it runs modally.
    if (clearfrm)
        clearfrm->exec();
}

void Tjovloginfrm::IgnoreAppException(QObject *, std::exception_ptr) {}

QString Tjovloginfrm::GetPageSource(TWebBrowserWithUI *browser)
{
    // A null browser gives an empty string.
    return browser ? browser->documentOuterHtml() : QString();
}
