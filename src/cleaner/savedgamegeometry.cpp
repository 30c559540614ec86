/*
 * Builds a default window rectangle from the screen size and passes it to readSavedGeometry, which
 * uses it for whatever the state file lacks.
 */
#include "savedgamegeometry.h"

#include "halfeven.h"
#include "savedgeometry.h"

namespace {

constexpr int defaultWidth = 1030;
constexpr int defaultHeight = 590;

} // namespace

QRect savedGameGeometry(const QString &paramFile, const QSize &screen)
{
    // For a 1920 x 1080 screen: x = roundHalfEven(445.0) = 445 and y = roundHalfEven(122.5) = 122.
    // A screen smaller than the window gives negative offsets.
    const QRect defaults(roundHalfEven((screen.width() - defaultWidth) / 2.0),
                         roundHalfEven((screen.height() - defaultHeight) / 4.0), defaultWidth,
                         defaultHeight);
    return readSavedGeometry(paramFile, defaults);
}
