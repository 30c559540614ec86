#include "savedgamegeometry.h"

#include "inifile.h"

#include <cmath>

namespace {

constexpr int defaultWidth = 1030;
constexpr int defaultHeight = 590;

// nearbyint keeps the default round-to-nearest-even mode; nothing in the launcher changes it.
int roundedHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

QRect savedGameGeometry(const QString &paramFile, const QSize &screen)
{
    const IniFile ini(paramFile);
    const QString section = QStringLiteral("param");
    const int x = ini.readInteger(section, QStringLiteral("gx"),
                                  roundedHalfEven((screen.width() - defaultWidth) / 2.0));
    const int y = ini.readInteger(section, QStringLiteral("gy"),
                                  roundedHalfEven((screen.height() - defaultHeight) / 4.0));
    const int w = ini.readInteger(section, QStringLiteral("gw"), defaultWidth);
    const int h = ini.readInteger(section, QStringLiteral("gh"), defaultHeight);
    return {x, y, w, h};
}
