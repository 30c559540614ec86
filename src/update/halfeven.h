// Rounding to the nearest integer with halves going to the even neighbour, as window
// placement does.
#pragma once

#include <cmath>

// nearbyint rounds in the current mode, round-to-nearest-even; nothing in the launcher changes it.
inline int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}
