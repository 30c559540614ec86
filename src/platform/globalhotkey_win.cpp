// F9 as a Windows hot key, identified by the global atom "MyHotKey".
#include "globalhotkey.h"

#include <QCoreApplication>

#include <windows.h>

namespace {
// Global atoms made from strings start at 0xC000; the hot key id is the offset from there.
constexpr UINT kAtomBase = 0xC000;
} // namespace

bool GlobalHotKey::registerHotKey()
{
    if (FRegistered)
        return true;
    const ATOM atom = GlobalAddAtomW(L"MyHotKey");
    if (!atom)
        return false;
    FNativeKey = atom - kAtomBase;
    if (!RegisterHotKey(nullptr, static_cast<int>(FNativeKey), 0, VK_F9)) {
        GlobalDeleteAtom(atom);
        return false;
    }
    FRegistered = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
    return true;
}

void GlobalHotKey::unregisterHotKey()
{
    if (!FRegistered)
        return;
    FRegistered = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    UnregisterHotKey(nullptr, static_cast<int>(FNativeKey));
    GlobalDeleteAtom(static_cast<ATOM>(FNativeKey + kAtomBase));
}

bool GlobalHotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Thread hot key messages come through the dispatcher, window ones through the plugin.
    if (eventType != "windows_dispatcher_MSG" && eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_HOTKEY || HIWORD(msg->lParam) != VK_F9)
        return false;
    emit activated();
    return true;
}
