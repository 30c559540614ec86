// The self-update worker and the support routines of the update unit (log, state file,
// digests, replace-and-restart script, desktop shortcut). The routines are class-level
// and need no worker object.
#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

#include "builtinconfig.h"

// Update values of the update unit. The published ones (gVersion, gPageServerInfoFmt,
// gServerInfoUrlFmt) are guarded by TThreadUpdateSelf::stateMutex().
inline QString gVersion = QString::fromUtf8(buildconfig::builtInVersion);
inline int gForceCopy = 0;
inline QString gLastVer;
inline QString gLastMd5;
inline QString gLastSrcPath;
inline QString gLastUpdateTmp;
inline QString gSelfMd5;
inline QString gDownloadFile;
inline bool gPendingCopy = false;
inline int gUpdateMode = 0;
inline QString gPageServerInfoFmt;

class TThreadUpdateSelf;
inline TThreadUpdateSelf *gUpdateThread = nullptr;
struct VersionPage;

class TThreadUpdateSelf : public QThread {
    Q_OBJECT
public:
    // What the user interface reads, taken in one piece under stateMutex().
    struct Snapshot {
        bool FStarted = false;
        int FStatus = 0;
        QString FStatusText;
        qint64 FWorkMax = -1;
        qint64 FWorkPos = -1;
        QString gVersion;
    };

    // Created suspended: nothing runs until start().
    TThreadUpdateSelf(const QString &verUrl, const QString &tmpFile, int updateMode);
    // Waits until the run has ended.
    ~TThreadUpdateSelf() override;

    Snapshot snapshot() const;

    // Guards the published state of the worker and the globals named above.
    static QMutex &stateMutex();

    // Diagnostic log: one line "yyyy-mm-dd hh:mm:ss message" + CRLF; throws LauncherError
    // carrying the OS error when the line cannot be written.
    static void writeLog(const QString &path, const QString &message);
    // Loads the update state file into the globals and logs the loaded state.
    static void initloaclparam();

    static QString calFileMd5(const QString &path);
    static QString calSelfMd5(bool force);
    static QString calBufferMd5(const char *bytes, qint64 count);

    static QString getTmpFile();
    // Writes and starts the update script, then ends the process with exit code 0.
    [[noreturn]] static void restartWithBatKillCopy(bool start);
    static void doCopyOnExit();
    static void doCopyAndRestart();

    // Puts a shortcut to `target` on the user's desktop (a desktop entry on Linux).
    static void createDesktopShortcut(const QString &target, const QString &arguments,
                                      const QString &linkName, const QString &description);

protected:
    void run() override;

private:
    void resetProgress();
    void onWorkBegin(qint64 total);
    void onWork(qint64 count);
    void onWorkEnd();
    void setStatus(int status, const QString &text);

    // The steps of the run (run() traps their errors).
    void runSteps();
    bool pageNamesRunningBuild(const VersionPage &page);
    bool reuseEarlierDownload(const VersionPage *page);
    bool storedBuildVerifies(const QString &path, const VersionPage &page);
    QByteArray downloadBuild(const VersionPage &page);
    bool acceptBuild(const QByteArray &build, const VersionPage &page);
    bool storeBuild(QByteArray build);
    void recordAndDecide(const VersionPage &page);
    QByteArray fetch(const QString &url);
    void logResult();
    static void lowerThreadPriority();
    static void writeSetupRecord(int forceCopy, const VersionPage &page, const QString &tmpFile);
    static bool updateModeStoresBuilds();

    QString FVerUrl;
    qint64 FWorkMax = -1;
    qint64 FWorkPos = -1;
    bool FStarted = false;
    QString FCurUrl;
    QString FStatusText;
    int FStatus = 0;
};
