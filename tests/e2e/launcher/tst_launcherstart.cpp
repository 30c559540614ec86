// The start sequence before its windows: the update-mode gate (modes other than 1 and 2
// load the update state, show nothing, create no worker and go straight to the shutdown
// steps) and a temporary directory that is not safe to use.
#include "builtinconfig.h"
#include "jovloginfrm.h"
#include "launchershell.h"
#include "processpaths.h"
#include "updateself.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// Runs the start sequence inside this process with HOME and the cache and config homes all pointed
// at one temporary folder. The log, the temporary name and the update state therefore land there,
// and every data row shares them.
class TestLauncherStart : public QObject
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

    // Rows 1 and 2 only check the gate's answer, because going on would open the launcher's
    // windows. Rows 0, 3 and -1 run the whole gated start.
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
        QCOMPARE(updateModeRunsLauncher(mode), runs);
        if (runs)
            return;

        QCOMPARE(runLauncher(mode), 0);

        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QVERIFY(!jovloginfrm);
        QVERIFY(!gUpdateThread);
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
        // The first 20 characters of a line are its time stamp, since "yyyy-MM-dd hh:mm:ss " is 20
        // long. The rest is the 54-character separator, then an initloaclparam(0) line even for
        // rows 3 and -1.
        QCOMPARE(lines.at(0).mid(20), QString(54, QLatin1Char('=')));
        QVERIFY(lines.at(1).mid(20).startsWith(QStringLiteral("initloaclparam(0):")));
        // The next gated row writes to the same log, so removing it keeps the count of two lines
        // true for that row.
        QVERIFY(QFile::remove(gLogFile));
    }

    // Another user could plant state there: the start stops with the reason, before any
    // log line is written.
    void unsafeTemporaryDirectoryStopsTheStart()
    {
        const QString dir = FHome.path() + QStringLiteral("/jovlogin");
        QVERIFY(QDir().mkpath(dir));
        // In Qt's permission flags each hex digit 7 sets read, write and execute, here for owner,
        // user, group and other alike, so the folder becomes writable by everyone.
        QVERIFY(QFile::setPermissions(dir, QFile::Permissions(0x7777)));
        QFile::remove(dir + QStringLiteral("/aa_updateself_yuljov_log.txt"));
        QString shown;
        // The timer is queued before runLauncher blocks in the message box's loop, so it fires
        // while the box is the active modal widget. It copies the text and accepts the box, which
        // lets runLauncher return.
        QTimer::singleShot(0, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });

        QCOMPARE(runLauncher(1), 1);

        QVERIFY2(shown.contains(QStringLiteral("can be written by other users")), qPrintable(shown));
        QVERIFY(!QFile::exists(dir + QStringLiteral("/aa_updateself_yuljov_log.txt")));
        QVERIFY(!gUpdateThread && !jovloginfrm);
        // Puts owner-only access back on the folder, so no later run in this home finds it unsafe.
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
};

QTEST_MAIN(TestLauncherStart)
#include "tst_launcherstart.moc"
