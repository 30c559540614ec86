/*
 * Draws the title bar from three skin pictures and a bold caption whose colour follows window
 * activation. The control-box button, made from state pictures with the application icon painted
 * in, opens the menu given by setMenu. A left press remembers its position, and a move past the
 * drag distance hands it to a ManualWindowDrag for the parent's top-level window. The window
 * system or the manual follow then moves the window until release. Maximised windows are never
 * dragged from here.
 */
#include "gametitlebar.h"

#include "skin/imagebutton.h"
#include "windowdrag.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

const QColor kCaptionColor(184, 152, 91);
constexpr int kControlBoxLeft = 3;
constexpr int kControlBoxTop = 4;
constexpr int kCaptionLeft = 26;
constexpr int kIconSize = 13;

// A control-box picture with the application icon in its middle.
QPixmap controlBoxPicture(const QString &state)
{
    // The picture path is built from the state name; without an application icon the plain picture
    // is returned.
    QPixmap result(QStringLiteral(":/game/ctrlbox_%1.png").arg(state));
    const QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        return result;
    QPainter painter(&result);
    // Centres the 13-pixel icon; for a 19-pixel-wide picture x is (19 - 13) / 2 = 3.
    const int x = (result.width() - kIconSize) / 2;
    const int y = (result.height() - kIconSize) / 2;
    painter.drawPixmap(x, y, icon.pixmap(kIconSize, kIconSize));
    return result;
}

} // namespace

// `parent` must not be null: the drag is bound to `parent->window()`, so it moves the whole
// top-level window and not the bar.
GameTitleBar::GameTitleBar(QWidget *parent)
    : QWidget(parent), m_left(QStringLiteral(":/game/title_left.png")),
      m_middle(QStringLiteral(":/game/title_middle.png")),
      m_right(QStringLiteral(":/game/title_right.png")),
      m_controlBox(new TImageButton(controlBoxPicture(QStringLiteral("normal")),
                                    controlBoxPicture(QStringLiteral("hover")),
                                    controlBoxPicture(QStringLiteral("pressed")), this)),
      m_drag(std::make_unique<ManualWindowDrag>(parent->window()))
{
    // The bar is as high as the left cap picture, and the middle picture is stretched to that
    // height.
    setFixedHeight(m_left.height());
    // The pictures are drawn over the bar, so Qt skips erasing its background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_controlBox->move(kControlBoxLeft, kControlBoxTop);
    // Until setMenu is called, a click on the control box does nothing (see popupMenu).
    connect(m_controlBox, &TImageButton::clicked, this, &GameTitleBar::popupMenu);
}

GameTitleBar::~GameTitleBar() = default;

void GameTitleBar::setCaption(const QString &text)
{
    m_caption = text;
    update();
}

void GameTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int middleLeft = m_left.width();
    const int middleRight = width() - m_right.width();
    // The middle is stretched between the caps and skipped when the bar is too narrow for any gap.
    if (middleRight > middleLeft)
        painter.drawPixmap(QRect(middleLeft, 0, middleRight - middleLeft, height()), m_middle);
    painter.drawPixmap(0, 0, m_left);
    painter.drawPixmap(width() - m_right.width(), 0, m_right);

    QFont font(QStringLiteral("Tahoma"), 8);
    font.setBold(true);
    painter.setFont(font);
    // An active window gets the skin's caption colour; an inactive one gets the palette's disabled
    // text colour.
    painter.setPen(isActiveWindow()
                       ? kCaptionColor
                       : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    // The caption starts right of the control box at x = 26 and may run under anything placed over
    // the bar's right end.
    const QRect textRect(kCaptionLeft, 0, width() - kCaptionLeft, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

void GameTitleBar::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a window that is not maximised is remembered, so a maximised window
    // cannot be dragged by its title.
    if (event->button() == Qt::LeftButton && !window()->isMaximized())
        m_pressPos = event->globalPosition().toPoint();
    // Accepting keeps the press from travelling on to the parent widget.
    event->accept();
}

// The move starts once the mouse has travelled: a window manager that took over at the press
// would keep the second click of a double-click from the window.
void GameTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->globalPosition().toPoint();
    // With a drag distance of 10, a move of (6, 5) from the press has a Manhattan length of 11 and
    // starts the move. std::exchange clears the stored press, so start runs once per press and
    // always with empty edges, which means a move.
    if (m_pressPos && (event->buttons() & Qt::LeftButton) &&
        (pos - *m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_drag->start(Qt::Edges(), *std::exchange(m_pressPos, std::nullopt));
    // Called on every move; it does nothing unless a manual drag is running.
    m_drag->follow(pos);
}

void GameTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Release drops a press that never became a move and ends any manual drag.
    m_pressPos.reset();
    m_drag->finish();
    event->accept();
}

void GameTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Taken here so it does not travel on to the window; maximising and restoring is the
    // application-wide filter's business.
    event->accept();
}

void GameTitleBar::changeEvent(QEvent *event)
{
    // The caption's colour follows whether the window is active.
    if (event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}

void GameTitleBar::popupMenu()
{
    // Opens at the control box's lower-left corner; nothing happens while no menu is set.
    if (m_menu)
        m_menu->popup(m_controlBox->mapToGlobal(QPoint(0, m_controlBox->height())));
}
