#include "dialogplacement.h"

#include <cmath>

namespace {

// nearbyint rounds in the current mode, which is round-to-nearest-even unless someone
// changes it; nothing in the launcher does.
int centredCoordinate(int start, int outerLength, int innerLength)
{
    return static_cast<int>(std::nearbyint(start + (outerLength - innerLength) / 2.0));
}

} // namespace

QPoint centredOn(const QRect &over, const QSize &size)
{
    return {centredCoordinate(over.left(), over.width(), size.width()),
            centredCoordinate(over.top(), over.height(), size.height())};
}
