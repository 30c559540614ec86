#include "clearscriptrun.h"

#include "processpaths.h"

#include <QDir>
#include <QProcess>

ClearScriptPlan clearScriptPlan(bool clearBrowser, bool clearFlash)
{
    ClearScriptPlan plan;
    plan.clearBrowser = clearBrowser;
    plan.clearFlash = clearFlash;
    plan.drive = QDir::rootPath();
    plan.flashRoot = QDir::homePath() + QStringLiteral("/.macromedia/Flash_Player");
    plan.script = makeTempName(userTempDir(), false, QStringLiteral("_oxbow_clear_cache.sh"));
    return plan;
}

void startClearScript(const ClearScriptPlan &plan)
{
    // setsid gives the script its own session without a controlling terminal; what it
    // prints goes to the diagnostic log like the update scripts' output.
    QProcess process;
    process.setProgram(QStringLiteral("setsid"));
    process.setArguments({QStringLiteral("sh"), plan.script});
    process.setWorkingDirectory(plan.drive);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(gLogFile, QIODevice::Append);
    process.setStandardErrorFile(gLogFile, QIODevice::Append);
    process.startDetached();
}
