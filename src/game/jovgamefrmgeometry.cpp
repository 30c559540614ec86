// Where the game window opens, what it remembers of its place, and its layout.
#include "jovgamefrm.h"

#include "gamegeometry.h"
#include "gametitlebar.h"
#include "processpaths.h"
#include "savedgeometry.h"
#include "skin/imagebutton.h"
#include "webbrowserwithui.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

void Tjovgamefrm::PlaceWindow(bool FromIni)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect defaults = defaultGameRect(screen ? screen->size() : QSize(1024, 768));
    // Saved values win as they are, even off the screen.
    setGeometry(FromIni ? readSavedGeometry(gParamFile, defaults) : defaults);
}

void Tjovgamefrm::FormShow()
{
    if (gGameWindowPlaced)
        return;
    PlaceWindow(true);
    wbrwsrwth_game->setSilent(true);
    NavigateGame(FGameUrl);
    gGameWindowPlaced = true;
}

void Tjovgamefrm::FormResize()
{
    LayoutControls();
    if (!gGameWindowPlaced ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    // The native window knows its place first: the widget's position may still be the one
    // before the change (restoring from maximised sends the new size before the move).
    const QRect place = windowHandle() ? windowHandle()->geometry() : geometry();
    // A failed write ends the save quietly.
    try {
        writeSavedGeometry(gParamFile, place);
    } catch (const std::exception &) {
    }
}

void Tjovgamefrm::LayoutControls()
{
    const GameLayout layout = computeGameLayout(size(), stlbr1->height(), smgbtnclose->width());
    stlbr1->setGeometry(0, 0, width(), stlbr1->height());
    wbrwsrwth_game->setGeometry(layout.browser);
    smgbtnclose->move(layout.closeLeft, 2);
    smgbtnmax->move(layout.maxLeft, 2);
    smgbtnhuifu->move(layout.restoreLeft, 2);
    smgbtnmin->move(layout.minLeft, 2);
    smgbtntuopan->move(layout.trayLeft, 2);
    smgbtnmenu->move(layout.menuLeft, 2);
    gTitleDblClickRect = layout.titleDblClickRect;
}

void Tjovgamefrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void Tjovgamefrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}
