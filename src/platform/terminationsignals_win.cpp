#include "terminationsignals.h"

// Windows ends a session by closing the application's windows, which already takes the
// launcher through its shutdown steps.
void quitOnTerminationSignals() {}
