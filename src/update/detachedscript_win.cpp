/*
 * Hands the script to the shell's open verb with a hidden window; the return value is ignored.
 */
#include "detachedscript.h"

#include <windows.h>

#include <shellapi.h>

void startScriptDetached(const QString &script, const QString &workDir)
{
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t *>(script.utf16()), nullptr,
                  reinterpret_cast<const wchar_t *>(workDir.utf16()), SW_HIDE);
}
