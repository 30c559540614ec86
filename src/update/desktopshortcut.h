// The platform's part of TThreadUpdateSelf::createDesktopShortcut: writes the shortcut named
// `linkName` (ending in ".lnk") into the existing folder `desktop`, replacing what is there.
// A shortcut that cannot be written is left out without a message.
#pragma once

#include <QString>

void writeDesktopShortcut(const QString &desktop, const QString &linkName, const QString &target,
                          const QString &arguments, const QString &description);
