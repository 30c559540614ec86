// The game window's saved place and size as the cache cleaner's "SIZE" word restores it.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// Reads "gx", "gy", "gw", "gh" from section "param" of the state file at `paramFile`. Missing
// keys default to a 1030 x 590 window centred across `screen` and a quarter of the free
// height from its top (halves rounded to the even neighbour).
QRect savedGameGeometry(const QString &paramFile, const QSize &screen);
