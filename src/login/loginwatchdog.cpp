/*
 * Tracks the login page's load through browser events and a 500 ms tick. navigated clears the
 * download count and restarts the stall clock; downloads and status text push the clock ahead,
 * while document completion and errors change FLoadState. On each tick, a loaded page waits for a
 * worker status other than 0 or 1 before the browser is revealed. A page that is not loaded and
 * has passed its deadline is accepted if a download finished and it is not in an error state;
 * otherwise it is refreshed with a longer deadline.
 */
#include "loginwatchdog.h"

#include "builtinconfig.h"
#include "tickcount.h"

namespace
{
constexpr quint32 baseStallMs = 3000;
constexpr quint32 stallStepMs = 1000;
// Activity events push the deadline a second ahead of now.
constexpr quint32 activityGraceMs = 1000;
constexpr qint32 maxRefreshNavCount = 20;
constexpr int readyStateComplete = 4;
} // namespace

quint32 TLoginWatchdog::stallDeadline() const
{
    // For example, last activity 10000 with FNavCount 3 gives 10000 + 3000 + 3000 = 16000; the
    // unsigned sum wraps like the tick counter that tickPassed compares it with.
    return FLastActivityTick + baseStallMs + stallStepMs * static_cast<quint32>(FNavCount);
}

void TLoginWatchdog::navigated()
{
    FDownloadCount = 0;
    FLastActivityTick = tickCount();
    ++FNavCount;
    // A page that already counted as loaded is not watched again.
    if (FLoadState <= 0) {
        FLoadState = 0;
        FHost.setTimerEnabled(true);
    }
}

void TLoginWatchdog::downloadComplete()
{
    // The tick is set a second into the future, so the deadline becomes now + 1000 + 3000 + 1000 *
    // FNavCount.
    FLastActivityTick = tickCount() + activityGraceMs;
    ++FDownloadCount;
    FHost.log(QStringLiteral("login DownloadComplete==%1").arg(FDownloadCount));
}

void TLoginWatchdog::documentComplete(int readyState)
{
    if (readyState != readyStateComplete)
        return;
    FHost.log(QStringLiteral("login DownloadOk[%1,%2]").arg(readyState).arg(FLoadState));
    // An error state stays until the next refresh or navigation.
    if (FLoadState >= 0)
        FLoadState = 1;
}

void TLoginWatchdog::markFailed(qint32 state)
{
    // A failure switches the timer back on, so the tick's refresh path can retry the page.
    FHost.setTimerEnabled(true);
    FLoadState = state;
    FDownloadCount = 0;
}

void TLoginWatchdog::navigateError(const QString &url, int statusCode)
{
    markFailed(-1);
    FHost.log(QStringLiteral("login url(%1) error:%2").arg(url, QString::number(statusCode)));
}

void TLoginWatchdog::statusTextChanged(const QString &text)
{
    if (!gStatusErrorMarker.isEmpty() && text.contains(gStatusErrorMarker)) {
        markFailed(-2);
        FHost.log(QStringLiteral("login url error_StatusText:%1").arg(text));
    } else if (!text.isEmpty()) {
        FLastActivityTick = tickCount() + activityGraceMs;
        FHost.log(QStringLiteral("login url StatusText:%1").arg(text));
    }
}

void TLoginWatchdog::tick()
{
    if (FLoadState > 0) {
        const int status = FHost.workerStatus();
        // Statuses 0 and 1 mean still waiting; any other, such as 2 with no worker, reveals the
        // browser and stops the timer.
        if (status != 0 && status != 1) {
            FHost.setTimerEnabled(false);
            FHost.log(QStringLiteral("timer check login DownloadOk"));
            FHost.reveal();
        } else if (!gWaitLogged) {
            // The flag is global, so the waiting line is written once for the whole run.
            gWaitLogged = true;
            FHost.log(QStringLiteral("timer check login DownloadOk,wait update ver info!"));
        }
        return;
    }
    const quint32 now = tickCount();
    if (!tickPassed(now, stallDeadline()))
        return;
    // Only state 0 is accepted this way: an error state (-1 or -2) always ends in a refresh.
    if (FDownloadCount >= 1 && FLoadState == 0) {
        FLoadState = 1;
        FHost.log(QStringLiteral("timer check login DownloadComplete set load ok!!!****"));
        return;
    }
    FLastActivityTick = now;
    // Refreshes raise the count to at most 20, so a refresh never sets the deadline more than 3000
    // + 20000 ms after the last activity.
    FNavCount = qMin(FNavCount + 1, maxRefreshNavCount);
    FLoadState = 0;
    FDownloadCount = 0;
    FHost.refresh();
    FHost.log(QStringLiteral("timer check login do:Refresh"));
}
