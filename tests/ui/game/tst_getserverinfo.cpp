// The server-name lookup: its address, and its reading of the demo platform's replies as
// they reach the game window's captions and the application's title.
#include "applicationtitle.h"
#include "fixtureserver.h"
#include "gametitlebar.h"
#include "getserverinfo.h"
#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "launchertestenv.h"
#include "updateself.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

// Upper bound in milliseconds for a lookup thread or a connection to finish.
constexpr int kWaitMs = 30000;
// Captions and title set before each test. A lookup that should change nothing must leave exactly
// this text in place.
const QString kBefore = QStringLiteral("yulTovuna[区]");

// The page format is shared with the update thread, so it is written under that thread's state
// mutex.
void setPageFormat(const QString &format)
{
    QMutexLocker lock(&TThreadUpdateSelf::stateMutex());
    gPageServerInfoFmt = format;
}

// Runs one lookup for `zone` to its end, with its result delivered.
void runLookup(const QString &zone)
{
    // The zone is set before the lookup object is constructed; newerLookupWins relies on a lookup
    // keeping the zone it was created under.
    gZoneId = zone;
    auto *lookup = new TGetServerInfo;
    // The spy is attached before start(), so a fast finish is not missed.
    QSignalSpy finished(lookup, &QThread::finished);
    lookup->start();
    QVERIFY(finished.wait(kWaitMs));
    // Runs pending events, so a result posted back from the thread is delivered before the caller
    // checks the captions.
    QCoreApplication::processEvents();
    // The thread has already finished, so it can be deleted here.
    delete lookup;
}

QString caption()
{
    return jovgamefrm->windowTitle();
}

} // namespace

class TestGetServerInfo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void address_data();
    void address();
    void replyText_data();
    void replyText();
    void reply_data();
    void reply();
    void blankPageFormatKeepsTheBuiltInOne();
    void newerLookupWins();
    void quittingEndsAWaitingLookup();

private:
    QString serverInfoFormat() const;

    // Serves the canned scenario replies; created in initTestCase and deleted in cleanupTestCase.
    FixtureServer *FServer = nullptr;
};

QString TestGetServerInfo::serverInfoFormat() const
{
    // An address on the fixture's game host, with a literal %s left in place for the zone.
    return FServer->url(QStringLiteral("game"), QStringLiteral("/serverinfo?zone=%s"));
}

void TestGetServerInfo::initTestCase()
{
    FServer = new FixtureServer({});
    QVERIFY2(FServer->isReady(), qPrintable(FServer->errorText()));
    jovgamefrm = new Tjovgamefrm;
}

void TestGetServerInfo::cleanupTestCase()
{
    delete jovgamefrm;
    delete FServer;
}

void TestGetServerInfo::init()
{
    // init runs before every test function and every data row, so each reply row starts from
    // kBefore in all places the name reaches.
    jovgamefrm->setCaptions(kBefore);
    setApplicationTitle(kBefore);
}

void TestGetServerInfo::address_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("url"); // empty: no request is made
    QTest::newRow("one %s") << "http://127.0.0.1:1/si?zone=%s" << "12"
                            << "http://127.0.0.1:1/si?zone=12";
    QTest::newRow("https") << "https://example.test/%s.xml" << "7" << "https://example.test/7.xml";
    QTest::newRow("%% is a percent sign") << "http://h.test/a%%20b?z=%s" << "3"
                                          << "http://h.test/a%20b?z=3";
    QTest::newRow("no %s: as it is") << "http://h.test/fixed" << "3" << "http://h.test/fixed";
    QTest::newRow("empty zone") << "http://h.test/?z=%s" << "" << "http://h.test/?z=";
    // The rows with an empty url expect an invalid QUrl. Only a single plain %s, with %% as an
    // escaped percent sign, is accepted, and only http or https with a host; a format without %s
    // is used unchanged.
    QTest::newRow("%d") << "http://h.test/?z=%d" << "3" << "";
    QTest::newRow("width") << "http://h.test/?z=%5s" << "3" << "";
    QTest::newRow("second %s") << "http://h.test/%s?z=%s" << "3" << "";
    QTest::newRow("lone % at the end") << "http://h.test/?z=%s%" << "3" << "";
    QTest::newRow("empty format") << "" << "3" << "";
    QTest::newRow("not web") << "file:///etc/%s" << "passwd" << "";
    QTest::newRow("no host") << "http:///%s" << "3" << "";
}

void TestGetServerInfo::address()
{
    QFETCH(QString, format);
    QFETCH(QString, zone);
    QFETCH(QString, url);
    // FullyEncoded keeps the %20 from the %% row exactly as written in the expected string.
    QCOMPARE(serverInfoUrl(format, zone).toString(QUrl::FullyEncoded), url);
}

// What the demo platform does not send.
void TestGetServerInfo::replyText_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("name");
    QTest::newRow("root itself is not examined") << QByteArray("<code>1</code>") << "";
    QTest::newRow("blanks around the code") << QByteArray("<r><code> 1\n</code><server_name>n</server_name></r>") << "n";
    QTest::newRow("hexadecimal code") << QByteArray("<r><code>0x1</code><server_name>n</server_name></r>") << "";
    QTest::newRow("name before code") << QByteArray("<r><server_name>n</server_name><x><code>1</code></x></r>") << "n";
    QTest::newRow("not well-formed") << QByteArray("<r><code>1</code><server_name>n</server_name>") << "";
    QTest::newRow("external entity is never fetched")
        << QByteArray("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                      "<r><code>1</code><server_name>&x;</server_name></r>")
        << "";
}

void TestGetServerInfo::replyText()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, name);
    // Zone 7 is passed for every row, so none of them can succeed by a code equal to the zone.
    QCOMPARE(serverNameFromReply(reply, QStringLiteral("7")), name);
}

void TestGetServerInfo::reply_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("name"); // empty: the captions stay
    const QString name = QStringLiteral("yulTovuna 双线123服");
    // Each scenario names a canned reply that the fixture server sends for the lookup's request.
    QTest::newRow("code 1") << "initial" << "123" << name;
    QTest::newRow("code equal to the zone") << "zonecode" << "123" << name;
    QTest::newRow("code 0") << "code0" << "123" << "";
    QTest::newRow("nested deeper, first code wins") << "nested" << "123" << name;
    QTest::newRow("upper-case element names") << "uppercase" << "123" << name;
    QTest::newRow("empty server_name") << "emptyname" << "123" << "";
    QTest::newRow("not XML") << "notxml" << "123" << "";
    // With an empty zone, the name built from the code-1 reply contains no number; compare the
    // zone-123 row above.
    QTest::newRow("zone not a number, code 1") << "initial" << "" << "yulTovuna 双线服";
    // When the zone is not a number, a code equal to it does not count as success.
    QTest::newRow("zone not a number, code the zone") << "zonecode" << "x" << "";
}

void TestGetServerInfo::reply()
{
    QFETCH(QString, scenario);
    QFETCH(QString, zone);
    QFETCH(QString, name);
    FServer->setScenario(scenario);
    setPageFormat(serverInfoFormat());
    runLookup(zone);
    // An empty name in the row means the lookup must leave the text that init set untouched.
    const QString expected = name.isEmpty() ? kBefore : name;
    QCOMPARE(caption(), expected);
    // The name must reach all four places: the window title, the custom title bar, the application
    // title and the icon text.
    QCOMPARE(jovgamefrm->stlbr1->caption(), expected);
    QCOMPARE(gApplicationTitle, expected);
    QCOMPARE(jovgamefrm->windowIconText(), expected);
    // The version page's format stays for the rest of the run.
    QMutexLocker lock(&TThreadUpdateSelf::stateMutex());
    // Read under the same mutex the update thread writes it under.
    QCOMPARE(gServerInfoUrlFmt, serverInfoFormat());
}

void TestGetServerInfo::blankPageFormatKeepsTheBuiltInOne()
{
    FServer->setScenario(QStringLiteral("initial"));
    {
        QMutexLocker lock(&TThreadUpdateSelf::stateMutex());
        // Seeds the built-in format with the fixture address, under the mutex.
        gServerInfoUrlFmt = serverInfoFormat();
    }
    // A format made only of whitespace counts as blank, so the lookup falls back to the format
    // seeded above and leaves it unchanged.
    setPageFormat(QStringLiteral(" \t\r\n"));
    runLookup(QStringLiteral("5"));
    // Zone 5 was requested through the seeded format, so the name carries that number.
    QCOMPARE(caption(), QStringLiteral("yulTovuna 双线5服"));
    QMutexLocker lock(&TThreadUpdateSelf::stateMutex());
    QCOMPARE(gServerInfoUrlFmt, serverInfoFormat());
}

void TestGetServerInfo::newerLookupWins()
{
    FServer->setScenario(QStringLiteral("initial"));
    setPageFormat(serverInfoFormat());
    gZoneId = QStringLiteral("1");
    // Constructed while the zone is 1, but started only after the zone-2 lookup has delivered its
    // name.
    auto *older = new TGetServerInfo;
    runLookup(QStringLiteral("2"));
    QCOMPARE(caption(), QStringLiteral("yulTovuna 双线2服"));
    // The earlier hand-off's answer arrives late: the current zone keeps its name.
    QSignalSpy finished(older, &QThread::finished);
    older->start();
    QVERIFY(finished.wait(kWaitMs));
    QCoreApplication::processEvents();
    // The late zone-1 answer is dropped, not shown.
    QCOMPARE(caption(), QStringLiteral("yulTovuna 双线2服"));
    delete older;
}

void TestGetServerInfo::quittingEndsAWaitingLookup()
{
    QTcpServer silent; // accepts and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // arg fills in only the port; %s stays in place for the zone.
    setPageFormat(QStringLiteral("http://127.0.0.1:%1/?zone=%s").arg(silent.serverPort()));
    gZoneId = QStringLiteral("9");
    auto *lookup = new TGetServerInfo;
    lookup->start();
    // Waits until the lookup's connection is pending at the listener, so the lookup is waiting on
    // a reply when it is ended.
    QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), kWaitMs);
    // The check right after this call requires the lookup thread to have finished by the time it
    // returns.
    TGetServerInfo::endRunningLookups(kWaitMs);
    QVERIFY(lookup->isFinished());
    QCoreApplication::processEvents();
    // An ended lookup delivers no name, so the caption from init stays.
    QCOMPARE(caption(), kBefore);
    delete lookup;
}

int main(int argc, char **argv)
{
    prepareLauncherTestEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestGetServerInfo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_getserverinfo.moc"
