// Decides when the login page counts as loaded: refreshes it while it stalls, with a
// deadline that grows with every navigation, and reveals the browser once the page has
// loaded and the update worker has an answer about the version.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// "timer check login DownloadOk,wait update ver info!" has been written.
inline bool gWaitLogged = false;

class TLoginWatchdog
{
public:
    // What the watchdog acts on; the login window fills these in, tests use stand-ins.
    struct Host {
        std::function<void(const QString &line)> log;
        std::function<void()> refresh;
        std::function<void()> reveal;
        std::function<void(bool enabled)> setTimerEnabled;
        // The worker's status; a launcher without a worker counts as answered.
        std::function<int()> workerStatus;
    };

    explicit TLoginWatchdog(Host host) : FHost(std::move(host)) {}

    // A navigation was started (NavigateLogin).
    void navigated();
    void downloadComplete();
    void documentComplete(int readyState);
    void navigateError(const QString &url, int statusCode);
    void statusTextChanged(const QString &text);
    // One 500 ms tick.
    void tick();

    // 0 loading, 1 loaded, -1 navigate error, -2 status text error.
    qint32 FLoadState = 0;
    quint32 FLastActivityTick = 0;
    qint32 FNavCount = 0;
    qint32 FDownloadCount = 0;

    quint32 stallDeadline() const;

private:
    void markFailed(qint32 state);

    Host FHost;
};
