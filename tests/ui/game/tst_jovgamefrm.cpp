// The game window with the real browser against the demo platform, without a window
// manager: placing, the title-bar zone, F5, the hand-back, the menu, dragging, closing.
#include "builtinconfig.h"
#include "fixtureserver.h"
#include "gamegeometry.h"
#include "gametitlebar.h"
#include "inifile.h"
#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "launchertestenv.h"
#include "processpaths.h"
#include "skin/imagebutton.h"
#include "webbrowserwithui.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Upper bound in milliseconds for page loads and for log lines to appear.
constexpr int kWaitMs = 30000;

// The default place for the primary screen's full size, which PlaceWindow(false) is expected to
// apply.
QRect screenDefault()
{
    return defaultGameRect(QGuiApplication::primaryScreen()->size());
}

} // namespace

class TestJovgamefrm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void savedPlaceWinsEvenOffScreen();
    void titleDoubleClick_data();
    void titleDoubleClick();
    void f5ReloadsTheGameOncePerKeyDown_data();
    void f5ReloadsTheGameOncePerKeyDown();
    void navigateGameLeavesThePageBareAndSilent();
    void pageNavigation_data();
    void pageNavigation();
    void emptyAddressIsLoggedNotHandedBack();
    void menuItems();
    void menuButtonOpensTheMenuBelowIt_data();
    void menuButtonOpensTheMenuBelowIt();
    void dragByFrameAndTitleBar_data();
    void dragByFrameAndTitleBar();
    // Last: OK at the prompt quits the application.
    void closeAsksFirst_data();
    void closeAsksFirst();

private:
    QString bootUrl(int zone) const;
    // Each call loads a fresh boot address for `zone`, returned.
    QString showGame(int zone);
    QStringList gameHits() const;

    FixtureServer *FServer = nullptr;
    // Counts showGame calls. It is appended as load=N, so each call's address differs and the
    // browser really navigates.
    int FLoads = 0;
};

QString TestJovgamefrm::bootUrl(int zone) const
{
    return FServer->url(QStringLiteral("game"),
                        QStringLiteral("/oxbow_gameboot.php?zoneid=%1&sid=t").arg(zone));
}

QStringList TestJovgamefrm::gameHits() const
{
    // Server hits for the game host, recognised by their leading "game " prefix.
    return FServer->hits().filter(QRegularExpression(QStringLiteral("^game ")));
}

// The game window in front with its page loaded, as after a hand-off.
QString TestJovgamefrm::showGame(int zone)
{
    // Recreates what a hand-off leaves: the login form hidden, gInGame set, and the game window
    // shown in the normal state.
    jovloginfrm->hide();
    gInGame = true;
    jovgamefrm->setWindowState(Qt::WindowNoState);
    jovgamefrm->show();
    // Pre-increment, so the first call sends load=1.
    const QString url = bootUrl(zone) + QStringLiteral("&load=%1").arg(++FLoads);
    jovgamefrm->NavigateGame(url);
    TWebBrowserWithUI *browser = jovgamefrm->wbrwsrwth_game;
    // QTRY macros return from the enclosing function on failure, which a QString-returning
    // function cannot do, so the wait is wrapped in a void lambda. It needs both the new address
    // and a complete document, so a page still showing the previous load does not count.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(browser->url() == QUrl(url) &&
                                     browser->evaluate(QStringLiteral("document.readyState")) ==
                                         QStringLiteral("complete"),
                                 kWaitMs);
    }();
    return url;
}

void TestJovgamefrm::initTestCase()
{
    // The game pages link back to the built-in platform address; handing back cancels that
    // navigation, so nothing needs to listen there.
    FServer = new FixtureServer({QStringLiteral("--platform-link=") + gLoginUrl});
    // The fixture server must be serving before any form is created.
    QVERIFY2(FServer->isReady(), qPrintable(FServer->errorText()));
    jovloginfrm = new Tjovloginfrm;
    jovgamefrm = new Tjovgamefrm;
    // The form filters application-wide events for the whole run; cleanupTestCase removes the
    // filter before deleting the form.
    qApp->installEventFilter(jovgamefrm);
}

void TestJovgamefrm::cleanupTestCase()
{
    qApp->removeEventFilter(jovgamefrm);
    delete jovgamefrm;
    delete jovloginfrm;
    delete FServer;
}


void TestJovgamefrm::savedPlaceWinsEvenOffScreen()
{
    IniFile ini(gParamFile);
    // Far off any screen. A saved place is still used exactly as stored when asked for.
    const QRect offScreen(-300, 5000, 640, 400);
    ini.writeInteger(QStringLiteral("param"), QStringLiteral("gx"), offScreen.x());
    ini.writeInteger(QStringLiteral("param"), QStringLiteral("gy"), offScreen.y());
    ini.writeInteger(QStringLiteral("param"), QStringLiteral("gw"), offScreen.width());
    ini.writeInteger(QStringLiteral("param"), QStringLiteral("gh"), offScreen.height());
    // true uses the saved place from the state file; false ignores it and applies the screen
    // default.
    jovgamefrm->PlaceWindow(true);
    QCOMPARE(jovgamefrm->geometry(), offScreen);
    jovgamefrm->PlaceWindow(false);
    QCOMPARE(jovgamefrm->geometry(), screenDefault());
}


void TestJovgamefrm::titleDoubleClick_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("toggles");
    // The window has its default size here.
    const QRect zone = computeGameLayout(screenDefault().size(), 23, 18).titleDblClickRect;
    QTest::newRow("zone's top-left") << zone.topLeft() << true;
    // bottomRight is the zone's last pixel inside it, so both ends of the zone count.
    QTest::newRow("zone's last pixel") << zone.bottomRight() << true;
    QTest::newRow("control-box button") << QPoint(10, 10) << false;
    QTest::newRow("left of the zone") << QPoint(zone.left() - 1, 10) << false;
    // right() + 1 is the first column after the zone.
    QTest::newRow("gap before the tray button") << QPoint(zone.right() + 1, 10) << false;
    QTest::newRow("title bar's bottom row") << QPoint(100, zone.bottom() + 1) << false;
    QTest::newRow("inside the page") << QPoint(100, 100) << false;
}

void TestJovgamefrm::titleDoubleClick()
{
    QFETCH(QPoint, point);
    QFETCH(bool, toggles);
    showGame(1);
    // Back at the default place, so each row's point lands where the zone was computed.
    jovgamefrm->PlaceWindow(false);
    QWindow *window = jovgamefrm->windowHandle();
    // Synthesised on the QWindow, so no window manager is involved.
    QTest::mouseDClick(window, Qt::LeftButton, {}, point);
    // The restore button shows only if the double click maximised the window.
    QCOMPARE(jovgamefrm->isRestoreButtonVisible(), toggles);
    if (toggles) {
        QTest::mouseDClick(window, Qt::LeftButton, {}, point);
        QVERIFY(jovgamefrm->isMaxButtonVisible());
    }
    // Restores in every row, so the next row starts from the normal state.
    jovgamefrm->smgbtnhuifuClick();
}

void TestJovgamefrm::f5ReloadsTheGameOncePerKeyDown_data()
{
    QTest::addColumn<bool>("inPage");
    QTest::addColumn<bool>("autoRepeat");
    // In the window row focus stays on the form; in the page row it is in the web view; in the
    // held-down row an auto-repeat press comes between press and release.
    QTest::newRow("window") << false << false;
    QTest::newRow("inside the page") << true << false;
    QTest::newRow("held down") << true << true;
}

void TestJovgamefrm::f5ReloadsTheGameOncePerKeyDown()
{
    QFETCH(bool, inPage);
    QFETCH(bool, autoRepeat);
    showGame(2);
    jovgamefrm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(jovgamefrm));
    if (inPage) {
        // The web view's input widget, focused so the key arrives where page keystrokes normally
        // go.
        QWidget *page = jovgamefrm->wbrwsrwth_game->inputWidget();
        QVERIFY(page);
        page->setFocus();
        QTRY_VERIFY(page->hasFocus());
    }
    const QString reload = QStringLiteral("F5 reload game_url!!!");
    const int before = countLogMessages(reload);
    // Cleared so the wait below only sees requests from this reload.
    FServer->resetHits();
    QTest::keyPress(jovgamefrm->windowHandle(), Qt::Key_F5);
    if (autoRepeat) {
        // The last argument, true, marks this event as auto-repeat.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(jovgamefrm->windowHandle(), &repeat);
    }
    QTest::keyRelease(jovgamefrm->windowHandle(), Qt::Key_F5);
    // The repeated press is expected to log its own reload, so the held-down row counts two.
    const int presses = autoRepeat ? 2 : 1;
    // A reload asks for the page again (a repeat may replace the load before it ends); by the
    // time the page is back any second delivery of the same key would have been counted too.
    QTRY_VERIFY_WITH_TIMEOUT(!gameHits().filter(QStringLiteral("/loaded")).isEmpty(), kWaitMs);
    QCOMPARE(countLogMessages(reload), before + presses);
}

void TestJovgamefrm::navigateGameLeavesThePageBareAndSilent()
{
    TWebBrowserWithUI *browser = jovgamefrm->wbrwsrwth_game;
    // Turns on every option that the game navigation is expected to turn off, so the checks below
    // prove they were changed.
    browser->setSilent(false);
    browser->UISettings()->setEnableScrollBars(true);
    browser->UISettings()->setEnableFlatScrollBars(true);
    browser->UISettings()->setEnableContextMenu(true);
    browser->UISettings()->setEnable3DBorder(true);
    // The address showGame loaded must become FGameUrl.
    QCOMPARE(jovgamefrm->FGameUrl, showGame(3));
    QVERIFY(browser->Silent());
    QVERIFY(!browser->UISettings()->EnableScrollBars());
    QVERIFY(!browser->UISettings()->EnableFlatScrollBars());
    QVERIFY(!browser->UISettings()->EnableContextMenu());
    QVERIFY(!browser->UISettings()->Enable3DBorder());
}

void TestJovgamefrm::pageNavigation_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("handsBack");
    QTest::addColumn<QString>("logged");
    // The built-in platform address, which the fixture's pages link back to through
    // --platform-link.
    const QString platform = gLoginUrl;
    QTest::newRow("link to the platform")
        << "document.getElementById('back').click()" << true << "game stop jumpurl:" + platform;
    QTest::newRow("frame's link to the platform")
        << "document.getElementById('side').contentDocument.getElementById('frameback').click()"
        << true << "game stop jumpurl:" + platform;
    // The platform address appears only percent-encoded inside the query, and that must not count
    // as a link back.
    QTest::newRow("platform address only in the query")
        << "document.getElementById('encoded').click()" << false
        << "game jumpurl:" + FServer->url(QStringLiteral("game"), "/play?zoneid=4&return=" +
                                              QUrl::toPercentEncoding(platform));
    // Links that open a new window log nothing of their own.
    QTest::newRow("new-window link") << "document.getElementById('blank').click()" << false
                                     << QString();
    QTest::newRow("window.open") << "document.getElementById('popup').click()" << false
                                 << QString();
}

void TestJovgamefrm::pageNavigation()
{
    QFETCH(QString, script);
    QFETCH(bool, handsBack);
    QFETCH(QString, logged);
    const QString shown = showGame(4);
    // Log lines from before the script are skipped when looking for its result.
    const int linesBefore = int(logMessages().size());
    jovgamefrm->wbrwsrwth_game->evaluate(script);
    QString expected = logged;
    if (logged.isEmpty()) {
        // Nothing of its own to log: then a navigation of ours is the next line.
        expected = QStringLiteral("game jumpurl:") +
                   FServer->url(QStringLiteral("game"), QStringLiteral("/popup.html?end"));
        // Navigates the page itself to a known address, so the next logged line is predictable.
        jovgamefrm->wbrwsrwth_game->evaluate(QStringLiteral("location.href='/popup.html?end'"));
    }
    // The game browser's lines only, leaving out its frame's own load, which may still be
    // reported after the click.
    const auto newLines = [linesBefore] {
        // Keeps lines that start with "game " unless they end in /frame.html; the lookahead checks
        // the rest of each line.
        return logMessages().mid(linesBefore).filter(
            QRegularExpression(QStringLiteral("^game (?!.*/frame\\.html$)")));
    };
    QTRY_VERIFY_WITH_TIMEOUT(!newLines().isEmpty(), kWaitMs);
    QCOMPARE(newLines().first(), expected);

    // A hand-back hides the game window, shows the login form and clears gInGame; otherwise all
    // three stay as they were.
    QCOMPARE(jovgamefrm->isVisible(), !handsBack);
    QCOMPARE(jovloginfrm->isVisible(), handsBack);
    QCOMPARE(gInGame, !handsBack);
    // In every row, the stored game address remains the one showGame loaded.
    QCOMPARE(jovgamefrm->FGameUrl, shown);
}

void TestJovgamefrm::emptyAddressIsLoggedNotHandedBack()
{
    showGame(5);
    // Starts true, so the check proves that the handler set it to false for an empty address.
    bool cancel = true;
    // Called directly with an empty address, bypassing the browser.
    jovgamefrm->wbrwsrwth_gameBeforeNavigate2(QString(), true, &cancel);
    QVERIFY(!cancel);
    // Logged with nothing after the colon.
    QCOMPARE(logMessages().last(), QStringLiteral("game jumpurl:"));
    QVERIFY(jovgamefrm->isVisible());
}

void TestJovgamefrm::menuItems()
{
    QStringList items;
    // Separators become "-" and other items "text|shortcut", so an item without a shortcut ends in
    // "|".
    for (const QAction *action : jovgamefrm->pm1->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + QLatin1Char('|') +
                                              action->shortcut().toString());
    QCOMPARE(items, QStringList({"刷新|F5", "隐藏/显示|F9", "清理缓存|", "-", "重置窗口|", "-",
                                 " 退出|"}));
    QCOMPARE(jovgamefrm->smgbtntuopan->toolTip(), QStringLiteral("快捷键F9"));
}

void TestJovgamefrm::menuButtonOpensTheMenuBelowIt_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
}

void TestJovgamefrm::menuButtonOpensTheMenuBelowIt()
{
    QFETCH(Qt::MouseButton, button);
    showGame(6);
    TImageButton *menuButton = jovgamefrm->smgbtnmenu;
    // Clicked at 5,7, inside the button; both rows expect the menu to open.
    QTest::mouseClick(menuButton, button, {}, QPoint(5, 7));
    QTRY_VERIFY(jovgamefrm->pm1->isVisible());
    // The menu's top-left must be the button's bottom-left corner in global coordinates.
    QCOMPARE(jovgamefrm->pm1->pos(), menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    // Hidden so the next row's click opens it again.
    jovgamefrm->pm1->hide();
}



void TestJovgamefrm::dragByFrameAndTitleBar_data()
{
    // Press point: x from the left (or, when negative, from the right edge: -1 is the last
    // column), y likewise; then the mouse moves by `delta`.
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QMargins>("change"); // left, top, right, bottom edge movement
    QTest::newRow("right edge") << QPoint(-1, 200) << QPoint(50, 30) << false
                                << QMargins(0, 0, 50, 0);
    QTest::newRow("bottom-left corner") << QPoint(1, -2) << QPoint(30, 20) << false
                                        << QMargins(30, 0, 0, 20);
    // Dragging the left edge by 5000 pixels stops at a width of 130, so the left edge moves by
    // 1664 - 130 = 1534.
    QTest::newRow("left edge stops at the minimum width")
        << QPoint(0, 200) << QPoint(5000, 0) << false << QMargins(1664 - 130, 0, 0, 0);
    // A title-bar drag moves all four edges by the delta.
    QTest::newRow("title bar moves") << QPoint(200, 10) << QPoint(40, 30) << false
                                     << QMargins(40, 30, 40, 30);
    // While maximised, the same drag moves nothing.
    QTest::newRow("not while maximised") << QPoint(200, 10) << QPoint(40, 30) << true
                                         << QMargins();
}

void TestJovgamefrm::dragByFrameAndTitleBar()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    QFETCH(bool, maximised);
    QFETCH(QMargins, change);
    showGame(6);
    jovgamefrm->PlaceWindow(false);
    // The default width here; the left-edge row's expected change is computed from it.
    QCOMPARE(jovgamefrm->width(), 1664);
    if (maximised)
        jovgamefrm->smgbtnmaxClick();
    const QRect before = jovgamefrm->geometry();
    // Negative coordinates count from the far edge: with a width of 1664, x = -1 gives 1663.
    const QPoint local(press.x() < 0 ? before.width() + press.x() : press.x(),
                       press.y() < 0 ? before.height() + press.y() : press.y());
    // Events go to the child widget under the point, or to the form when there is none, as a real
    // press would.
    QWidget *target = jovgamefrm->childAt(local) ? jovgamefrm->childAt(local) : jovgamefrm;
    const QPoint at = target->mapFrom(jovgamefrm, local);
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    // The move reports the left button as held and no button as changed, with the global position
    // shifted by the same delta.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + delta),
                     QPointF(target->mapToGlobal(at) + delta), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at + delta);
    // Built from corners, so each margin moves its own edge; for example, the right-edge row
    // widens the window by 50.
    const QRect expected(QPoint(before.left() + change.left(), before.top() + change.top()),
                         QPoint(before.right() + change.right(), before.bottom() + change.bottom()));
    QCOMPARE(jovgamefrm->geometry(), expected);
    // Restores after every row, including the maximised one.
    jovgamefrm->smgbtnhuifuClick();
}

void TestJovgamefrm::closeAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel keeps playing") << QMessageBox::Cancel << false;
    // OK quits the application, which is why this row and this test come last.
    QTest::newRow("ok ends the launcher") << QMessageBox::Ok << true;
}

void TestJovgamefrm::closeAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closes);
    showGame(8);
    QString text;
    QString title;
    bool cancelIsDefault = false;
    // The prompt is modal and runs its own event loop inside the click() below. The answering code
    // is therefore queued first and runs from within that loop.
    QTimer::singleShot(0, this, [&] {
        // On failure, QTRY returns only from the lambda; the captured values then stay unset, and
        // the checks after click() fail on them.
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        text = box->text();
        title = box->windowTitle();
        // Cancel must be the default button, so pressing Enter keeps the game running.
        cancelIsDefault = static_cast<QAbstractButton *>(box->defaultButton()) == box->button(QMessageBox::Cancel);
        box->button(answer)->click();
    });
    jovgamefrm->smgbtnclose->click();
    QCOMPARE(text, QStringLiteral("正在游戏中，是否确认退出游戏？"));
    QCOMPARE(title, QStringLiteral("提示"));
    QVERIFY(cancelIsDefault);
    // With OK the window is gone; with Cancel it stays shown.
    QCOMPARE(jovgamefrm->isVisible(), !closes);
}

int main(int argc, char **argv)
{
    // Runs before QApplication is constructed, so the forms and the web engine start with the
    // temporary HOME and XDG folders.
    prepareLauncherTestEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestJovgamefrm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_jovgamefrm.moc"
