// What the launcher's window tests share: a private home and temporary directory for the
// process, and the diagnostic log's lines.
#pragma once

#include <QStringList>

// Call first in main(), before the application object exists: points HOME and the XDG
// folders at a fresh temporary folder and the launcher's log and state file into it.
void prepareLauncherTestEnvironment();

// The log's messages (without their time stamps), oldest first.
QStringList logMessages();
// How many log messages equal `message`.
int countLogMessages(const QString &message);
