/*
 * Fills a ClearScriptPlan with this platform's paths, then writes and starts its script. The same
 * plan goes to writeClearScript and then to startClearScript, which only names the file, so the
 * write must come first.
 */
#include "clearscriptrun.h"

#include "detachedscript.h"
#include "launchererror.h"
#include "processpaths.h"

#include <QDir>
#include <QSaveFile>
#include <QStringEncoder>

ClearScriptPlan clearScriptPlan(bool clearBrowser, bool clearFlash)
{
    ClearScriptPlan plan;
    plan.clearBrowser = clearBrowser;
    plan.clearFlash = clearFlash;
#ifdef Q_OS_WIN
    // An unset SystemDrive gives an empty drive. The batch uses it in its cd when the browser is
    // cleared, and the start uses it as the working directory.
    plan.drive = qEnvironmentVariable("SystemDrive");
    // The Flash Player's own data folder rather than the whole profile, so that other
    // programs' files with the same extension stay.
    plan.flashRoot = QDir::toNativeSeparators(qEnvironmentVariable("APPDATA") +
                                              QStringLiteral("/Macromedia/Flash Player"));
    plan.script = makeTempName(userTempDir(), false, QStringLiteral("_oxbow_clear_cache.bat"));
#else
    plan.drive = QDir::rootPath();
    plan.flashRoot = QDir::homePath() + QStringLiteral("/.macromedia/Flash_Player");
    plan.script = makeTempName(userTempDir(), false, QStringLiteral("_oxbow_clear_cache.sh"));
#endif
    return plan;
}

void writeClearScript(const ClearScriptPlan &plan)
{
#ifdef Q_OS_WIN
    const QString text = batchClearScript(plan);
#else
    const QString text = shellClearScript(plan);
#endif
    QStringEncoder encode(QStringConverter::System);
    const QByteArray bytes = encode(text);
    QSaveFile file(plan.script);
    // A short write counts as a failure, and without commit any earlier file at that path stays as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw LauncherError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(plan.script, file.errorString()));
}

void startClearScript(const ClearScriptPlan &plan)
{
    startScriptDetached(plan.script, plan.drive);
}
