// Applying a stored build: the update script is written and started, and the process ends
// so that the script can replace the executable.
#include "updateself.h"

#include "detachedscript.h"
#include "launchererror.h"
#include "processpaths.h"
#include "restartscript.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The pause between writing the script file and starting it. It blocks the calling thread for one
// second.
constexpr unsigned long kBeforeScriptStartMs = 1000;

// The builder is chosen at compile time: the batch form on Windows and the sh form on every other
// platform.
QStringList platformScriptLines(const RestartScriptValues &values)
{
#ifdef Q_OS_WIN
    return batScriptLines(values);
#else
    return shScriptLines(values);
#endif
}

// Any earlier content at the path is truncated. A failed open, a short write or a failed flush
// throws LauncherError with the path and Qt's error text, so restartWithBatKillCopy stops before a
// script is started.
void writeScript(const QString &path, const QStringList &lines)
{
    const QByteArray bytes = scriptFileBytes(lines);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw LauncherError(QStringLiteral("Cannot create file %1: %2").arg(path, file.errorString()));
}

} // namespace

QString TThreadUpdateSelf::getTmpFile()
{
    writeLog(gLogFile, QStringLiteral("getTmpFile:") + gDownloadFile);
    return gDownloadFile;
}

// Every script value comes from process state: fresh temp names for the script and its companion
// in the user's temp folder, this process's id, the executable, and the stored build from
// getTmpFile. A failure while writing the script throws before anything is started or ended.
void TThreadUpdateSelf::restartWithBatKillCopy(bool start)
{
    const QString dir = userTempDir();
    RestartScriptValues values;
    values.update = makeTempName(dir, false, updateScriptSuffix());
    values.restart = makeTempName(dir, false, restartScriptSuffix());
    values.log = gLogFile;
    values.pid = QCoreApplication::applicationPid();
#ifdef Q_OS_UNIX
    values.uid = getuid();
#endif
    values.name = executableName();
    values.exe = executablePath();
    // The stored build is both the copy source and the file deleted afterwards; each getTmpFile
    // call adds its own log line.
    values.copyFrom = getTmpFile();
    values.deleteTmp = getTmpFile();
    values.dir = dir;
    values.start = start;
    writeScript(values.update, platformScriptLines(values));

    QThread::msleep(kBeforeScriptStartMs);
    const QString exeDir = executableDir();
    writeLog(gLogFile, QStringLiteral("restartWithBatKillCopy(%1):%2 :%3")
                           .arg(QString::number(start ? 1 : 0), values.update, exeDir));
    startScriptDetached(values.update, exeDir);
    // At once: no window is closed, no thread waited for, no finaliser run.
    std::_Exit(0);
}

// Acts once per pending copy. The flag is cleared before the restart, so a second call returns at
// once. The script then replaces the executable without starting it again, and only in modes that
// store builds.
void TThreadUpdateSelf::doCopyOnExit()
{
    if (!gPendingCopy)
        return;
    writeLog(gLogFile, QStringLiteral("doCopyOnExit()"));
    gPendingCopy = false;
    if (updateModeStoresBuilds())
        restartWithBatKillCopy(false);
}

// Unlike doCopyOnExit, this does not require a pending copy. It clears the flag and starts the new
// executable after the copy.
void TThreadUpdateSelf::doCopyAndRestart()
{
    gPendingCopy = false;
    if (updateModeStoresBuilds())
        restartWithBatKillCopy(true);
}
