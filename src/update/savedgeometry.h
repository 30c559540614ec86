// The game window's place and size in the state file: section "param", keys "gx", "gy",
// "gw", "gh". Each key is its own locked operation on the file.
#pragma once

#include <QRect>
#include <QString>

// The saved values, each missing or unreadable one taken from `defaults`; used as they are.
QRect readSavedGeometry(const QString &paramFile, const QRect &defaults);
// Throws LauncherError when a key cannot be written; the keys before it keep their values.
void writeSavedGeometry(const QString &paramFile, const QRect &place);
