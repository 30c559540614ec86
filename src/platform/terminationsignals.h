// Ends the event loop in an orderly way when the system asks the process to end (a session
// logging out, Ctrl+C in a terminal), so the shutdown steps still run and a stored update is
// still applied.
#pragma once

void quitOnTerminationSignals();
