// The login window with the real browser against the demo platform on the port of the
// built-in login address: design, first showing, watchdog with an injected clock, reload,
// show/hide, closing, navigation watch and the hand-off to the game window.
#include "builtinconfig.h"
#include "fixtureserver.h"
#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "processpaths.h"
#include "skin/imagebutton.h"
#include "tickcount.h"
#include "webbrowserwithui.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace
{
// Upper bound for waits on the real browser and server. The QTRY macros return as soon as their
// condition holds.
constexpr int kPageBoundMs = 60000;
}

// The slots run in declaration order and share one login window. Later tests rely on the page
// loaded by firstShowLoadsThenReveals, and each one restores the visible login window before it
// ends.
class TestLoginWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir FHome;
    // Serves the platform on the port of the built-in login address. setScenario changes how it
    // answers while the test runs.
    std::unique_ptr<FixtureServer> FServer;
    quint32 FClock = 0;

    // Missing file gives an empty list, which tests rely on after removing the log. Lines are
    // split on CRLF, and the first 20 characters, the timestamp and its space, are dropped.
    QStringList logLines() const
    {
        QFile file(gLogFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines << line.mid(20); // after "yyyy-mm-dd hh:mm:ss "
        return lines;
    }
    bool logged(const QString &line) const { return logLines().contains(line); }

    void setPlatform(const QString &scenario) { FServer->setScenario(scenario); }

    // A login window as at a new start: nothing shown yet, the log empty.
    void freshWindow(const QString &scenario)
    {
        // Back to the real clock before the new window starts, so its first activity is not
        // stamped by a stale fake clock.
        setTickSource({});
        setPlatform(scenario);
        // The old window is deleted and the global is nulled before the new one is built.
        delete std::exchange(jovloginfrm, nullptr);
        // Removing the log means logLines sees only this window's lines.
        QFile::remove(gLogFile);
        gShownOnce = false;
        gWaitLogged = false;
        gInGame = false;
        gLauncherShown = true;
        jovgamefrm->hide();
        jovloginfrm = new Tjovloginfrm;
    }

    // From now on the watchdog reads FClock, starting where the real clock is.
    void takeClock()
    {
        // FClock starts at the real tick count, so ticks the watchdog stored earlier stay
        // comparable with it.
        FClock = tickCount();
        setTickSource([this] { return FClock; });
    }
    // Calls the timer slot directly, whether or not tmr1 is running, so the test alone decides
    // when ticks happen and at what time.
    void advanceAndTick(quint32 ms)
    {
        FClock += ms;
        jovloginfrm->tmr1Timer();
    }

    bool browserInView() const
    {
        // Before the reveal, the browser sits off to the left with zero width, as design checks.
        // This rectangle is its place after the reveal.
        return jovloginfrm->wbrwsrwth1->geometry() == QRect(28, 105, 705, 407);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FHome.isValid());
        // Cache, config and data all go to the temporary home, so browser state and the desktop
        // shortcut stay out of the real profile.
        for (const char *name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            qputenv(name, FHome.path().toUtf8());
        QVERIFY(QDir().mkpath(FHome.path() + QStringLiteral("/Desktop")));
        gTempDir = userTempDir();
        gLogFile = gTempDir + gLogFileName;
        // The fixture listens on the login address's own port, so the built-in address reaches it
        // unchanged.
        FServer = std::make_unique<FixtureServer>(
            QStringList{QStringLiteral("--platform-port=%1").arg(QUrl(gLoginUrl).port())});
        QVERIFY2(FServer->isReady(), qPrintable(FServer->errorText()));
        // A single game window serves every test, for the hand-off and the reload and show/hide
        // cases.
        jovgamefrm = new Tjovgamefrm;
    }
    void cleanupTestCase()
    {
        // The real clock is restored first, then both windows are deleted, then the server is
        // stopped.
        setTickSource({});
        delete std::exchange(jovloginfrm, nullptr);
        delete std::exchange(jovgamefrm, nullptr);
        FServer.reset();
    }

    void design()
    {
        freshWindow(QStringLiteral("initial"));
        Tjovloginfrm *w = jovloginfrm;
        QCOMPARE(w->size(), QSize(761, 510));
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        // Pixel (0, 0) is outside the window mask, while a point in the middle is inside it.
        QVERIFY(!w->mask().contains(QPoint(0, 0))); // fuchsia corner cut out
        QVERIFY(w->mask().contains(QPoint(380, 300)));
        QCOMPARE(w->smgbtnclose->geometry(), QRect(709, 69, 20, 20));
        QCOMPARE(w->smgbtnmini->geometry(), QRect(681, 69, 20, 20));
        QVERIFY(!w->smgbtnclose->isHidden() && !w->smgbtnmini->isHidden());
        for (TImageButton *link :
             {w->smgbtnmainweb, w->smgbtnchongzhi, w->smgbtnbbs, w->smgbtnkefu}) {
            QVERIFY(link->isHidden());
            QCOMPARE(link->size(), QSize(78, 34));
        }
        QCOMPARE(w->wbrwsrwth1->geometry(), QRect(-706, 105, 0, 407));
        QCOMPARE(w->lblVer->pos(), QPoint(76, 90));

        QStringList captions, shortcuts;
        for (QAction *a : w->pm1->actions()) {
            captions << a->text();
            shortcuts << a->shortcut().toString();
        }
        // The empty caption is the separator N2; the last caption keeps its leading space.
        QCOMPARE(captions, (QStringList{"刷新", "隐藏/显示", "清理缓存", "", " 退出"}));
        QCOMPARE(shortcuts, (QStringList{"F5", "F9", "", "", ""}));
        QVERIFY(w->N2->isSeparator());
        QVERIFY(!w->tmr1->isActive());
        QCOMPARE(w->tmr1->interval(), 500);
        // Building the window alone writes the desktop shortcut into the temporary Desktop folder.
        QVERIFY(
            QFile::exists(FHome.path() + QStringLiteral("/Desktop/yulTovuna极速登录器.desktop")));
    }

    // No worker here: the version check counts as answered, so the page comes into view
    // at the first tick after it has loaded.
    void firstShowLoadsThenReveals()
    {
        freshWindow(QStringLiteral("initial"));
        FServer->resetHits();
        jovloginfrm->show();
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("timer check login DownloadOk")),
                                 kPageBoundMs);
        const QStringList log = logLines();
        const QStringList expected{QStringLiteral("login get account:") + gLoginUrl,
                                   "login DownloadBegin", "login DownloadOk[4,0]",
                                   "timer check login DownloadOk"};
        // Each search starts after the previous match, so the lines must appear in this order but
        // may have others between them.
        qsizetype at = -1;
        for (const QString &line : expected) {
            at = log.indexOf(line, at + 1);
            QVERIFY2(at >= 0,
                     qPrintable(line + QStringLiteral(" missing in order:\n") + log.join('\n')));
        }
        QVERIFY(browserInView());
        QVERIFY(!jovloginfrm->tmr1->isActive());
        // Centring assumes a primary screen 1920 wide; the half pixel from 579.5 rounds to 580.
        QCOMPARE(jovloginfrm->pos(), QPoint(580, 285)); // (1920-761)/2 = 579.5, to even
        QCOMPARE(jovloginfrm->lblVer->text(), QStringLiteral("ver:1.0.8.0"));
        QVERIFY(!gInGame);
        const TEnhancedWebBrowserUI *ui = jovloginfrm->wbrwsrwth1->UISettings();
        QVERIFY(!ui->EnableScrollBars() && !ui->EnableFlatScrollBars() &&
                !ui->EnableContextMenu() && !ui->Enable3DBorder());
        // The page itself requests /loaded once its scripts have run.
        QTRY_VERIFY_WITH_TIMEOUT(FServer->hits().contains(QStringLiteral("platform GET /loaded")),
                                 kPageBoundMs);

        // On screen, the page (dark) has replaced the blank browser area.
        const auto grabWindow = [] {
            const QRect frame = jovloginfrm->frameGeometry();
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .toImage();
        };
        // A pixel inside the browser area must turn dark, which shows the page is painted on
        // screen and not only loaded.
        QTRY_VERIFY_WITH_TIMEOUT(grabWindow().pixelColor(380, 480).lightness() < 96, kPageBoundMs);
        const QString artefacts = QStringLiteral(TEST_BINARY_DIR "/artifacts");
        QDir().mkpath(artefacts);
        QVERIFY(grabWindow().save(artefacts + QStringLiteral("/login-window.png")));
    }

    void secondShowingRepeatsNothing()
    {
        // Uses the window that the previous test showed and loaded.
        const qint32 navCount = jovloginfrm->watchdog().FNavCount;
        const qsizetype lines = logLines().size();
        jovloginfrm->move(10, 10);
        jovloginfrm->hide();
        jovloginfrm->show();
        QCoreApplication::processEvents();
        // A second show keeps the moved position, navigates nothing and writes no log line.
        QCOMPARE(jovloginfrm->pos(), QPoint(10, 10));
        QCOMPARE(jovloginfrm->watchdog().FNavCount, navCount);
        QCOMPARE(logLines().size(), lines);
    }

    void getPageSource()
    {
        TWebBrowserWithUI empty;
        // A browser that has loaded nothing and a null pointer both give an empty string.
        QCOMPARE(jovloginfrm->GetPageSource(&empty), QString());
        QCOMPARE(jovloginfrm->GetPageSource(nullptr), QString());
        const QString source = jovloginfrm->GetPageSource(jovloginfrm->wbrwsrwth1);
        QVERIFY(source.startsWith(QStringLiteral("<html")));
        QVERIFY(source.contains(QStringLiteral("class=\"zones\"")));
    }

    // "刷新" reloads the page of the current window, from the built-in address.
    void reload_data()
    {
        QTest::addColumn<bool>("inGame");
        QTest::addColumn<bool>("loginShown");
        QTest::addColumn<QString>("line");
        QTest::newRow("login page") << false << true << QStringLiteral("F5 reload login_url!!!");
        QTest::newRow("login hidden") << false << false << QString();
        QTest::newRow("game page") << true << false << QStringLiteral("F5 reload game_url!!!");
    }
    void reload()
    {
        QFETCH(bool, inGame);
        QFETCH(bool, loginShown);
        QFETCH(QString, line);
        // Which window counts as current depends on gInGame, not only on which window is visible.
        gInGame = inGame;
        jovloginfrm->setVisible(loginShown);
        jovgamefrm->FGameUrl =
            FServer->url(QStringLiteral("game"), QStringLiteral("/oxbow_gameboot.php?zoneid=3"));
        jovgamefrm->setVisible(inGame);
        const qint32 navCount = jovloginfrm->watchdog().FNavCount;
        QFile::remove(gLogFile);

        jovloginfrm->mniNreloadweb->trigger();

        // With the login window hidden outside the game, the reload does nothing and logs nothing.
        QCOMPARE(logLines(), line.isEmpty() ? QStringList() : QStringList{line});
        // Only a login reload counts as a navigation. The test then waits for it to finish before
        // the next test runs.
        QCOMPARE(jovloginfrm->watchdog().FNavCount, navCount + (line.contains("login") ? 1 : 0));
        if (line.contains("login"))
            QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("login DownloadOk[4,1]")), kPageBoundMs);
        gInGame = false;
        jovgamefrm->hide();
        jovloginfrm->show();
    }

    // Hiding hides both windows; showing brings back only the current one.
    void showHide_data()
    {
        QTest::addColumn<bool>("inGame");
        QTest::newRow("login current") << false;
        QTest::newRow("game current") << true;
    }
    void showHide()
    {
        QFETCH(bool, inGame);
        gInGame = inGame;
        jovloginfrm->setVisible(!inGame);
        jovgamefrm->setVisible(inGame);
        // The menu item and the tray double-click below are expected to toggle the same way.
        const auto toggle = [] { jovloginfrm->mniNShowHide->trigger(); };

        toggle();
        QVERIFY(!jovloginfrm->isVisible() && !jovgamefrm->isVisible());
        toggle();
        QCOMPARE(jovloginfrm->isVisible(), !inGame);
        QCOMPARE(jovgamefrm->isVisible(), inGame);
        jovloginfrm->trycn1DblClick();
        QVERIFY(!jovloginfrm->isVisible() && !jovgamefrm->isVisible());
        jovloginfrm->trycn1DblClick();
        QCOMPARE(jovloginfrm->isVisible(), !inGame);

        gInGame = false;
        jovgamefrm->hide();
        jovloginfrm->show();
    }

    void closeButtonAsksAndCancelKeepsRunning()
    {
        QString title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // click() blocks in the question box's own event loop, and this zero-delay timer runs
        // inside that loop. It records the box and presses Cancel. A failing QVERIFY here only
        // returns from the lambda.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            defaultButton = box->standardButton(box->defaultButton());
            box->button(QMessageBox::Cancel)->click();
        });
        jovloginfrm->smgbtnclose->click();
        QCOMPARE(title, QStringLiteral("提示"));
        QCOMPARE(text, QStringLiteral("正在游戏中，是否确认退出游戏？"));
        QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(defaultButton, QMessageBox::Cancel);
        // Cancel leaves the window open.
        QVERIFY(jovloginfrm->isVisible());
    }

    void systemCloseDoesNotAsk()
    {
        // Closing through the window system must not show the question box; a box would block this
        // call.
        QVERIFY(jovloginfrm->close()); // would block in a question box if it asked
        QVERIFY(!jovloginfrm->isVisible());
        jovloginfrm->show();
    }

    // Every navigation is logged; only the boot address (exact case) hands off.
    void beforeNavigate_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("line");
        QTest::newRow("zone list") << gLoginUrl << QStringLiteral("login get account:") + gLoginUrl;
        QTest::newRow("marker in other case")
            << QStringLiteral("http://127.0.0.1:18472/OXBOW_GAMEBOOT.PHP?zoneid=1")
            << QStringLiteral("login jumpurl:http://127.0.0.1:18472/OXBOW_GAMEBOOT.PHP?zoneid=1");
        QTest::newRow("frame") << QStringLiteral("http://127.0.0.1:18471/news.html")
                               << QStringLiteral("login jumpurl:http://127.0.0.1:18471/news.html");
        QTest::newRow("empty") << QString() << QStringLiteral("login jumpurl:");
    }
    void beforeNavigate()
    {
        QFETCH(QString, url);
        QFETCH(QString, line);
        QFile::remove(gLogFile);
        // cancel starts as true, so the check below shows the handler actually clears it.
        bool cancel = true;
        // The boot address in capitals and other addresses are only logged. gInGame stays false
        // and the window stays visible.
        jovloginfrm->wbrwsrwth1BeforeNavigate2(url, false, &cancel);
        QVERIFY(!cancel);
        QCOMPARE(logLines(), QStringList{line});
        QVERIFY(jovloginfrm->isVisible());
        QVERIFY(!gInGame);
    }

    // The player picks zone 7: the login window steps aside for the game window.
    void zoneClickHandsOffToGame()
    {
        // Clicks the seventh zone link (index 6) inside the page and returns its address for the
        // checks below.
        const QVariant clicked = jovloginfrm->wbrwsrwth1->evaluate(
            QStringLiteral("(function(){var a=document.querySelectorAll('.zones "
                           "a')[6];a.click();return a.href;})()"));
        const QString bootUrl = clicked.toString();
        QVERIFY(bootUrl.contains(QStringLiteral("oxbow_gameboot.php?zoneid=7&sid=")));
        // The hand-off is asynchronous, so the test waits for gInGame.
        QTRY_VERIFY_WITH_TIMEOUT(gInGame, kPageBoundMs);
        QVERIFY(logged(QStringLiteral("login stop jumpurl:") + bootUrl));
        QVERIFY(!jovloginfrm->isVisible());
        QVERIFY(jovgamefrm->isVisible());
        QCOMPARE(gZoneId, QStringLiteral("7"));
        QCOMPARE(jovgamefrm->FGameUrl, bootUrl);
        QCOMPARE(jovgamefrm->windowTitle(), QStringLiteral("yulTovuna[7区]"));
        // The game window must actually request the boot path and query from the game fixture.
        QTRY_VERIFY_WITH_TIMEOUT(
            FServer->hits().contains(
                QStringLiteral("game GET ") +
                QUrl(bootUrl).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority)),
            kPageBoundMs);
        // The login browser stayed on the zone list.
        QVERIFY(jovloginfrm->wbrwsrwth1->url().path().endsWith(QStringLiteral("zonelist_s.html")));
    }

    // A stalled page is refreshed 4 s after the navigation, then 5 s after the refresh;
    // it comes into view only once a load succeeds.
    void stallRefreshesOnTheInjectedClock()
    {
        freshWindow(QStringLiteral("stall"));
        FServer->resetHits();
        jovloginfrm->show();
        // Waiting for the first request makes sure the first navigation has happened before the
        // clock is taken.
        QTRY_VERIFY_WITH_TIMEOUT(
            FServer->hits().contains(QStringLiteral("platform GET /zonelist_s.html")),
            kPageBoundMs);
        takeClock();
        // Deadlines are measured from the last activity, so the fake clock is placed exactly
        // there.
        FClock = jovloginfrm->watchdog().FLastActivityTick;
        // At exactly 4000 ms nothing happens; only the tick past the deadline, 500 ms later,
        // refreshes.
        advanceAndTick(4000);
        QCOMPARE(logLines().count(QStringLiteral("timer check login do:Refresh")), 0);
        advanceAndTick(500);
        QCOMPARE(logLines().count(QStringLiteral("timer check login do:Refresh")), 1);
        QCOMPARE(jovloginfrm->watchdog().FNavCount, 2);
        QTRY_COMPARE_WITH_TIMEOUT(
            FServer->hits().count(QStringLiteral("platform GET /zonelist_s.html")), 2,
            kPageBoundMs);
        // The refresh resets the last activity, and the next deadline is 5 s after it.
        FClock = jovloginfrm->watchdog().FLastActivityTick;
        advanceAndTick(5000);
        QCOMPARE(logLines().count(QStringLiteral("timer check login do:Refresh")), 1);
        advanceAndTick(500);
        QCOMPARE(logLines().count(QStringLiteral("timer check login do:Refresh")), 2);
        QCOMPARE(jovloginfrm->watchdog().FNavCount, 3);
        QVERIFY(!browserInView());

        // Under the initial scenario a load succeeds, and the browser then comes into view.
        setPlatform(QStringLiteral("initial"));
        QTRY_VERIFY_WITH_TIMEOUT(browserInView(), kPageBoundMs);
        QVERIFY(logged(QStringLiteral("timer check login DownloadOk")));
    }

    // A page that stops itself reports its download as ended but never a complete
    // document: at the deadline it counts as loaded.
    void endedDownloadCountsAsLoadedAtTheDeadline()
    {
        freshWindow(QStringLiteral("downloads"));
        jovloginfrm->show();
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("login DownloadComplete==1")), kPageBoundMs);
        // The download has ended, but no document has completed.
        QVERIFY(!logLines().contains(QStringLiteral("login DownloadOk[4,0]")));
        takeClock();
        // The tick 500 ms past stallDeadline is the first one strictly past it.
        FClock = jovloginfrm->watchdog().stallDeadline();
        advanceAndTick(500);
        QVERIFY(logged(QStringLiteral("timer check login DownloadComplete set load ok!!!****")));
        QTRY_VERIFY_WITH_TIMEOUT(browserInView(), kPageBoundMs);
        // Switching the scenario back lets the held request finish.
        setPlatform(QStringLiteral("initial")); // lets the held picture go
    }

    // An HTTP error keeps the page out of view, also when the error page completes, until
    // a refresh loads it.
    void navigateErrorHidesUntilRefreshSucceeds()
    {
        freshWindow(QStringLiteral("fail"));
        jovloginfrm->show();
        const QString error = QStringLiteral("login url(%1) error:500").arg(gLoginUrl);
        QTRY_VERIFY_WITH_TIMEOUT(logged(error), kPageBoundMs);
        takeClock();
        // One tick with the error state keeps the page out of view and does not change the state.
        advanceAndTick(500);
        QCOMPARE(jovloginfrm->watchdog().FLoadState, -1);
        QVERIFY(!browserInView());

        setPlatform(QStringLiteral("initial"));
        // Jumping to the deadline plus one tick forces the refresh, which now loads from the
        // initial scenario.
        FClock = jovloginfrm->watchdog().stallDeadline();
        advanceAndTick(500);
        QVERIFY(logged(QStringLiteral("timer check login do:Refresh")));
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("login DownloadOk[4,0]")), kPageBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(browserInView(), kPageBoundMs);
    }
};

// Needs a full application for the widgets, the browser and screen grabbing.
QTEST_MAIN(TestLoginWindow)
#include "tst_loginwindow.moc"
