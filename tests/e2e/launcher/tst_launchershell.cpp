// The whole start and shutdown in one process: the four windows come up, the login page
// is revealed, closing the login window ends the loop, and the shutdown takes the worker
// and every window down in order.
#include "builtinconfig.h"
#include "checkupdatefrm.h"
#include "clearcachefrm.h"
#include "fixtureserver.h"
#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "launchershell.h"
#include "processpaths.h"
#include "updateself.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

class TestLauncherShell : public QObject
{
    Q_OBJECT
    QTemporaryDir FHome;

    static bool logged(const QString &line)
    {
        QFile file(gLogFile);
        return file.open(QIODevice::ReadOnly) &&
               QString::fromUtf8(file.readAll()).contains(line + QStringLiteral("\r\n"));
    }

private slots:
    void closingTheLoginWindowShutsDownInOrder()
    {
        QVERIFY(FHome.isValid());
        for (const char *name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            qputenv(name, FHome.path().toUtf8());
        // Nothing listens on the update port: the version check fails at once.
        FixtureServer server({QStringLiteral("--platform-port=%1").arg(QUrl(gLoginUrl).port())});
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));

        bool allWindows = false;
        QTimer watch;
        watch.setInterval(100);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!logged(QStringLiteral("timer check login DownloadOk")))
                return;
            watch.stop();
            allWindows = jovloginfrm && checkupdate && jovgamefrm && clearfrm && gUpdateThread;
            jovloginfrm->close();
        });
        watch.start();
        QTimer::singleShot(120000, qApp, [] { QCoreApplication::exit(3); }); // bound, not a wait

        QCOMPARE(runLauncher(1), 0);
        QVERIFY(allWindows);
        QVERIFY(!jovloginfrm && !checkupdate && !jovgamefrm && !clearfrm);
        QVERIFY(!gUpdateThread);
        QVERIFY(gVerUrl.contains(QRegularExpression(QStringLiteral("\\?cldver=\\d+_\\d+$"))));
    }
};

QTEST_MAIN(TestLauncherShell)
#include "tst_launchershell.moc"
