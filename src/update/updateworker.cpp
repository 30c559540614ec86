// The update run and the state it publishes.
#include "updateself.h"

#include "encodeuri.h"
#include "httpfetch.h"
#include "inifile.h"
#include "launchererror.h"
#include "processpaths.h"
#include "updatesettings.h"
#include "versionpage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <optional>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The short pause after each fetch and around storing a build.
constexpr unsigned long kPauseMs = 10;
// The delay between publishing status 8 (restarting now) and starting the restart.
constexpr unsigned long kBeforeRestartMs = 500;

void logLine(const QString &message)
{
    TThreadUpdateSelf::writeLog(gLogFile, message);
}

// QSaveFile writes to a temporary file and replaces the path only on commit, so a failed write
// leaves any earlier file in place. Failures throw LauncherError.
void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw LauncherError(QStringLiteral("Cannot create file %1: %2").arg(path, file.errorString()));
}

} // namespace

// Sets the shared download path and mode and clears the pending-copy flag. These are globals, so a
// second worker overrides the values of the first.
TThreadUpdateSelf::TThreadUpdateSelf(const QString &verUrl, const QString &tmpFile, int updateMode)
    : FVerUrl(verUrl), FStatusText(QStringLiteral("启动版本检查"))
{
    gDownloadFile = tmpFile;
    gUpdateMode = updateMode;
    gPendingCopy = false;
    resetProgress();
    // The lowest priority is set as the run begins: a thread that is not running yet has
    // no priority to change.
}

// Waiting here keeps the object alive while run() still uses its members.
TThreadUpdateSelf::~TThreadUpdateSelf()
{
    wait();
}

QMutex &TThreadUpdateSelf::stateMutex()
{
    static QMutex mutex;
    return mutex;
}

// All fields are copied under one lock, so status, text, progress and version all describe the
// same moment.
TThreadUpdateSelf::Snapshot TThreadUpdateSelf::snapshot() const
{
    QMutexLocker lock(&stateMutex());
    return Snapshot{FStarted, FStatus, FStatusText, FWorkMax, FWorkPos, gVersion};
}

void TThreadUpdateSelf::setStatus(int status, const QString &text)
{
    QMutexLocker lock(&stateMutex());
    FStatus = status;
    FStatusText = text;
}

void TThreadUpdateSelf::resetProgress()
{
    QMutexLocker lock(&stateMutex());
    FWorkMax = -1;
    FWorkPos = -1;
}

void TThreadUpdateSelf::onWorkBegin(qint64 total)
{
    QMutexLocker lock(&stateMutex());
    FWorkMax = total;
    FWorkPos = 0;
}

void TThreadUpdateSelf::onWork(qint64 count)
{
    QMutexLocker lock(&stateMutex());
    FWorkPos = count;
}

// Progress uses -1 for unknown. Because the maximum is copied here, a total that was never
// reported leaves the position at -1 too.
void TThreadUpdateSelf::onWorkEnd()
{
    QMutexLocker lock(&stateMutex());
    FWorkPos = FWorkMax;
}

// Only modes 1 and 2 write a downloaded build and start a script. In any other mode the build is
// downloaded and verified but nothing is stored.
bool TThreadUpdateSelf::updateModeStoresBuilds()
{
    return gUpdateMode == 1 || gUpdateMode == 2;
}

void TThreadUpdateSelf::lowerThreadPriority()
{
    QThread::currentThread()->setPriority(QThread::LowestPriority);
#ifdef Q_OS_LINUX
    // Normal threads share one static priority on Linux, so the request above changes
    // nothing there; a higher nice value of this thread alone does.
    constexpr int kLowestNice = 10;
    // gettid gives this thread's kernel id, so the nice value applies to this thread alone. The
    // value is only ever raised: a thread already at 10 or above keeps its own value, and a
    // failure is ignored.
    const auto self = static_cast<id_t>(gettid());
    if (getpriority(PRIO_PROCESS, self) < kLowestNice)
        setpriority(PRIO_PROCESS, self, kLowestNice);
#endif
}

// FStarted is published first so the interface can tell a running worker from a suspended one.
// Every error from the steps becomes status -1 with its message, and the result line is logged in
// every case.
void TThreadUpdateSelf::run()
{
    {
        QMutexLocker lock(&stateMutex());
        FStarted = true;
    }
    try {
        runSteps();
    } catch (const std::exception &e) {
        setStatus(-1, QStringLiteral("版本检查异常:") + errorMessage(e));
    } catch (...) {
        setStatus(-1, QStringLiteral("版本检查异常:unknown error"));
    }
    logResult();
}

// Status codes: 1 fetching the page, 2 up to date, 3 downloading, 4 downloaded, 5 stored, 6 done,
// 7 restart needed, 8 restarting, -1 error.
void TThreadUpdateSelf::runSteps()
{
    // encodeURI is native here, so the run needs no COM apartment.
    logLine(QStringLiteral("启动线程"));
    lowerThreadPriority();

    resetProgress();
    FCurUrl = FVerUrl;
    setStatus(1, QStringLiteral("获得版本信息"));
    logLine(QStringLiteral("启动自动升级:") + FCurUrl);
    const QString reply = decodeVersionReply(fetch(FVerUrl));
    QThread::msleep(kPauseMs);
    logLine(QStringLiteral("获得版本信息:") + reply);

    const QStringList fields = splitVersionFields(reply);
    std::optional<VersionPage> page;
    // A reply with fewer than four fields sets the error status, but the run still passes through
    // the reuse check. That check returns false without a page, and then the run ends.
    if (fields.size() < kMinVersionFields) {
        setStatus(-1, QStringLiteral("版本检查异常:参数错误:") + reply);
    } else {
        page = versionPageFromFields(fields);
        if (pageNamesRunningBuild(*page))
            return;
    }
    // An earlier stored build is tried before any download. A reuse or a missing page ends the run
    // here.
    if (reuseEarlierDownload(page ? &*page : nullptr) || !page)
        return;
    QByteArray build = downloadBuild(*page);
    if (!acceptBuild(build, *page) || !storeBuild(std::move(build)))
        return;
    recordAndDecide(*page);
}

// The page version is published before the comparison, so the interface shows the server's version
// in both outcomes. On a match, the state file is rewritten with forcecopy 0 and no stored build.
bool TThreadUpdateSelf::pageNamesRunningBuild(const VersionPage &page)
{
    {
        QMutexLocker lock(&stateMutex());
        gVersion = page.version;
    }
    if (isUpToDate(page.digest, calSelfMd5(true))) {
        setStatus(2, QStringLiteral("版本检查通过"));
        gForceCopy = 0;
        gLastUpdateTmp.clear();
        writeSetupRecord(0, page, QString());
        logLine(QStringLiteral("版本检查通过,并且修改配置文件:%1:%2").arg(page.digest, gSelfMd5));
        return true;
    }
    logLine(QStringLiteral("版本检查有差异:%1:%2").arg(page.digest, gSelfMd5));
    if (!page.serverInfoFmt.isEmpty()) {
        QMutexLocker lock(&stateMutex());
        gPageServerInfoFmt = page.serverInfoFmt;
    }
    return false;
}

// An earlier stored build is reused only when the page still names it and the file
// itself proves it (digest and signature); a malformed page never leads to a reuse.
bool TThreadUpdateSelf::reuseEarlierDownload(const VersionPage *page)
{
    // A reuse needs all of the following: forcecopy 1, a recorded stored file, a page digest equal
    // to the recorded one, a recorded source executable not already carrying that digest, and a
    // stored file that exists and passes both the digest and signature checks.
    if (gForceCopy != 1 || gLastUpdateTmp.isEmpty())
        return false;
    logLine(QStringLiteral("上次还没更新:") + gLastUpdateTmp);
    if (page == nullptr || gLastMd5 != page->digest || calFileMd5(gLastSrcPath) == gLastMd5 ||
        !QFileInfo::exists(gLastUpdateTmp))
        return false;
    if (!storedBuildVerifies(gLastUpdateTmp, *page)) {
        logLine(QStringLiteral("上次下载的文件校验失败,重新下载:") + gLastUpdateTmp);
        return false;
    }
    logLine(QStringLiteral("上次下载的是最新版本并且文件还存在,目标程序也不是最新版本"));
    gDownloadFile = gLastUpdateTmp;
    setStatus(7, QStringLiteral("新版本更新完成,需要立即重启"));
    return true;
}

bool TThreadUpdateSelf::storedBuildVerifies(const QString &path, const VersionPage &page)
{
    QFile file(path);
    // Files over the download limit are refused before reading, so an oversized file is never
    // loaded. A missing file fails to open.
    if (file.size() > gUpdateSettings.downloadLimitBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray build = file.readAll();
    const QString digest = calBufferMd5(build.constData(), build.size());
    return verifyBuild(build, digest, page, gUpdateSettings.publicKey) == BuildVerdict::Accepted;
}

QByteArray TThreadUpdateSelf::downloadBuild(const VersionPage &page)
{
    // Progress is reset so the bar starts fresh for the build. The request uses the
    // percent-encoded address, while FCurUrl keeps the plain one.
    resetProgress();
    FCurUrl = page.downloadUrl;
    setStatus(3, QStringLiteral("下载新版本"));
    QByteArray build = fetch(encodeURI(page.downloadUrl));
    QThread::msleep(kPauseMs);
    setStatus(4, QStringLiteral("新版本下载完成"));
    return build;
}

// Nothing of a build reaches the disk before its digest and its signature have passed.
bool TThreadUpdateSelf::acceptBuild(const QByteArray &build, const VersionPage &page)
{
    // The digest is taken from the bytes in memory, before anything is written.
    const QString digest = calBufferMd5(build.constData(), build.size());
    logLine(QStringLiteral("新版本下载完成:%1:%2").arg(page.digest, digest));
    switch (verifyBuild(build, digest, page, gUpdateSettings.publicKey)) {
    case BuildVerdict::Accepted:
        return true;
    case BuildVerdict::DigestMismatch:
        setStatus(-1, QStringLiteral("版本更新异常:下载后文件校验失败"));
        break;
    case BuildVerdict::NoPublicKey:
        setStatus(-1, QStringLiteral("版本更新异常:没有配置签名公钥"));
        break;
    case BuildVerdict::BadSignature:
        setStatus(-1, QStringLiteral("版本更新异常:下载后文件签名校验失败"));
        break;
    }
    return false;
}

// The build is taken by value and replaced with an empty array after writing, dropping this copy
// of the bytes. In a mode that stores nothing, the status reports that the source cannot be
// overwritten and the run stops.
bool TThreadUpdateSelf::storeBuild(QByteArray build)
{
    QThread::msleep(kPauseMs);
    const bool stored = updateModeStoresBuilds();
    if (stored)
        writeWholeFile(getTmpFile(), build);
    build = QByteArray();
    QThread::msleep(kPauseMs);
    if (!stored)
        setStatus(-1, QStringLiteral("版本更新异常:更新源文件不能覆盖"));
    return stored;
}

// Records forcecopy 1 with the stored file so a later run can reuse it. Restart mode 2 pauses and
// restarts without returning (storing modes only reach here), mode 1 asks for a restart, and any
// other value only reports completion.
void TThreadUpdateSelf::recordAndDecide(const VersionPage &page)
{
    // Set before the status that lets the user interface act on it.
    gPendingCopy = true;
    setStatus(5, QStringLiteral("新版本更新完成,检查是否重启"));
    writeSetupRecord(1, page, getTmpFile());
    switch (page.restartMode) {
    case 2:
        setStatus(8, QStringLiteral("新版本更新完成,立即重启"));
        QThread::msleep(kBeforeRestartMs);
        doCopyAndRestart();
        break;
    case 1:
        setStatus(7, QStringLiteral("新版本更新完成,需要立即重启"));
        break;
    default:
        setStatus(6, QStringLiteral("新版本更新完成"));
        break;
    }
}

// Each key is its own write. The source path is always the running executable's path.
void TThreadUpdateSelf::writeSetupRecord(int forceCopy, const VersionPage &page,
                                         const QString &tmpFile)
{
    IniFile ini(gParamFile);
    const QString setup = QStringLiteral("setup");
    ini.writeInteger(setup, QStringLiteral("forcecopy"), forceCopy);
    ini.writeString(setup, QStringLiteral("lastver"), page.version);
    ini.writeString(setup, QStringLiteral("lastmd5"), page.digest);
    ini.writeString(setup, QStringLiteral("lastsrcpath"), executablePath());
    ini.writeString(setup, QStringLiteral("lastupdatetmp"), tmpFile);
}

QByteArray TThreadUpdateSelf::fetch(const QString &url)
{
    const QUrl target(url);
    // Only valid absolute addresses are fetched; anything else throws before a connection is made.
    if (!target.isValid() || target.isRelative())
        throw LauncherError(QStringLiteral("not an absolute address: %1").arg(url));
    // Timeouts and the size cap are read from gUpdateSettings when each fetch starts.
    const HttpLimits limits{gUpdateSettings.connectTimeoutMs, gUpdateSettings.transferTimeoutMs,
                            gUpdateSettings.downloadLimitBytes};
    // Each callback updates the published progress under the state lock.
    const HttpProgress progress{[this](qint64 total) { onWorkBegin(total); },
                                [this](qint64 count) { onWork(count); },
                                [this] { onWorkEnd(); }};
    return httpGet(target, limits, progress);
}

void TThreadUpdateSelf::logResult()
{
    // The logged outcome comes from the same snapshot the interface reads.
    const Snapshot state = snapshot();
    try {
        logLine(QStringLiteral("版本更新结果:") + QString::number(state.FStatus) + u':' +
                state.FStatusText);
    } catch (...) {
        // The closing line is best effort: the published status already tells the outcome.
    }
}
