// The login page watchdog on its own: a fake clock, a fake worker and a recorded log, so
// deadlines are exact and nothing sleeps.
#include "loginwatchdog.h"
#include "tickcount.h"

#include <QtTest>

// Each Host callback is faked here: log lines are collected, refreshes are recorded with the fake
// time they happened at, reveals are counted, the timer switch is mirrored in FTimerOn, and the
// worker status is read from FWorkerStatus.
class TestLoginWatchdog : public QObject
{
    Q_OBJECT

    quint32 FNow = 0;
    // In the cases below, 1 holds a loaded page back with a wait line, while 2 and -1 both let it
    // be revealed.
    int FWorkerStatus = 1;
    QStringList FLog;
    QList<quint32> FRefreshTimes;
    int FReveals = 0;
    bool FTimerOn = false;

    // Host takes, in order: log, refresh, reveal, timer switch and worker status. Every lambda
    // captures this, so a watchdog must not outlive the test object.
    TLoginWatchdog makeWatchdog()
    {
        return TLoginWatchdog(TLoginWatchdog::Host{
            [this](const QString &line) { FLog << line; }, [this] { FRefreshTimes << FNow; },
            [this] { ++FReveals; }, [this](bool on) { FTimerOn = on; },
            [this] { return FWorkerStatus; }});
    }

    // Moves the clock to `until` in 500 ms steps, ticking while the timer is on.
    void tickUntil(TLoginWatchdog &w, quint32 until)
    {
        // The signed difference keeps the loop right across the 32-bit wrap. For example, FNow =
        // 0xFFFFFFF0 and until = 0x10 gives 32 > 0. The clock moves in whole 500 ms steps and can
        // pass until by up to 499 ms. It only ticks while the timer is on, like a real timer.
        while (static_cast<qint32>(until - FNow) > 0) {
            FNow += 500;
            if (FTimerOn)
                w.tick();
        }
    }

private slots:
    void init()
    {
        // The watchdog reads time through this shared source, so FNow is the only clock in these
        // tests.
        setTickSource([this] { return FNow; });
        // gWaitLogged is global, and resetting it lets each case log the wait line again.
        gWaitLogged = false;
        FLog.clear();
        FRefreshTimes.clear();
        FReveals = 0;
        FTimerOn = false;
        FWorkerStatus = 1;
    }
    // Clears the injected source, whose lambda points at this object.
    void cleanupTestCase() { setTickSource({}); }

    // A page that never completes is refreshed 4 s after the navigation, then 5, 6 ... s
    // after each refresh, never more than 23 s apart; also across the counter's wrap.
    void stallRefreshesWithGrowingDeadline_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::newRow("boot") << 100000u;
        // Starting 30 s before the counter wraps, the first refreshes fall across zero.
        QTest::newRow("counter wraps") << 0xFFFFFFFFu - 30000u;
    }
    void stallRefreshesWithGrowingDeadline()
    {
        QFETCH(quint32, start);
        FNow = start;
        TLoginWatchdog w = makeWatchdog();
        w.navigated();
        QVERIFY(FTimerOn);
        tickUntil(w, start + 400000u);

        // Over 400 s there are about 25 refreshes, enough to pass the point where the deadline
        // stops growing.
        QVERIFY(FRefreshTimes.size() > 21);
        quint32 previous = start;
        for (int k = 0; k < FRefreshTimes.size(); ++k) {
            // Refresh k waits 3 + min(k+1, 20) s: 4 s, then 5 s, up to a cap of 23 s from k = 19
            // on. The extra 500 ms is there because the refresh fires at the first tick strictly
            // past the deadline: 4500 ms after the start, not 4000.
            const quint32 expected = 1000u * (3 + qMin(k + 1, 20)) + 500u; // first tick past it
            QCOMPARE(FRefreshTimes.at(k) - previous, expected);
            previous = FRefreshTimes.at(k);
        }
        // The navigation count stops at 20, the same cap as in the interval formula above.
        QCOMPARE(w.FNavCount, 20);
        // Each refresh logs exactly one line. No page ever completes, so nothing is revealed.
        QCOMPARE(FLog.count(QStringLiteral("timer check login do:Refresh")), FRefreshTimes.size());
        QCOMPARE(FReveals, 0);
    }

    // Events in order, then the log they leave. Steps: "nav", "doc4", "doc3", "dl",
    // "err", "status:<text>", "worker:<status>", "at:<ms>" (ticks up to that time).
    void events_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("reveals");
        QTest::addColumn<int>("loadState");

        // With the worker at 1, the loaded page only logs the wait line, once despite six ticks.
        // After the worker answers, the 3500 ms tick reveals it and turns the timer off, so the
        // tick at 5000 adds nothing.
        QTest::newRow("loads while the worker fetches, revealed once it answers")
            << QStringList{"nav", "dl", "doc4", "at:3000", "worker:2", "at:3500", "at:5000"}
            << QStringList{"login DownloadComplete==1", "login DownloadOk[4,0]",
                           "timer check login DownloadOk,wait update ver info!",
                           "timer check login DownloadOk"}
            << 1 << 1;
        QTest::newRow("a failed worker run reveals like an answer")
            << QStringList{"worker:-1", "nav", "doc4", "at:500"}
            << QStringList{"login DownloadOk[4,0]", "timer check login DownloadOk"} << 1 << 1;
        // A download end with no complete document sets the load state at the tick at 4500 ms,
        // past the 4 s deadline, and that same tick reveals the page.
        QTest::newRow("downloads without a complete document count as loaded at the deadline")
            << QStringList{"worker:2", "nav", "dl", "at:4500", "at:6000"}
            << QStringList{"login DownloadComplete==1",
                           "timer check login DownloadComplete set load ok!!!****",
                           "timer check login DownloadOk"}
            << 1 << 1;
        // The error state -1 survives the complete document, which logs [4,-1]. At 4000 the
        // deadline has not been passed, so there is no refresh and the timer stays on.
        QTest::newRow("a navigate error is not undone by a complete document")
            << QStringList{"worker:2", "nav", "err", "dl", "doc4", "at:4000"}
            << QStringList{"login url(http://h/zonelist_s.html) error:500",
                           "login DownloadComplete==1", "login DownloadOk[4,-1]"}
            << 0 << -1;
        // The tick at 4500 refreshes after the error. The document that then completes logs [4,0]
        // and the next tick reveals it.
        QTest::newRow("after a navigate error the deadline refreshes")
            << QStringList{"worker:2", "nav", "err", "at:4500", "doc4", "at:5000"}
            << QStringList{"login url(http://h/zonelist_s.html) error:500",
                           "timer check login do:Refresh", "login DownloadOk[4,0]",
                           "timer check login DownloadOk"}
            << 1 << 1;
        // Only the non-empty status text is logged, and no refresh happens by 7500 ms.
        QTest::newRow("status texts push the deadline, empty ones do not")
            << QStringList{"worker:2", "nav",     "at:3000", "status:a",
                           "at:6000",  "status:", "at:7500"}
            << QStringList{"login url StatusText:a"} << 0 << 0;
        // A document at state 3 logs nothing and leaves the load state at 0.
        QTest::newRow("a document still loading is not complete")
            << QStringList{"worker:2", "nav", "doc3", "at:3000"} << QStringList{} << 0 << 0;
        // A second navigation does not clear the loaded state. The worker is still at 1, so the
        // page stays hidden with the wait line.
        QTest::newRow("a loaded page navigated again stays loaded")
            << QStringList{"nav", "doc4", "nav", "at:1000"}
            << QStringList{"login DownloadOk[4,0]",
                           "timer check login DownloadOk,wait update ver info!"}
            << 0 << 1;
    }
    void events()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, log);
        QFETCH(int, reveals);
        QFETCH(int, loadState);
        // Every case starts at time 0, so at: values are absolute milliseconds.
        FNow = 0;
        TLoginWatchdog w = makeWatchdog();
        for (const QString &step : steps) {
            // The text after the first colon. For "status:" it is empty, which tests the empty
            // status text.
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (step == QLatin1String("nav"))
                w.navigated();
            else if (step == QLatin1String("dl"))
                w.downloadComplete();
            else if (step.startsWith(QLatin1String("doc")))
                w.documentComplete(step.mid(3).toInt());
            else if (step == QLatin1String("err"))
                w.navigateError(QStringLiteral("http://h/zonelist_s.html"), 500);
            else if (step.startsWith(QLatin1String("status:")))
                w.statusTextChanged(arg);
            else if (step.startsWith(QLatin1String("worker:")))
                FWorkerStatus = arg.toInt();
            else if (step.startsWith(QLatin1String("at:")))
                tickUntil(w, arg.toUInt());
            else
                QFAIL(qPrintable(step));
        }
        QCOMPARE(FLog, log);
        QCOMPARE(FReveals, reveals);
        QCOMPARE(w.FLoadState, loadState);
        // The timer must still be running exactly when nothing was revealed.
        QCOMPARE(FTimerOn, reveals == 0);
    }
};

QTEST_GUILESS_MAIN(TestLoginWatchdog)
#include "tst_loginwatchdog.moc"
