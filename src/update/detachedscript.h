// Starting a script that outlives the launcher: its own session, no terminal, no window.
// Whether it started is not reported: the script's own output goes to the log.
#pragma once

#include <QString>

void startScriptDetached(const QString &script, const QString &workDir);
