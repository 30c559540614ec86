/*
 * Installed as an event filter, it lets only right-button mouse presses, double-clicks and
 * releases reach the widget check. Every other event type and button returns false at once.
 */
#include "rightbuttonhook.h"

#include "webbrowserwithui.h"

#include <QMouseEvent>
#include <QWidget>

RightButtonHook::RightButtonHook(QObject *parent)
    : QObject(parent)
{
}

bool RightButtonHook::IsInLauncherBrowser(const QWidget *widget)
{
    // Walks up from the widget through its parents, so a child inside the view also matches. The
    // first browser found decides, and it counts only when its window is visible.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (qobject_cast<const TWebBrowserWithUI *>(w))
            return w->window()->isVisible();
    return false;
}

bool RightButtonHook::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    if (static_cast<const QMouseEvent *>(event)->button() != Qt::RightButton)
        return false;
    // Only widgets: the same click also passes its top-level window first, on its way here.
    return watched->isWidgetType() && IsInLauncherBrowser(static_cast<QWidget *>(watched));
}
