// Reading one key's value out of an address.
#include "geturlparam.h"

#include <QTest>

class TestGetUrlParam : public QObject {
    Q_OBJECT

private slots:
    void value_data();
    void value();
};

void TestGetUrlParam::value_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const QString boot = QStringLiteral("http://127.0.0.1:18472/oxbow_gameboot.php?");
    QTest::newRow("last pair") << boot + "zoneid=7" << "zoneid" << "7";
    QTest::newRow("middle pair") << boot + "a=1&zoneid=77&b=2" << "zoneid" << "77";
    QTest::newRow("empty value") << boot + "zoneid=&b=2" << "zoneid" << "";
    // After '?' or '&' the key must match in case; only at the very start of the text is case
    // ignored, as the next row but one shows.
    QTest::newRow("other case inside") << boot + "ZoneId=7" << "zoneid" << "";
    QTest::newRow("at the start") << "zoneid=5" << "zoneid" << "5";
    QTest::newRow("other case at the start") << "ZONEID=5&x=1" << "zoneid" << "5";
    // The key is found even as the tail of a longer name, because the match is not tied to the
    // start of a pair.
    QTest::newRow("tail of a longer name") << boot + "xzoneid=5" << "zoneid" << "5";
    // The value runs to the next '&' or the end, so a second '=' is kept.
    QTest::newRow("value keeps its =") << boot + "zoneid=1=2&b=3" << "zoneid" << "1=2";
    QTest::newRow("first occurrence wins") << boot + "zoneid=1&zoneid=2" << "zoneid" << "1";
    QTest::newRow("missing") << boot + "sid=9" << "zoneid" << "";
    // A key with no '=' after it gives an empty value.
    QTest::newRow("no pairs at all") << "zoneid" << "zoneid" << "";
    QTest::newRow("empty text") << "" << "zoneid" << "";
    QTest::newRow("booted zone") << boot + "zoneid=123&sid=9" << "zoneid" << "123";
}

void TestGetUrlParam::value()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(GetUrlParam(text, key), expected);
}

QTEST_APPLESS_MAIN(TestGetUrlParam)
#include "tst_geturlparam.moc"
