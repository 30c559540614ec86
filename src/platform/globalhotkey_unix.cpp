// F9 as an X11 key grab on the root window. Other desktops (no X11) have no hot key.
#include "globalhotkey.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr xcb_keysym_t kKeysymF9 = 0xFFC6;
constexpr quint8 kBadAccess = 10;
// F9 alone, also with NumLock (Mod2) or CapsLock on: those locks are not modifiers to a player.
constexpr quint16 kLockCombinations[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK,
                                         XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};

// libxcb allocates replies and errors with malloc, so they are released with free rather than
// delete.
struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Null when there is no application or it is not running on X11, which makes registerHotKey return
// false.
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *connection)
{
    // Only the first screen's root window is used.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_keycode_t keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // Requests the whole keycode range at once; the reply is a flat table holding perKeycode
    // keysyms for each keycode.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    // The first keycode with the keysym at any level wins. Example: with min_keycode 8 and 7
    // keysyms per keycode, a match at index 469 gives keycode 8 + 469/7 = 75. A result of 0 means
    // no key carries it.
    for (int i = 0; i < count * perKeycode; ++i)
        if (keysyms[i] == keysym)
            return static_cast<xcb_keycode_t>(setup->min_keycode + i / perKeycode);
    return 0;
}

void ungrab(xcb_connection_t *connection, xcb_keycode_t keycode)
{
    const xcb_window_t root = rootWindow(connection);
    // Releases all four lock variants, even ones that were never grabbed; errors from these
    // ungrabs are not checked.
    for (quint16 modifiers : kLockCombinations)
        xcb_ungrab_key(connection, keycode, root, modifiers);
    xcb_flush(connection);
}

} // namespace

bool GlobalHotKey::registerHotKey()
{
    if (FRegistered)
        return true;
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    const xcb_keycode_t keycode = keycodeOf(connection, kKeysymF9);
    if (!keycode)
        return false;

    const xcb_window_t root = rootWindow(connection);
    // Every combination is tried even after one fails. Any failure then releases all of them, so
    // no partial grab is left behind.
    bool grabbed = true;
    for (quint16 modifiers : kLockCombinations) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(connection, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                 XCB_GRAB_MODE_ASYNC);
        // BadAccess: another program holds this combination. Any other error counts the same.
        XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
        if (error) {
            grabbed = false;
            if (error->error_code != kBadAccess)
                qWarning("GlobalHotKey: F9 grab failed with X error %d", error->error_code);
        }
    }
    if (!grabbed) {
        ungrab(connection, keycode);
        return false;
    }
    FNativeKey = keycode;
    FRegistered = true;
    // The filter is installed only after every grab succeeded, and unregisterHotKey removes it
    // again.
    QCoreApplication::instance()->installNativeEventFilter(this);
    return true;
}

void GlobalHotKey::unregisterHotKey()
{
    if (!FRegistered)
        return;
    // The flag is cleared first, so a second call, such as the destructor after an explicit
    // unregister, returns at once.
    FRegistered = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t *connection = x11Connection())
        ungrab(connection, static_cast<xcb_keycode_t>(FNativeKey));
}

bool GlobalHotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit of response_type marks events sent by another client; masking it off accepts
    // those as well.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    // Only presses of the grabbed keycode reported on the root window count. Returning true keeps
    // Qt from delivering the press any further.
    if (press->detail != FNativeKey || press->event != rootWindow(x11Connection()))
        return false;
    emit activated();
    return true;
}
