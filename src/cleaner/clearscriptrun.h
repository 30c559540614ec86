// The clearing script on this platform: where it goes, what it clears, how it starts.
#pragma once

#include "clearscript.h"

// The plan for the chosen kinds of cache, with a fresh script name in the user's
// temporary directory (throws LauncherError when that directory is unusable).
ClearScriptPlan clearScriptPlan(bool clearBrowser, bool clearFlash);

// Writes this platform's script text in the system code page, creating or overwriting the
// file; throws LauncherError when it cannot.
void writeClearScript(const ClearScriptPlan &plan);

// Starts the written script detached, hidden and without a terminal, in the plan's drive.
// Nobody waits for it and a failure to start is not reported.
void startClearScript(const ClearScriptPlan &plan);
