// The clearing script as text for each choice of caches on both platforms, one real run of
// it in a throw-away home folder, and the saved-geometry defaults of the SIZE word.
#include "clearscript.h"
#include "clearscriptrun.h"
#include "savedgamegeometry.h"

#include "processpaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestClearScript : public QObject {
    Q_OBJECT

private slots:
    void batchLines_data();
    void batchLines();
    void shellLines_data();
    void shellLines();
    void realRunDeletesOnlyFlashSharedObjects();
    void savedGeometry_data();
    void savedGeometry();
};

namespace {

// Fills a plan field by field so each row sets exactly the choices and paths under test.
ClearScriptPlan plan(bool browser, bool flash, const QString &drive, const QString &flashRoot,
                     const QString &script)
{
    ClearScriptPlan p;
    p.clearBrowser = browser;
    p.clearFlash = flash;
    p.drive = drive;
    p.flashRoot = flashRoot;
    p.script = script;
    return p;
}

// Creates the parent folders, then a one-byte file. QVERIFY here returns only from this helper.
void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

void TestClearScript::batchLines_data()
{
    QTest::addColumn<bool>("browser");
    QTest::addColumn<bool>("flash");
    QTest::addColumn<QString>("flashRoot");
    QTest::addColumn<QString>("expected");

    // The Flash root used by the batch rows. It contains spaces, so every path in a command must
    // stay quoted.
    const QString home = QStringLiteral("C:\\Documents and Settings\\p");
    const QString ie = QStringLiteral("cd /d \"C:\"\r\nRunDll32.exe InetCpl.cpl,ClearMyTracksByProcess 8 \r\n");
    const QString sol = QStringLiteral("cd /d \"C:\\Documents and Settings\\p\"\r\n"
                                       "del \"C:\\Documents and Settings\\p\\*.sol\" /s \r\n");
    // Every script ends by deleting itself, even when no cache is chosen.
    const QString self = QStringLiteral("del /q \"C:\\Temp\\aa_7_9_oxbow_clear_cache.bat\"\r\n");
    QTest::newRow("neither: deletes itself") << false << false << home << self;
    QTest::newRow("browser") << true << false << home << ie + self;
    QTest::newRow("flash") << false << true << home << sol + self;
    QTest::newRow("both: five lines") << true << true << home << ie + sol + self;
    // Percent signs are doubled so cmd does not expand them as variables inside the script.
    QTest::newRow("percent doubled") << false << true << QStringLiteral("C:\\100%\\%USERNAME%")
                                     << QStringLiteral("cd /d \"C:\\100%%\\%%USERNAME%%\"\r\n"
                                                       "del \"C:\\100%%\\%%USERNAME%%\\*.sol\" /s \r\n") + self;
}

void TestClearScript::batchLines()
{
    QFETCH(bool, browser);
    QFETCH(bool, flash);
    QFETCH(QString, flashRoot);
    QFETCH(QString, expected);

    const QString script = QStringLiteral("C:\\Temp\\aa_7_9_oxbow_clear_cache.bat");
    QCOMPARE(batchClearScript(plan(browser, flash, QStringLiteral("C:"), flashRoot, script)), expected);
}

void TestClearScript::shellLines_data()
{
    QTest::addColumn<bool>("browser");
    QTest::addColumn<bool>("flash");
    QTest::addColumn<QString>("flashRoot");
    QTest::addColumn<QString>("expected");

    const QString root = QStringLiteral("/home/p/.macromedia/Flash_Player");
    const QString head = QStringLiteral("#!/bin/sh\n");
    // Each Flash folder is guarded by a directory test, so a missing folder makes its line succeed
    // without running find.
    const QString sol =
        QStringLiteral("[ ! -d '/home/p/.macromedia/Flash_Player/#SharedObjects' ] || "
                       "find '/home/p/.macromedia/Flash_Player/#SharedObjects' -type f -name '*.sol' -exec rm -f -- {} +\n"
                       "[ ! -d '/home/p/.macromedia/Flash_Player/macromedia.com/support/flashplayer/sys' ] || "
                       "find '/home/p/.macromedia/Flash_Player/macromedia.com/support/flashplayer/sys' -type f -name '*.sol' -exec rm -f -- {} +\n");
    const QString self = QStringLiteral("rm -f -- '/tmp/p/aa_7_9_oxbow_clear_cache.sh'\n");
    QTest::newRow("neither: deletes itself") << false << false << root << head + self;
    // The shell script gets no browser line at all, so this row matches the row with neither
    // choice.
    QTest::newRow("browser: the launcher clears it") << true << false << root << head + self;
    QTest::newRow("flash") << false << true << root << head + sol + self;
    QTest::newRow("both") << true << true << root << head + sol + self;
    // A single quote ends the quoted word, adds an escaped quote and reopens it. $(x) stays
    // literal inside single quotes.
    QTest::newRow("quote in the path stays one word")
        << false << true << QStringLiteral("/home/o'b $(x)")
        << head +
               QStringLiteral("[ ! -d '/home/o'\\''b $(x)/#SharedObjects' ] || "
                              "find '/home/o'\\''b $(x)/#SharedObjects' -type f -name '*.sol' -exec rm -f -- {} +\n"
                              "[ ! -d '/home/o'\\''b $(x)/macromedia.com/support/flashplayer/sys' ] || "
                              "find '/home/o'\\''b $(x)/macromedia.com/support/flashplayer/sys' -type f -name '*.sol' -exec rm -f -- {} +\n") +
               self;
}

void TestClearScript::shellLines()
{
    QFETCH(bool, browser);
    QFETCH(bool, flash);
    QFETCH(QString, flashRoot);
    QFETCH(QString, expected);

    const QString script = QStringLiteral("/tmp/p/aa_7_9_oxbow_clear_cache.sh");
    QCOMPARE(shellClearScript(plan(browser, flash, QStringLiteral("/"), flashRoot, script)), expected);
}

void TestClearScript::realRunDeletesOnlyFlashSharedObjects()
{
    QTemporaryDir home;
    // HOME points at the temporary folder, and XDG_CACHE_HOME is removed so no path comes from the
    // real environment.
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CACHE_HOME");

    const QString flash = home.filePath(QStringLiteral(".macromedia/Flash_Player"));
    // Only .sol files under the two Flash folders are expected to go, at any depth.
    const QStringList cleared{flash + QStringLiteral("/#SharedObjects/ABCD/example.com/game.swf/save.sol"),
                              flash + QStringLiteral("/macromedia.com/support/flashplayer/sys/settings.sol")};
    // These must survive: a non-.sol file inside a Flash folder, a .sol directly under the Flash
    // root, .sol files outside it, and the file reached through the link.
    const QStringList kept{flash + QStringLiteral("/#SharedObjects/ABCD/example.com/notes.txt"),
                           flash + QStringLiteral("/stray.sol"),
                           home.filePath(QStringLiteral("Documents/other-program.sol")),
                           home.filePath(QStringLiteral("elsewhere/linked.sol"))};
    for (const QString &path : cleared + kept)
        writeFile(path);
    // A link inside a Flash folder must not lead the deletion out of it.
    QVERIFY(QFile::link(home.filePath(QStringLiteral("elsewhere")), flash + QStringLiteral("/#SharedObjects/link")));

    const ClearScriptPlan plan = clearScriptPlan(true, true);
    // The script lives in the user's temporary folder and keeps the fixed name suffix.
    QVERIFY(plan.script.startsWith(userTempDir()));
    QVERIFY(plan.script.endsWith(QLatin1String("_oxbow_clear_cache.sh")));
    writeClearScript(plan);
    // Starts the script without waiting for it, so the check below polls for its self-deletion.
    startClearScript(plan);

    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(plan.script), 30000); // it deletes itself last
    for (const QString &path : cleared)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    for (const QString &path : kept)
        QVERIFY2(QFile::exists(path), qPrintable(path));
}

void TestClearScript::savedGeometry_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("param"); // the file's text
    QTest::addColumn<QRect>("expected");

    // x takes half the spare width and y a quarter of the spare height: (1920 - 1030) / 2 = 445,
    // and (1080 - 590) / 4 = 122.5, which rounds to the even 122.
    QTest::newRow("1920x1080 no keys") << QSize(1920, 1080) << QString() << QRect(445, 122, 1030, 590);
    QTest::newRow("halves down to even") << QSize(1367, 768) << QString() << QRect(168, 44, 1030, 590);
    // 169.5 rounds to 170 and 45.5 rounds to 46, each to the even neighbour.
    QTest::newRow("halves up to even") << QSize(1369, 772) << QString() << QRect(170, 46, 1030, 590);
    // A screen smaller than the default gives negative offsets, -3 and -2.5 rounded to -2.
    QTest::newRow("smaller than the default") << QSize(1024, 580) << QString() << QRect(-3, -2, 1030, 590);
    QTest::newRow("saved keys win") << QSize(1920, 1080)
                                    << QStringLiteral("[param]\r\ngx=-20\r\ngy=5000\r\ngw=800\r\ngh=600\r\n")
                                    << QRect(-20, 5000, 800, 600);
    QTest::newRow("missing and bad keys default") << QSize(1920, 1080)
                                                  << QStringLiteral("[setup]\r\ngx=1\r\n[param]\r\ngw=900\r\ngh=abc\r\n")
                                                  << QRect(445, 122, 900, 590);
}

void TestClearScript::savedGeometry()
{
    QFETCH(QSize, screen);
    QFETCH(QString, param);
    QFETCH(QRect, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("param.ini"));
    // An empty text writes no file, so the missing-file case yields the defaults.
    if (!param.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(param.toUtf8());
    }
    QCOMPARE(savedGameGeometry(path, screen), expected);
}

QTEST_GUILESS_MAIN(TestClearScript)
#include "tst_clearscript.moc"
