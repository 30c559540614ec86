// The desktop shortcut, put on the user's desktop at every start.
#include "desktopshortcut.h"

#include "launchererror.h"
#include "updateself.h"

#include <QFileInfo>
#include <QStandardPaths>

void TThreadUpdateSelf::createDesktopShortcut(const QString &target, const QString &arguments,
                                              const QString &linkName, const QString &description)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString linkPath = desktop + QLatin1Char('/') + linkName;
    if (QLatin1Char('.') + QFileInfo(linkPath).suffix().toUpper() != QLatin1String(".LNK"))
        throw LauncherError(QStringLiteral("快捷方式的扩展名必须是 'LNK'!"));
    // A missing desktop folder gives no shortcut and no message.
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return;
    writeDesktopShortcut(desktop, linkName, target, arguments, description);
}
