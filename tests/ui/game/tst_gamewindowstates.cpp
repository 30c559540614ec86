// The game window under a real window manager, where maximising and minimising happen:
// the first showing's place and what is saved when, and minimising the whole launcher.
#include "gamegeometry.h"
#include "inifile.h"
#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "launchertestenv.h"
#include "processpaths.h"
#include "skin/imagebutton.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

// Upper bound in milliseconds for waits on the window manager; the QTRY macros return as soon as
// their condition holds.
constexpr int kWaitMs = 30000;

// Reads one integer from the "param" section of the launcher's state file. -1 is the default
// passed for a missing key, which the tests use to mean "nothing saved yet".
int savedValue(const QString &key)
{
    return IniFile(gParamFile).readInteger(QStringLiteral("param"), key, -1);
}

// Assembles the saved geometry from gx, gy, gw and gh; with nothing saved it is QRect(-1, -1, -1,
// -1).
QRect savedRect()
{
    return QRect(savedValue(QStringLiteral("gx")), savedValue(QStringLiteral("gy")),
                 savedValue(QStringLiteral("gw")), savedValue(QStringLiteral("gh")));
}

// The place the first showing is expected to choose, computed from the primary screen's full size
// rather than its available area.
QRect screenDefault()
{
    return defaultGameRect(QGuiApplication::primaryScreen()->size());
}

// Asks the X root window for the property a window manager sets once it manages the screen; output
// containing "window id" means it is up. waitForFinished blocks for up to its default 30 s.
bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    xprop.waitForFinished();
    return xprop.readAllStandardOutput().contains("window id");
}

} // namespace

class TestGameWindowStates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void savedOnlyAfterFirstShowingAndWhileNormal();
    void maxAndRestoreSwapTheirButtons();
    void titleDoubleClickByTheMouse();
    void minimiseTakesTheWholeLauncherDown_data();
    void minimiseTakesTheWholeLauncherDown();

private:
    // The window manager child process, started once for all tests and stopped in cleanupTestCase.
    QProcess FWindowManager;
};

void TestGameWindowStates::initTestCase()
{
    // Started with session management disabled. The forms are created only after it runs, so their
    // windows are managed from the start.
    FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY2(FWindowManager.waitForStarted(), "openbox did not start");
    // waitForStarted only means the process was launched; polling the root property waits until
    // the manager has actually taken over the screen.
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRuns(), kWaitMs);
    jovloginfrm = new Tjovloginfrm;
    jovgamefrm = new Tjovgamefrm;
}

void TestGameWindowStates::cleanupTestCase()
{
    // Forms are deleted in reverse order of creation, and before the window manager is terminated.
    delete jovgamefrm;
    delete jovloginfrm;
    FWindowManager.terminate();
    FWindowManager.waitForFinished();
}

void TestGameWindowStates::savedOnlyAfterFirstShowingAndWhileNormal()
{
    // A resize before the first showing must not be saved: the state file still has no width.
    jovgamefrm->resize(800, 500);
    QCOMPARE(savedValue(QStringLiteral("gw")), -1);

    // The first showing places the window from the screen; that move saves nothing yet.
    jovgamefrm->FGameUrl = QStringLiteral("about:blank");
    jovgamefrm->show();
    // Placement happens inside show(), but the geometry may settle later under the window manager,
    // hence the QTRY below.
    QVERIFY(gGameWindowPlaced);
    QTRY_COMPARE(jovgamefrm->geometry(), screenDefault());
    QCOMPARE(savedValue(QStringLiteral("gw")), -1);

    // Once placed, a size change in the normal state is written out together with the current
    // position.
    jovgamefrm->resize(900, 600);
    QTRY_COMPARE(savedRect(), QRect(jovgamefrm->pos(), QSize(900, 600)));
    const QRect normal = jovgamefrm->geometry();

    // While maximised, the saved rectangle must stay the last normal one, so a maximised size is
    // never stored.
    jovgamefrm->smgbtnmaxClick();
    QTRY_COMPARE(jovgamefrm->size(), QGuiApplication::primaryScreen()->availableSize());
    QCOMPARE(savedRect(), normal);

    // Restoring brings the normal size back, and that is saved (again).
    QFile::remove(gParamFile);
    // The file was just removed, so this compare only passes if restoring writes the normal
    // geometry anew.
    jovgamefrm->smgbtnhuifuClick();
    QTRY_COMPARE(savedRect(), normal);

    // "重置窗口": the defaults again, saved because the size changed.
    jovgamefrm->mniNresetwin->trigger();
    // Expects the screen default here, not the normal rectangle kept above.
    QTRY_COMPARE(savedRect(), screenDefault());
}

void TestGameWindowStates::maxAndRestoreSwapTheirButtons()
{
    jovgamefrm->smgbtnmaxClick();
    jovgamefrm->smgbtnmaxClick(); // already maximised: the buttons still swap
    // After two maximise clicks the window is still maximised with the restore button shown, so
    // the second click did not toggle back.
    QTRY_VERIFY(jovgamefrm->isMaximized());
    QVERIFY(!jovgamefrm->isMaxButtonVisible());
    QVERIFY(jovgamefrm->isRestoreButtonVisible());
    jovgamefrm->smgbtnhuifuClick();
    QTRY_VERIFY(!jovgamefrm->isMaximized());
    QVERIFY(jovgamefrm->isMaxButtonVisible());
    QVERIFY(!jovgamefrm->isRestoreButtonVisible());
    // The system's own maximise leaves the buttons alone.
    jovgamefrm->setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(jovgamefrm->isMaximized());
    // setWindowState bypasses the button slots, so the maximise button stays visible even while
    // the window is maximised.
    QVERIFY(jovgamefrm->isMaxButtonVisible());
    jovgamefrm->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!jovgamefrm->isMaximized());
}

// Real clicks through the X server: a press on the title bar must not hand the pointer to the
// window manager before the second click has arrived.
void TestGameWindowStates::titleDoubleClickByTheMouse()
{
    // Installed on the whole application for this test only, and removed at its end so later tests
    // run without it.
    qApp->installEventFilter(jovgamefrm);
    jovgamefrm->show();
    QVERIFY(QTest::qWaitForWindowExposed(jovgamefrm));
    const auto doubleClick = [] {
        // The native window's place: the widget's may lag behind a maximise.
        const QPoint at = jovgamefrm->windowHandle()->geometry().topLeft() +
                          gTitleDblClickRect.topLeft() + QPoint(60, 8);
        // Moves the pointer to a point inside the title double-click zone, in screen coordinates,
        // and sends two left clicks 60 ms apart through the X server by an external tool.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(at.x()),
                           QString::number(at.y()), QStringLiteral("click"),
                           QStringLiteral("--repeat"), QStringLiteral("2"),
                           QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    };
    doubleClick();
    // Maximising happens asynchronously under the window manager, so both the state and the native
    // geometry are polled.
    QTRY_VERIFY(jovgamefrm->isMaximized());
    QVERIFY(jovgamefrm->isRestoreButtonVisible());
    // The available geometry is the screen minus any areas the desktop reserves, which is what a
    // managed maximise fills.
    QTRY_COMPARE(jovgamefrm->windowHandle()->geometry(),
                 QGuiApplication::primaryScreen()->availableGeometry());
    doubleClick();
    QTRY_VERIFY(!jovgamefrm->isMaximized());
    QVERIFY(jovgamefrm->isMaxButtonVisible());
    qApp->removeEventFilter(jovgamefrm);
}

void TestGameWindowStates::minimiseTakesTheWholeLauncherDown_data()
{
    // Each row runs the test once: false clicks the form's own minimise button, true requests the
    // minimised state directly from the platform.
    QTest::addColumn<bool>("bySystem");
    QTest::newRow("minimise button") << false;
    QTest::newRow("system's minimise") << true;
}

void TestGameWindowStates::minimiseTakesTheWholeLauncherDown()
{
    QFETCH(bool, bySystem);
    jovloginfrm->show();
    jovgamefrm->show();
    QVERIFY(QTest::qWaitForWindowExposed(jovloginfrm));
    QVERIFY(QTest::qWaitForWindowExposed(jovgamefrm));
    if (bySystem)
        jovgamefrm->setWindowState(Qt::WindowMinimized);
    else
        jovgamefrm->smgbtnmin->click();
    QTRY_VERIFY(jovgamefrm->isMinimized());
    // The login form is never minimised directly here, so this checks that minimising the game
    // window takes it along, by either route.
    QTRY_VERIFY(jovloginfrm->isMinimized());
    // Both windows are restored so the next data row starts from shown, unminimised windows.
    jovloginfrm->showNormal();
    jovgamefrm->showNormal();
    QTRY_VERIFY(!jovgamefrm->isMinimized());
}

int main(int argc, char **argv)
{
    // Runs before QApplication is constructed, so the application starts with the temporary HOME
    // and XDG folders already set.
    prepareLauncherTestEnvironment();
    // Set before the application object exists, as Qt requires for this attribute; it lets OpenGL
    // contexts be shared across windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestGameWindowStates test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gamewindowstates.moc"
