// The real jovlogin on the demo platform: a zone clicked on the platform's page opens the game
// window with the zone's page, its caption turns into the server's name, and the game page's
// link back to the platform brings the login window back.
#include "builtinconfig.h"
#include "fixtureserver.h"
#include "launcherprocess.h"
#include "updateself.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

constexpr int kBoundMs = 90000;

void clickAt(const QPoint &screenPoint)
{
    xdotool({QStringLiteral("mousemove"), QString::number(screenPoint.x()),
             QString::number(screenPoint.y()), QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

class TestHandoff : public QObject {
    Q_OBJECT

private slots:
    void zoneToGameAndBack();

private:
    QString screenshot(const QString &window, const QString &name) const;

    LauncherHome FHome;
};

// A picture for a person to look at, kept beside the build, not committed.
QString TestHandoff::screenshot(const QString &window, const QString &name) const
{
    const QString dir = QStringLiteral(TEST_BINARY_DIR "/artifacts/handoff");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
    return path;
}

void TestHandoff::zoneToGameAndBack()
{
    QVERIFY(FHome.isValid());
    FixtureServer server({QStringLiteral("--platform-port=%1").arg(QUrl(gLoginUrl).port())});
    QVERIFY2(server.isReady(), qPrintable(server.errorText()));
    const QString infoFormat = server.url(QStringLiteral("game"), QStringLiteral("/serverinfo?zone=%s"));

    // The version host names a newer build that cannot be fetched, and the server-information
    // format with it; the failed download leaves the launcher running as it is.
    QTcpServer versionHost;
    QVERIFY(versionHost.listen(QHostAddress::LocalHost, quint16(QUrl(gVersionPageUrl).port())));
    const QByteArray page = "1.0.9.0|00000000|0|http://127.0.0.1:1/none.bin|AAAA|" +
                            infoFormat.toUtf8() + "\r\n";
    connect(&versionHost, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = versionHost.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket, page] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                              QByteArray::number(page.size()) + "\r\n\r\n" + page);
                socket->disconnectFromHost();
            });
        }
    });

    QProcess launcher;
    FHome.start(launcher);
    QVERIFY(launcher.waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(FHome.logLines().contains(QStringLiteral("timer check login DownloadOk")), kBoundMs);
    const QString login = findWindow(QStringLiteral("^jovloginfrm$"));
    QVERIFY(!login.isEmpty());

    // Zone 12 on the platform's page; the page may still be painting, so click until the
    // login window gives way. The server's answer waits until the zone caption is seen.
    server.setScenario(QStringLiteral("hold"));
    const QPoint zone12 = windowRect(login).topLeft() + QPoint(655, 238);
    QTRY_VERIFY_WITH_TIMEOUT((clickAt(zone12), findWindow(QStringLiteral("^jovloginfrm$")).isEmpty()), kBoundMs);
    const QString boot = server.url(QStringLiteral("game"), QStringLiteral("/oxbow_gameboot.php?zoneid=12&sid=guest"));
    QVERIFY(FHome.logLines().contains(QStringLiteral("login stop jumpurl:") + boot));

    QString game;
    QTRY_VERIFY_WITH_TIMEOUT(!(game = findWindow(QStringLiteral("^yulTovuna\\[12区\\]$"))).isEmpty(), kBoundMs);
    // No place saved yet: the defaults for the screen.
    QCOMPARE(windowRect(game), QRect(128, 50, 1664, 880));
    QTRY_VERIFY_WITH_TIMEOUT(server.hits().contains(QStringLiteral("game GET /oxbow_gameboot.php?zoneid=12&sid=guest")), kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(server.hits().contains(QStringLiteral("game GET /loaded")), kBoundMs);

    server.setScenario(QStringLiteral("initial"));
    QTRY_COMPARE_WITH_TIMEOUT(findWindow(QStringLiteral("^yulTovuna 双线12服$")), game, kBoundMs);
    screenshot(game, QStringLiteral("game_window.png"));

    // The game page's link back to the platform returns the player to the login window.
    clickAt(windowRect(game).topLeft() + QPoint(3 + 40, 23 + 340));
    QTRY_VERIFY_WITH_TIMEOUT(FHome.logLines().contains(QStringLiteral("game stop jumpurl:") + gLoginUrl), kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(!findWindow(QStringLiteral("^jovloginfrm$")).isEmpty(), kBoundMs);
    QVERIFY(findWindow(QStringLiteral("^yulTovuna 双线12服$")).isEmpty());

    launcher.terminate();
    if (!launcher.waitForFinished(10000))
        launcher.kill();
    launcher.waitForFinished();
}

QTEST_GUILESS_MAIN(TestHandoff)
#include "tst_handoff.moc"
