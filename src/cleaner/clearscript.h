// The clearing script of the cache cleaner: what it is asked to clear and its text on each
// platform. Building the text is pure; clearscriptrun.h writes and starts it.
#pragma once

#include <QString>

struct ClearScriptPlan {
    bool clearBrowser = false;
    bool clearFlash = false;
    QString drive;     // the system drive: the script's working directory
    QString flashRoot; // the Flash Player's data folder holding the shared objects
    QString script;    // the script's own full path
};

// The Windows batch script: CRLF lines, values in double quotes with '%' doubled so that
// the interpreter reads them back literally.
QString batchClearScript(const ClearScriptPlan &plan);

// The POSIX sh script: every value single-quoted. The browser's cache belongs to the running
// launcher, which clears it itself, so only the Flash step and the self-deletion appear.
// Flash shared objects are deleted only inside the player's two shared-object folders.
QString shellClearScript(const ClearScriptPlan &plan);
