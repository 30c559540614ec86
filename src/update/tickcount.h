// The system tick count (32-bit milliseconds since start, wrapping) and the process's
// pseudo-random numbers. Tests replace the tick source to drive deadlines without sleeping.
#pragma once

#include <QtGlobal>

#include <functional>

quint32 tickCount();
// Replaces the tick source; an empty function restores the system's counter.
void setTickSource(std::function<quint32()> source);

// Reseeds the process's generator from the clock.
void seedRandomFromClock();
// A pseudo-random integer from 0 to 2147483646.
qint32 randomNumber();

// True when `now` has passed `deadline`, counting elapsed milliseconds so that the
// comparison holds across the wrap of the 32-bit counter.
inline bool tickPassed(quint32 now, quint32 deadline)
{
    return static_cast<qint32>(now - deadline) > 0;
}
