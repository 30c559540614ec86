// The update-mode gate of the start sequence: modes other than 1 and 2 load the update
// state, show nothing, create no worker and go straight to the shutdown steps.
#include "builtinconfig.h"
#include "jovloginfrm.h"
#include "launchershell.h"
#include "processpaths.h"
#include "updateself.h"

#include <QApplication>
#include <QtTest>

// Runs the gate inside this process with HOME and the cache and config homes in one temporary
// folder, which all data rows share.
class TestUpdateModeGate : public QObject
{
    Q_OBJECT
    QTemporaryDir FHome;

private slots:
    void initTestCase()
    {
        QVERIFY(FHome.isValid());
        for (const char *name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, FHome.path().toUtf8());
    }

    void gate_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("runs");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("3") << 3 << false;
        QTest::newRow("-1") << -1 << false;
    }
    void gate()
    {
        QFETCH(int, mode);
        QFETCH(bool, runs);
        // Modes 1 and 2 stop after the gate's answer, since going on would start the windowed
        // launcher.
        QCOMPARE(updateModeRunsLauncher(mode), runs);
        if (runs)
            return;

        QCOMPARE(runLauncher(mode), 0);

        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QVERIFY(!jovloginfrm);
        QVERIFY(!gUpdateThread);
        // The log path, a temporary name made of aa_, the process id and a .oxbow.tmp ending, and
        // a version URL with an empty cldver value are all set, even though no window or worker is
        // made.
        QCOMPARE(gLogFile, gTempDir + QStringLiteral("aa_updateself_yuljov_log.txt"));
        QVERIFY(gTmpFile.startsWith(
            gTempDir + QStringLiteral("aa_%1_").arg(QCoreApplication::applicationPid())));
        QVERIFY(gTmpFile.endsWith(QStringLiteral(".oxbow.tmp")));
        QCOMPARE(gVerUrl, gVersionPageUrl + QStringLiteral("?cldver="));

        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).mid(20), QString(54, QLatin1Char('=')));
        QVERIFY(lines.at(1).mid(20).startsWith(QStringLiteral("initloaclparam(0):")));
        // Each gated row must start from an empty log for the two-line count to hold, and rows 0,
        // 3 and -1 all write the same file.
        QVERIFY(QFile::remove(gLogFile));
    }
};

QTEST_MAIN(TestUpdateModeGate)
#include "tst_updatemodegate.moc"
