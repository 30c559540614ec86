/*
 * Keeps the game window's rectangle as four integer keys through IniFile, falling back to the
 * given defaults key by key. Reading and writing use the same section and keys, so a written
 * rectangle reads back unchanged.
 */
#include "savedgeometry.h"

#include "inifile.h"

namespace {

const QString kSection = QStringLiteral("param");

} // namespace

QRect readSavedGeometry(const QString &paramFile, const QRect &defaults)
{
    const IniFile ini(paramFile);
    // Uses QRect's (x, y, width, height) constructor. With gx missing and defaults (10, 20, 800,
    // 600), the result's x is 10 while the other values come from the file.
    return {ini.readInteger(kSection, QStringLiteral("gx"), defaults.x()),
            ini.readInteger(kSection, QStringLiteral("gy"), defaults.y()),
            ini.readInteger(kSection, QStringLiteral("gw"), defaults.width()),
            ini.readInteger(kSection, QStringLiteral("gh"), defaults.height())};
}

void writeSavedGeometry(const QString &paramFile, const QRect &place)
{
    IniFile ini(paramFile);
    ini.writeInteger(kSection, QStringLiteral("gx"), place.x());
    ini.writeInteger(kSection, QStringLiteral("gy"), place.y());
    ini.writeInteger(kSection, QStringLiteral("gw"), place.width());
    ini.writeInteger(kSection, QStringLiteral("gh"), place.height());
}
