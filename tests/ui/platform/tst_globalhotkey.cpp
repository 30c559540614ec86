// The F9 grab against the real X server (Xvfb), driven by xdotool's synthetic keys.
#include "globalhotkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Upper bound for each QTRY wait on the X server round trip. QTRY returns as soon as its condition
// holds, so the limit only matters when a test fails.
constexpr int kWaitMs = 20000;

// The window that has the keyboard focus: records the keys that reach it.
class FocusWindow : public QWidget
{
public:
    // Text of every key press that reaches this window, in Qt's portable form such as "Ctrl+F9".
    // It is shared by all tests, so a test that reads it clears it first.
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // keyCombination carries the modifiers together with the key, so the text names both. This
        // lets the modifier rows tell Ctrl+F9 apart from a plain F9.
        keys << QKeySequence(event->keyCombination()).toString();
    }
};

void pressKeys(const QString &keys)
{
    // Runs xdotool to completion and fails the test unless it exits with 0. QCOMPARE inside a
    // helper returns only from the helper, so the calling test keeps running after a failed run.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
}

} // namespace

class TestGlobalHotKey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void f9ReachesTheGrab();
    void f9WithModifierIsLeftToTheFocus_data();
    void f9WithModifierIsLeftToTheFocus();
    void unregisteredF9GoesToTheFocus();
    void f9HeldByAnotherProgram();

private:
    // The single focus window for the whole run. It is shown once in initTestCase, and any key
    // that no grab takes lands here.
    FocusWindow FFocus;
};

void TestGlobalHotKey::initTestCase()
{
    FFocus.resize(200, 100);
    FFocus.show();
    FFocus.activateWindow();
    // The tests rely on this window being active, because the keys xdotool sends go to the focused
    // window whenever no grab takes them.
    QVERIFY(QTest::qWaitForWindowActive(&FFocus));
}

void TestGlobalHotKey::f9ReachesTheGrab()
{
    GlobalHotKey hotKey;
    // registerHotKey reports whether the grab was obtained, and isRegistered must agree with it.
    QVERIFY(hotKey.registerHotKey());
    QVERIFY(hotKey.isRegistered());
    QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
    pressKeys(QStringLiteral("F9"));
    QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, kWaitMs);
    // No earlier test has pressed a key, so the list is still empty. A grabbed F9 must not also be
    // delivered to the focus window.
    QVERIFY(FFocus.keys.isEmpty());
}

void TestGlobalHotKey::f9WithModifierIsLeftToTheFocus_data()
{
    QTest::addColumn<QString>("xdotoolKeys");
    QTest::addColumn<QString>("seenByFocus");
    // The expected text is Qt's spelling of the combination, which differs from xdotool's spelling
    // in case.
    QTest::newRow("ctrl") << "ctrl+F9" << "Ctrl+F9";
    QTest::newRow("shift") << "shift+F9" << "Shift+F9";
    QTest::newRow("alt") << "alt+F9" << "Alt+F9";
}

void TestGlobalHotKey::f9WithModifierIsLeftToTheFocus()
{
    QFETCH(QString, xdotoolKeys);
    QFETCH(QString, seenByFocus);
    GlobalHotKey hotKey;
    QVERIFY(hotKey.registerHotKey());
    QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
    // Earlier rows leave their keys in the shared window.
    FFocus.keys.clear();
    pressKeys(xdotoolKeys);
    // The key arriving at the focus window is the barrier: a grab would have come first.
    QTRY_VERIFY_WITH_TIMEOUT(FFocus.keys.contains(seenByFocus), kWaitMs);
    QCOMPARE(activated.count(), 0);
}

void TestGlobalHotKey::unregisteredF9GoesToTheFocus()
{
    GlobalHotKey hotKey;
    QVERIFY(hotKey.registerHotKey());
    QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
    // Registering and then releasing checks that unregisterHotKey gives F9 back. An object that
    // was never registered would not prove that.
    hotKey.unregisterHotKey();
    QVERIFY(!hotKey.isRegistered());
    FFocus.keys.clear();
    pressKeys(QStringLiteral("F9"));
    QTRY_VERIFY_WITH_TIMEOUT(FFocus.keys.contains(QStringLiteral("F9")), kWaitMs);
    QCOMPARE(activated.count(), 0);
}

void TestGlobalHotKey::f9HeldByAnotherProgram()
{
    // A second X client takes F9 first, as another program would.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, so this error check is the only
    // place a failed connection shows up.
    QVERIFY(!xcb_connection_has_error(other));
    const xcb_setup_t *setup = xcb_get_setup(other);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    // Asks for the keysyms of every keycode from min_keycode to max_keycode. The count adds 1 so
    // that both ends are included.
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        other, xcb_get_keyboard_mapping(other, setup->min_keycode,
                                        setup->max_keycode - setup->min_keycode + 1), nullptr);
    QVERIFY(mapping);
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t f9 = 0;
    // Keysyms come in rows of keysyms_per_keycode per keycode. For example, with 7 per keycode and
    // a match at index 500, the keycode is min_keycode + 71. The loop stops at the first match.
    for (int i = 0; !f9 && i < xcb_get_keyboard_mapping_keysyms_length(mapping); ++i)
        if (keysyms[i] == 0xFFC6)
            f9 = static_cast<xcb_keycode_t>(setup->min_keycode + i / mapping->keysyms_per_keycode);
    // The reply is allocated by xcb and released with free.
    std::free(mapping);
    QVERIFY(f9);
    // The checked request followed by request_check makes the server process this grab before
    // GlobalHotKey tries its own. It grabs the key on the root window with no modifiers. Any error
    // reply is freed without being inspected.
    std::free(xcb_request_check(other, xcb_grab_key_checked(other, 1, root, 0, f9,
                                                            XCB_GRAB_MODE_ASYNC,
                                                            XCB_GRAB_MODE_ASYNC)));

    GlobalHotKey hotKey;
    // Registration must fail while the other client holds the same key.
    QVERIFY(!hotKey.registerHotKey());
    QVERIFY(!hotKey.isRegistered());
    // Disconnecting ends the other client, and the server then drops its grab. The retry below
    // calls registerHotKey repeatedly until it succeeds.
    xcb_disconnect(other);
    // Free again once the other program is gone.
    QTRY_VERIFY_WITH_TIMEOUT(hotKey.registerHotKey(), kWaitMs);
}

QTEST_MAIN(TestGlobalHotKey)
#include "tst_globalhotkey.moc"
