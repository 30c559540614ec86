// Where a window goes to sit centred on another one.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Top-left corner (screen coordinates) that centres a window of outer size `size` on the
// outer rectangle `over`; each coordinate is rounded to the nearest integer, a half going
// to the even neighbour.
QPoint centredOn(const QRect &over, const QSize &size);
