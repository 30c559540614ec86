// A shell link file written through the shell's link object.
#include "desktopshortcut.h"

#include "launchererror.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

namespace
{

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// COM for this call only, released on every way out.
struct ComScope {
    ComScope() : initialised(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (initialised)
            CoUninitialize();
    }
    const bool initialised;
};

} // namespace

void writeDesktopShortcut(const QString &desktop, const QString &linkName, const QString &target,
                          const QString &arguments, const QString &description)
{
    const ComScope com;
    IShellLinkW *link = nullptr;
    const HRESULT created = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_IShellLinkW, reinterpret_cast<void **>(&link));
    if (FAILED(created))
        throw LauncherError(QStringLiteral("CoCreateInstance(CLSID_ShellLink): 0x%1")
                                .arg(static_cast<quint32>(created), 8, 16, QLatin1Char('0')));

    // The results of the setters and of Save are not examined: a failing step does not
    // stop the others, and no shortcut is no message.
    const QString nativeTarget = QDir::toNativeSeparators(target);
    const QString workingDir =
        QDir::toNativeSeparators(QFileInfo(target).absolutePath()) + QDir::separator();
    link->SetPath(wide(nativeTarget));
    link->SetArguments(wide(arguments));
    link->SetWorkingDirectory(wide(workingDir));
    link->SetDescription(wide(description));
    IPersistFile *file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        file->Save(wide(QDir::toNativeSeparators(desktop + QLatin1Char('/') + linkName)), FALSE);
        file->Release();
    }
    link->Release();
}
