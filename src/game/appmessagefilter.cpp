// The game window's part of the launcher-wide key and mouse handling.
#include "jovgamefrm.h"

#include "jovloginfrm.h"
#include "skin/imagebutton.h"
#include "webbrowserwithui.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

bool Tjovgamefrm::eventFilter(QObject *watched, QEvent *event)
{
    return AppMessageFilter(watched, event);
}

// Both events are taken where the window system hands them to one of our windows: each real
// press reaches that point exactly once, while on the widget level it may travel on to parent
// widgets, and the page hands keys it leaves alone back to its window a second time.
bool Tjovgamefrm::AppMessageFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        titleDoubleClick(watched, static_cast<const QMouseEvent *>(event));
        break;
    case QEvent::KeyPress:
        reloadKeyDown(watched, static_cast<const QKeyEvent *>(event));
        break;
    default:
        break;
    }
    // Nothing is eaten: keys go on to the page, clicks to whatever lies under them.
    return false;
}

void Tjovgamefrm::titleDoubleClick(QObject *watched, const QMouseEvent *mouse)
{
    if (mouse->button() != Qt::LeftButton || watched != windowHandle())
        return;
    const QPoint point = mouse->position().toPoint();
    // A double-click inside the page belongs to the page.
    const QWidget *child = childAt(point);
    if (child && (child == wbrwsrwth_game || wbrwsrwth_game->isAncestorOf(child)))
        return;
    if (!gTitleDblClickRect.contains(point))
        return;
    if (isMaxButtonVisible())
        smgbtnmaxClick();
    else if (isRestoreButtonVisible())
        smgbtnhuifuClick();
}

void Tjovgamefrm::reloadKeyDown(QObject *watched, const QKeyEvent *key)
{
    if (key->key() == Qt::Key_F5 && watched->isWindowType() && jovloginfrm)
        jovloginfrm->mniNreloadwebClick(jovloginfrm->mniNreloadweb);
}
