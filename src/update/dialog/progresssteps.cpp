/*
 * Turns 64-bit byte counts into a progress bar's maximum and position.
 */
#include "progresssteps.h"

#include <algorithm>
#include <climits>

ProgressSteps progressSteps(qint64 total, qint64 done)
{
    total = std::max<qint64>(total, 0);
    done = std::clamp<qint64>(done, 0, total);
    int shift = 0;
    // E.g. a total of 2^32 needs shift 2, which gives a maximum of 2^30.
    while ((total >> shift) > INT_MAX)
        ++shift;
    if (total == 0)
        return {1, 0};
    return {static_cast<int>(total >> shift), static_cast<int>(done >> shift)};
}
