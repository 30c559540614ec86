// The real jovlogin against the demo platform on the ports of the built-in addresses. The update
// server's port is held by the test, so the worker keeps fetching until the test lets it fail.
#include "builtinconfig.h"
#include "fixtureserver.h"
#include "launcherprocess.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace
{
constexpr int kBoundMs = 90000;
}

class TestLauncher : public QObject
{
    Q_OBJECT
    LauncherHome FHome;

    static QString windowGeometry(const QString &title)
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        QLatin1Char('^') + title + QLatin1Char('$'), QStringLiteral("getwindowgeometry")});
    }

private slots:
    void normalStartWaitsForTheVersionAnswer()
    {
        QVERIFY(FHome.isValid());
        FixtureServer server({QStringLiteral("--platform-port=%1").arg(QUrl(gLoginUrl).port())});
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        QTcpServer versionHost;
        QVERIFY(versionHost.listen(QHostAddress::LocalHost, quint16(QUrl(gVersionPageUrl).port())));
        QList<QTcpSocket *> held;
        connect(&versionHost, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = versionHost.nextPendingConnection())
                held << s;
        });

        QProcess launcher;
        FHome.start(launcher);
        QVERIFY(launcher.waitForStarted());

        const QString wait = QStringLiteral("timer check login DownloadOk,wait update ver info!");
        QTRY_VERIFY_WITH_TIMEOUT(FHome.logLines().contains(wait), kBoundMs);
        QVERIFY(!held.isEmpty()); // the worker is still waiting for the version page
        QVERIFY(!FHome.logLines().contains(QStringLiteral("timer check login DownloadOk")));
        QTRY_VERIFY_WITH_TIMEOUT(
            windowGeometry(QStringLiteral("jovloginfrm")).contains(QStringLiteral("761x510")),
            kBoundMs);
        QVERIFY(windowGeometry(QStringLiteral("jovloginfrm"))
                    .contains(QStringLiteral("Position: 580,285")));

        // Refused from now on, so the client's retry of the broken request fails at once.
        versionHost.close();
        for (QTcpSocket *s : held)
            s->abort();
        QTRY_VERIFY_WITH_TIMEOUT(
            FHome.logLines().contains(QStringLiteral("timer check login DownloadOk")), kBoundMs);

        const QStringList log = FHome.logLines();
        QCOMPARE(log.value(0), QString(54, QLatin1Char('=')));
        QVERIFY(log.value(1).startsWith(QStringLiteral("initloaclparam(")));
        QCOMPARE(log.count(wait), 1);
        qsizetype at = -1;
        for (const QString &line :
             {QStringLiteral("login DownloadBegin"), QStringLiteral("login DownloadOk[4,0]"), wait,
              QStringLiteral("timer check login DownloadOk")}) {
            at = log.indexOf(line, at + 1);
            QVERIFY2(at >= 0,
                     qPrintable(line + QStringLiteral(" missing in order:\n") + log.join('\n')));
        }
        QVERIFY(
            QFile::exists(FHome.path() + QStringLiteral("/Desktop/yulTovuna极速登录器.desktop")));

        // F9 from anywhere hides the launcher and brings it back.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F9")});
        QTRY_VERIFY_WITH_TIMEOUT(windowGeometry(QStringLiteral("jovloginfrm")).isEmpty(), kBoundMs);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F9")});
        QTRY_VERIFY_WITH_TIMEOUT(!windowGeometry(QStringLiteral("jovloginfrm")).isEmpty(),
                                 kBoundMs);

        // The system's request to end it takes the launcher through its orderly shutdown.
        launcher.terminate();
        QVERIFY(launcher.waitForFinished(kBoundMs));
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
