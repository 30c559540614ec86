#include "clearscriptrun.h"

#include "processpaths.h"

#include <QDir>

#include <windows.h>
#include <shellapi.h>

ClearScriptPlan clearScriptPlan(bool clearBrowser, bool clearFlash)
{
    ClearScriptPlan plan;
    plan.clearBrowser = clearBrowser;
    plan.clearFlash = clearFlash;
    plan.drive = qEnvironmentVariable("SystemDrive");
    // The Flash Player's own data folder, not the whole profile: other programs' files
    // with the same extension stay.
    plan.flashRoot = QDir::toNativeSeparators(qEnvironmentVariable("APPDATA") +
                                              QStringLiteral("/Macromedia/Flash Player"));
    plan.script = makeTempName(userTempDir(), false, QStringLiteral("_oxbow_clear_cache.bat"));
    return plan;
}

void startClearScript(const ClearScriptPlan &plan)
{
    ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(plan.script.utf16()), nullptr,
                  reinterpret_cast<LPCWSTR>(plan.drive.utf16()), SW_HIDE);
}
