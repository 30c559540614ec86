// The launcher from its first step to its last: paths, state, update gate, windows,
// message loop and the fixed shutdown order. Needs the application object to exist.
#pragma once

// Returns the process's exit code. Update modes 1 and 2 run the launcher; any other mode
// loads the update state and goes straight to the shutdown steps.
int runLauncher(int updateMode);

// Whether an update mode runs the launcher's windows and worker.
constexpr bool updateModeRunsLauncher(int updateMode)
{
    return updateMode == 1 || updateMode == 2;
}
