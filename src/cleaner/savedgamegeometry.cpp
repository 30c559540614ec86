#include "savedgamegeometry.h"

#include "halfeven.h"
#include "inifile.h"

namespace {

constexpr int defaultWidth = 1030;
constexpr int defaultHeight = 590;

} // namespace

QRect savedGameGeometry(const QString &paramFile, const QSize &screen)
{
    const IniFile ini(paramFile);
    const QString section = QStringLiteral("param");
    const int x = ini.readInteger(section, QStringLiteral("gx"),
                                  roundHalfEven((screen.width() - defaultWidth) / 2.0));
    const int y = ini.readInteger(section, QStringLiteral("gy"),
                                  roundHalfEven((screen.height() - defaultHeight) / 4.0));
    const int w = ini.readInteger(section, QStringLiteral("gw"), defaultWidth);
    const int h = ini.readInteger(section, QStringLiteral("gh"), defaultHeight);
    return {x, y, w, h};
}
