// The update progress dialog driven through its timer handler with made-up worker
// snapshots, a stand-in login window and, for the final statuses, the real message boxes.
#include "checkupdatefrm.h"
#include "dialogplacement.h"
#include "progresssteps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

using Snapshot = TThreadUpdateSelf::Snapshot;
// Registering Snapshot as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(Snapshot)

namespace {

// Builds a snapshot of a started worker from the given status, text and work counters. Counters
// default to -1, and for status 3 that keeps the dialog hidden, as the "no total yet" row shows.
// The fixed version is what the up-to-date row expects in the version label.
Snapshot started(int status, const QString &text = QString(), qint64 workMax = -1, qint64 workPos = -1)
{
    Snapshot s;
    s.FStarted = true;
    s.FStatus = status;
    s.FStatusText = text;
    s.FWorkMax = workMax;
    s.FWorkPos = workPos;
    s.gVersion = QStringLiteral("1.2.3.4");
    return s;
}

// What the player sees while a message box is open.
struct SeenDuringBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // These three defaults are the opposite of what the ready rows expect. If no box ever opened,
    // those checks fail instead of passing on stale values.
    bool dialogVisible = false;
    bool loginEnabled = true;
    bool timerActive = true;
    QString label;
};

} // namespace

class TestCheckUpdate : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusTable_data();
    void statusTable();
    void progressScaling_data();
    void progressScaling();
    void centredOnRoundsHalvesToEven_data();
    void centredOnRoundsHalvesToEven();
    void downloadSitsOnLoginWindowAndFollowsIt();
    void readyStatusAsksOrTells_data();
    void readyStatusAsksOrTells();
    void readyWithoutDownloadIsCentredOnScreen();
    void failedRestartLeavesLoginUsable();
    void errorInOpenTickKeepsPolling();

private:
    // Runs one tick on `snapshot`.
    void tick(const Snapshot &snapshot);
    // Answers the next message box with `answer` and records what was on screen.
    void answerNextBox(QMessageBox::StandardButton answer);

    // A plain window handed to the dialog through the loginWindow hook. Its enabled state and
    // geometry are what the tests check.
    std::unique_ptr<QWidget> login;
    std::unique_ptr<QLabel> versionLabel;
    std::unique_ptr<Tcheckupdate> dialog;
    // The value returned by the takeSnapshot hook. tick sets it just before running the handler.
    Snapshot next;
    // Number of restartNow calls. When restartThrows is set, each call throws after it has been
    // counted.
    int restarts = 0;
    bool restartThrows = false;
    SeenDuringBox seen;
};

void TestCheckUpdate::init()
{
    login = std::make_unique<QWidget>();
    // Shown for real so that its frame geometry exists for the placement checks.
    login->setGeometry(101, 60, 600, 401);
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login.get()));
    // The label starts with the old version. Only the up-to-date row expects it to change.
    versionLabel = std::make_unique<QLabel>(QStringLiteral("ver:1.0.8.0"));
    restarts = 0;
    restartThrows = false;
    seen = SeenDuringBox();

    dialog = std::make_unique<Tcheckupdate>();
    // standardHooks keeps the real message boxes. Only the hooks the test must feed or observe are
    // replaced.
    Tcheckupdate::Hooks hooks = Tcheckupdate::standardHooks(); // the real message boxes
    hooks.takeSnapshot = [this] { return next; };
    hooks.loginWindow = [this] { return login.get(); };
    hooks.loginVersionLabel = [this] { return versionLabel.get(); };
    hooks.restartNow = [this] {
        ++restarts;
        if (restartThrows)
            throw std::runtime_error("script not written");
    };
    dialog->setHooks(hooks);
    // Started so the tests can see whether a tick stops it. The ticks themselves are direct calls
    // to tmr1Timer.
    dialog->tmr1->start(); // as the entry does
}

void TestCheckUpdate::cleanup()
{
    // The dialog is destroyed first because its hooks point at login and versionLabel.
    dialog.reset();
    versionLabel.reset();
    login.reset();
}

void TestCheckUpdate::tick(const Snapshot &snapshot)
{
    next = snapshot;
    // Runs the handler synchronously. A message box opened inside it holds this call until the box
    // is answered.
    dialog->tmr1Timer();
}

void TestCheckUpdate::answerNextBox(QMessageBox::StandardButton answer)
{
    // The box only exists once the handler has opened it, which happens after this function
    // returns. Hence the 20 ms polling instead of a direct answer.
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No modal box yet, so keep polling.
        if (!box)
            return;
        // This lambda runs inside the poll's own timeout, so deleteLater defers deleting the timer
        // until the slot has returned.
        poll->deleteLater();
        poll->stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.dialogVisible = dialog->isVisible();
        seen.loginEnabled = login->isEnabled();
        seen.timerActive = dialog->tmr1->isActive();
        seen.label = dialog->lbl1->text();
        // Clicking the chosen button closes the box and lets the blocked tick continue.
        box->button(answer)->click();
    });
    poll->start(20);
}

void TestCheckUpdate::statusTable_data()
{
    QTest::addColumn<Snapshot>("snapshot");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("loginEnabled");
    QTest::addColumn<bool>("timerActive");
    QTest::addColumn<int>("barMax");
    QTest::addColumn<int>("barValue");
    QTest::addColumn<QString>("versionLabel");

    const QString oldVer = QStringLiteral("ver:1.0.8.0");
    // A default snapshot has not started, so the dialog stays hidden and polling goes on.
    QTest::newRow("worker not started") << Snapshot() << "正在检查更新" << false << true << true << 100 << 0 << oldVer;
    QTest::newRow("0 starting") << started(0) << "正在启动检查更新" << false << true << true << 100 << 0 << oldVer;
    QTest::newRow("1 fetching page") << started(1) << "正在获取最新版信息" << false << true << true << 100 << 0 << oldVer;
    QTest::newRow("2 up to date") << started(2, "版本检查通过") << "已经是最新版,不需要更新" << false << true << false
                                  << 100 << 0 << "ver:1.2.3.4";
    QTest::newRow("3 no total yet") << started(3, "下载新版本") << "正在下载最新版" << false << true << true
                                    << 100 << 0 << oldVer;
    // The dialog appears and disables the login window only once a total is known.
    QTest::newRow("3 half way") << started(3, "下载新版本", 1000, 500) << "正在下载最新版" << true << false << true
                                << 1000 << 500 << oldVer;
    // A position past the total is clamped to the maximum.
    QTest::newRow("3 position past total") << started(3, "下载新版本", 1000, 1500) << "正在下载最新版" << true << false
                                           << true << 1000 << 1000 << oldVer;
    // The total does not fit in an int, so it and the position are halved together until the total
    // fits. Halving twice gives 6<<28 and 3<<28.
    QTest::newRow("3 beyond 32 bits") << started(3, "下载新版本", 6LL << 30, 3LL << 30) << "正在下载最新版" << true
                                      << false << true << (6 << 28) << (3 << 28) << oldVer;
    // Statuses 4 and 5 show a full bar on a 0 to 100 scale whatever the counters say.
    QTest::newRow("4 downloaded") << started(4, "新版本下载完成", 1000, 1000) << "最新版下载成功" << true << false << true
                                  << 100 << 100 << oldVer;
    QTest::newRow("5 stored") << started(5, "新版本更新完成,检查是否重启") << "最新版更新成功" << true << false << true
                              << 100 << 100 << oldVer;
    // Polling stops and the dialog hides with the bar full, and the label goes back to its idle
    // text.
    QTest::newRow("8 worker restarts") << started(8, "新版本更新完成,立即重启") << "检查更新" << false << true << false
                                       << 100 << 100 << oldVer;
    QTest::newRow("-1 failed") << started(-1, "版本检查异常:Connection refused") << "版本检查异常:Connection refused"
                               << false << true << false << 100 << 0 << oldVer;
    // An unknown status shows the text and the number joined by a colon, and polling stops.
    QTest::newRow("unknown status") << started(42, "odd") << "odd:42" << false << true << false << 100 << 0 << oldVer;
}

void TestCheckUpdate::statusTable()
{
    QFETCH(Snapshot, snapshot);
    QFETCH(QString, label);
    QFETCH(bool, visible);
    QFETCH(bool, loginEnabled);
    QFETCH(bool, timerActive);
    QFETCH(int, barMax);
    QFETCH(int, barValue);
    QFETCH(QString, versionLabel);

    tick(snapshot);

    QCOMPARE(dialog->lbl1->text(), label);
    QCOMPARE(dialog->isVisible(), visible);
    QCOMPARE(login->isEnabled(), loginEnabled);
    QCOMPARE(dialog->tmr1->isActive(), timerActive);
    // Every row keeps the minimum at 0.
    QCOMPARE(dialog->pb1->minimum(), 0);
    QCOMPARE(dialog->pb1->maximum(), barMax);
    QCOMPARE(dialog->pb1->value(), barValue);
    QCOMPARE(this->versionLabel->text(), versionLabel);
}

void TestCheckUpdate::progressScaling_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");

    // The int maximum itself is left unscaled.
    QTest::newRow("fits") << qint64(2147483647) << qint64(7) << 2147483647 << 7;
    // One past the int maximum is halved once, to 2^30.
    QTest::newRow("one past int") << qint64(2147483648) << qint64(2147483648) << 1073741824 << 1073741824;
    // Halved 32 times: 2^62 becomes 2^30 and 2^61 becomes 2^29.
    QTest::newRow("huge") << (qint64(1) << 62) << (qint64(1) << 61) << (1 << 30) << (1 << 29);
    // A zero total gives maximum 1, so the bar still has a range.
    QTest::newRow("zero total") << qint64(0) << qint64(0) << 1 << 0;
    // A negative position is clamped to 0.
    QTest::newRow("negative position") << qint64(10) << qint64(-1) << 10 << 0;
}

void TestCheckUpdate::progressScaling()
{
    QFETCH(qint64, total);
    QFETCH(qint64, done);
    QFETCH(int, maximum);
    QFETCH(int, position);

    const ProgressSteps steps = progressSteps(total, done);
    QCOMPARE(steps.maximum, maximum);
    QCOMPARE(steps.position, position);
}

void TestCheckUpdate::centredOnRoundsHalvesToEven_data()
{
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QPoint>("expected");

    // A 347 x 90 dialog: odd differences put the exact centre on a half.
    QTest::newRow("half down to even") << QRect(100, 100, 400, 300) << QPoint(126, 205);
    // The rounding applies to the absolute coordinate. For example, x = 101 + (400 - 347) / 2 =
    // 127.5 rounds to 128, and y = 100 + 105.5 = 205.5 rounds to 206.
    QTest::newRow("half up to even") << QRect(101, 100, 400, 301) << QPoint(128, 206);
    QTest::newRow("whole") << QRect(0, 0, 347, 90) << QPoint(0, 0);
    QTest::newRow("negative half") << QRect(-101, -11, 400, 91) << QPoint(-74, -10);
    // A dialog larger than the rect gives negative offsets: 10 - 123.5 = -113.5 rounds to -114,
    // and 10 - 20 = -10.
    QTest::newRow("larger dialog") << QRect(10, 10, 100, 50) << QPoint(-114, -10);
}

void TestCheckUpdate::centredOnRoundsHalvesToEven()
{
    QFETCH(QRect, over);
    QFETCH(QPoint, expected);
    QCOMPARE(centredOn(over, QSize(347, 90)), expected);
}

void TestCheckUpdate::downloadSitsOnLoginWindowAndFollowsIt()
{
    tick(started(3, QString(), 100, 10));
    QVERIFY(dialog->isVisible());
    // The first visible tick centres the dialog on the login window.
    QCOMPARE(dialog->frameGeometry().topLeft(), centredOn(login->frameGeometry(), dialog->frameGeometry().size()));

    login->move(300, 200);
    // Waits because the window system applies a move asynchronously.
    QTRY_COMPARE(login->frameGeometry().topLeft(), QPoint(300, 200));
    // The next tick centres the dialog on the login window's new position.
    tick(started(4, QString(), 100, 100));
    QCOMPARE(dialog->frameGeometry().topLeft(), centredOn(login->frameGeometry(), dialog->frameGeometry().size()));
    QVERIFY(!login->isEnabled());
}

void TestCheckUpdate::readyStatusAsksOrTells_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<int>("restarts");

    const QString question = QStringLiteral("《yulTovuna》极速登录器更新完成，是否运行新版登陆器？");
    const QString notice = QStringLiteral("《yulTovuna》极速登录器更新完成！");
    const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    // With OK the worker restarts once, Cancel leaves it running, and status 7 shows only OK
    // before it restarts.
    QTest::newRow("6 OK restarts") << 6 << QMessageBox::Ok << question << okCancel << 1;
    QTest::newRow("6 Cancel keeps running") << 6 << QMessageBox::Cancel << question << okCancel << 0;
    QTest::newRow("7 restarts after notice")
        << 7 << QMessageBox::Ok << notice << QMessageBox::StandardButtons(QMessageBox::Ok) << 1;
}

void TestCheckUpdate::readyStatusAsksOrTells()
{
    QFETCH(int, status);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, text);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(int, restarts);

    // A download tick first makes the dialog visible before the ready status arrives, and
    // seen.dialogVisible depends on that.
    tick(started(3, QString(), 100, 50));
    // Armed before the tick, because the tick blocks inside the box.
    answerNextBox(answer);
    tick(started(status, QStringLiteral("新版本更新完成")));

    QCOMPARE(seen.title, QStringLiteral("提示"));
    // The question and the notice both use the question icon.
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.buttons, buttons);
    QVERIFY(seen.dialogVisible);
    QVERIFY(!seen.loginEnabled);
    QVERIFY(!seen.timerActive);
    QCOMPARE(seen.label, QStringLiteral("最新版更新成功,是否需要运行新版本？"));
    QCOMPARE(dialog->pb1->value(), dialog->pb1->maximum());

    // Whatever the answer, the dialog ends hidden, the login window usable and polling stopped.
    QCOMPARE(this->restarts, restarts);
    QVERIFY(!dialog->isVisible());
    QVERIFY(login->isEnabled());
    QVERIFY(!dialog->tmr1->isActive());
}

void TestCheckUpdate::readyWithoutDownloadIsCentredOnScreen()
{
    QPoint shownAt;
    Tcheckupdate::Hooks hooks = Tcheckupdate::standardHooks();
    hooks.takeSnapshot = [this] { return next; };
    hooks.loginWindow = [this] { return login.get(); };
    hooks.loginVersionLabel = [this] { return versionLabel.get(); };
    // Replaces the real box and records where the dialog stood at the moment it asked.
    hooks.askUser = [&](const QString &, QMessageBox::StandardButtons) {
        shownAt = dialog->frameGeometry().topLeft();
        return QMessageBox::Ok;
    };
    hooks.restartNow = [this] { ++restarts; };
    dialog->setHooks(hooks);

    // No download tick came first, so the dialog was never placed on the login window.
    tick(started(7, QStringLiteral("新版本更新完成,需要立即重启")));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred on the screen with integer division. On a 1920 x 1080 screen this gives ((1920 -
    // 347) / 2, (1080 - 90) / 2) = (786, 495).
    QCOMPARE(shownAt, QPoint((screen.width() - 347) / 2, (screen.height() - 90) / 2));
    QCOMPARE(restarts, 1);
}

void TestCheckUpdate::failedRestartLeavesLoginUsable()
{
    restartThrows = true;
    answerNextBox(QMessageBox::Ok);
    tick(started(6, QStringLiteral("新版本更新完成")));

    // The restart was attempted, and its exception did not escape the tick or leave the login
    // window disabled.
    QCOMPARE(restarts, 1);
    QVERIFY(!dialog->isVisible());
    QVERIFY(login->isEnabled());
    // Stopped for good: a later tick never asks again.
    QVERIFY(!dialog->tmr1->isActive());
}

void TestCheckUpdate::errorInOpenTickKeepsPolling()
{
    Tcheckupdate::Hooks hooks = Tcheckupdate::standardHooks();
    // The snapshot hook throws, so the tick fails before it reads any status.
    hooks.takeSnapshot = []() -> Snapshot { throw std::runtime_error("worker gone"); };
    dialog->setHooks(hooks);

    dialog->tmr1Timer();

    // A failed tick keeps polling, and the dialog is never shown.
    QVERIFY(dialog->tmr1->isActive());
    QVERIFY(!dialog->isVisible());
}

QTEST_MAIN(TestCheckUpdate)
#include "tst_checkupdate.moc"
