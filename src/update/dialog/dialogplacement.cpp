/*
 * Centres one rectangle on another, rounding each coordinate half to even.
 */
#include "dialogplacement.h"

#include "halfeven.h"

namespace {

int centredCoordinate(int start, int outerLength, int innerLength)
{
    // E.g. start 0, outer 101 and inner 50 give 25.5, which rounds to 26.
    return roundHalfEven(start + (outerLength - innerLength) / 2.0);
}

} // namespace

QPoint centredOn(const QRect &over, const QSize &size)
{
    return {centredCoordinate(over.left(), over.width(), size.width()),
            centredCoordinate(over.top(), over.height(), size.height())};
}
