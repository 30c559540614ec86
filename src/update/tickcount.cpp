/*
 * Provides a process-wide millisecond tick counter whose source can be swapped, and one shared
 * Mersenne Twister generator. Each has its own mutex, held for every read and change, so ticks and
 * random numbers can be taken from any thread.
 */
#include "tickcount.h"

#include <QMutex>

#include <chrono>
#include <random>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

// These function-local statics are built on first use, so callers during static initialisation
// still find them ready.
QMutex &tickMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<quint32()> &tickSource()
{
    static std::function<quint32()> source;
    return source;
}

quint32 systemTick()
{
#ifdef Q_OS_WIN
    return GetTickCount();
#else
    timespec ts{};
#ifdef CLOCK_BOOTTIME
    clock_gettime(CLOCK_BOOTTIME, &ts); // counts suspended time, like the Windows tick count
#else
    clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
    // Seconds and nanoseconds are combined in 64 bits and then truncated to 32 bits, so the value
    // wraps about every 49.7 days as the Windows count does. For example, 4294967296 ms becomes 0.
    const auto ms = static_cast<quint64>(ts.tv_sec) * 1000u + static_cast<quint64>(ts.tv_nsec) / 1000000u;
    return static_cast<quint32>(ms);
#endif
}

QMutex &randomMutex()
{
    static QMutex mutex;
    return mutex;
}

std::mt19937 &generator()
{
    // Seeded from the wall clock on first use; seedRandomFromClock reseeds it later.
    static std::mt19937 engine(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return engine;
}

} // namespace

quint32 tickCount()
{
    QMutexLocker lock(&tickMutex());
    // The mutex stays held while a replacement source runs, so that source must not call tickCount
    // or setTickSource itself.
    return tickSource() ? tickSource()() : systemTick();
}

void setTickSource(std::function<quint32()> source)
{
    QMutexLocker lock(&tickMutex());
    tickSource() = std::move(source);
}

void seedRandomFromClock()
{
    QMutexLocker lock(&randomMutex());
    generator().seed(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

qint32 randomNumber()
{
    QMutexLocker lock(&randomMutex());
    // Both bounds are inclusive.
    std::uniform_int_distribution<qint32> range(0, 2147483646);
    return range(generator());
}
