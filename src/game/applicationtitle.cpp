/*
 * Stores the title globally and sets it as icon text on each top-level window present at the call.
 */
#include "applicationtitle.h"

#include <QApplication>
#include <QWidget>

void setApplicationTitle(const QString &title)
{
    gApplicationTitle = title;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->setWindowIconText(title);
}
