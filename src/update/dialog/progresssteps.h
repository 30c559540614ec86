// Maps 64-bit transfer counters onto the int range of a progress bar.
#pragma once

#include <QtGlobal>

struct ProgressSteps {
    int maximum = 0;
    int position = 0;
};

// Scales total and done down by the same power of two until the total fits in an int, so
// builds beyond 2 GiB still fill the bar in proportion. `done` is clamped to 0..total. A
// zero total gives the range 0..1: a bar whose range is 0..0 shows a busy animation instead.
ProgressSteps progressSteps(qint64 total, qint64 done);
