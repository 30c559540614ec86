// The real jovlogin against the demo platform on the ports of the built-in addresses. The update
// server's port is held by the test, so the worker keeps fetching until the test lets it fail.
#include "builtinconfig.h"
#include "fixtureserver.h"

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
    QTemporaryDir FHome;

    QStringList logLines() const
    {
        QFile file(FHome.path() + QStringLiteral("/jovlogin/aa_updateself_yuljov_log.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines << line.mid(20);
        return lines;
    }

    static QString windowGeometry(const QString &title)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$'),
                       QStringLiteral("getwindowgeometry")});
        xdotool.waitForFinished();
        return QString::fromUtf8(xdotool.readAllStandardOutput());
    }

private slots:
    void normalStartWaitsForTheVersionAnswer()
    {
        QVERIFY(FHome.isValid());
        QVERIFY(QDir().mkpath(FHome.path() + QStringLiteral("/Desktop")));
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            env.insert(QString::fromLatin1(name), FHome.path());
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        launcher.setStandardOutputFile(QProcess::nullDevice());
        launcher.start(QStringLiteral(JOVLOGIN_PATH), {});
        QVERIFY(launcher.waitForStarted());

        const QString wait = QStringLiteral("timer check login DownloadOk,wait update ver info!");
        QTRY_VERIFY_WITH_TIMEOUT(logLines().contains(wait), kBoundMs);
        QVERIFY(!held.isEmpty()); // the worker is still waiting for the version page
        QVERIFY(!logLines().contains(QStringLiteral("timer check login DownloadOk")));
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
            logLines().contains(QStringLiteral("timer check login DownloadOk")), kBoundMs);

        const QStringList log = logLines();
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

        launcher.terminate();
        if (!launcher.waitForFinished(10000))
            launcher.kill();
        launcher.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
