/*
 * Compares the native encodeURI with the encodeURI of a QJSEngine, first on fixed cases and then
 * on 5000 random strings. Both wrappers turn a failure into the same marker, so the comparison
 * holds only when both sides fail on the same input. Each wrapper also checks that its failure is
 * the URI kind.
 */
#include "encodeuri.h"
#include "launchererror.h"

#include <QJSEngine>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// encodeURI always escapes '<' and '>', so no successful encoding can equal this marker.
const QString uriError = QStringLiteral("<URIError>");

// What a real ECMAScript engine answers: the encoded text, or uriError.
QString engineEncode(QJSEngine &engine, const QString &text)
{
    QJSValue encode = engine.globalObject().property(QStringLiteral("encodeURI"));
    const QJSValue result = encode.call({QJSValue(text)});
    if (result.isError()) {
        // QCOMPARE returns from the function it sits in, so it is wrapped in a void lambda inside
        // this QString function.
        [&] { QCOMPARE(result.property(QStringLiteral("name")).toString(), QStringLiteral("URIError")); }();
        return uriError;
    }
    return result.toString();
}

QString nativeEncode(const QString &text)
{
    try {
        // A malformed input reaches the caller as a LauncherError, not as a return value.
        return encodeURI(text);
    } catch (const LauncherError &e) {
        [&] { QCOMPARE(e.message(), QStringLiteral("URIError: URI malformed")); }();
        return uriError;
    }
}

QString randomText(QRandomGenerator &rng)
{
    // The pool mixes characters encodeURI leaves alone, reserved ones it also keeps, ones it must
    // escape, control characters, and two- and three-byte UTF-8 characters up to U+FFFF.
    static const QString pool = QStringLiteral(
        "abcXYZ019-_.!~*'();/?:@&=+$,# %\"<>\\^`{|}[]\t\r\n\x7f\u00e9\u00ff\u0100\u4e2d\u6587\u2028\uffff");
    QString s;
    const int length = rng.bounded(12);
    for (int i = 0; i < length; ++i) {
        switch (rng.bounded(10)) {
        // A high surrogate (D800–DBFF) followed by a low one (DC00–DFFF) is always a valid pair.
        case 0: // a surrogate pair: a character outside the basic plane
            s += QChar(static_cast<char16_t>(0xD800 + rng.bounded(0x400)));
            s += QChar(static_cast<char16_t>(0xDC00 + rng.bounded(0x400)));
            break;
        case 1: // a lone surrogate now and then
            // The 0x800 range yields either a high or a low surrogate on its own, so about 1
            // character in 80 makes the string malformed.
            if (rng.bounded(8) == 0)
                s += QChar(static_cast<char16_t>(0xD800 + rng.bounded(0x800)));
            break;
        case 2:
            // This draws from the basic plane below the surrogate block.
            s += QChar(static_cast<char16_t>(rng.bounded(0xD800)));
            break;
        default:
            s += pool.at(rng.bounded(static_cast<int>(pool.size())));
        }
    }
    return s;
}

} // namespace

class TestEncodeUri : public QObject {
    Q_OBJECT
private slots:
    void cases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain address") << "http://a.b/c?d=1&e=2#f" << "http://a.b/c?d=1&e=2#f";
        QTest::newRow("space") << "http://h/a b.exe" << "http://h/a%20b.exe";
        QTest::newRow("chinese") << "http://h/登录器.exe" << "http://h/%E7%99%BB%E5%BD%95%E5%99%A8.exe";
        // '%' itself is escaped, so text that is already encoded gets encoded again.
        QTest::newRow("percent encoded twice") << "http://h/a%20b" << "http://h/a%2520b";
        QTest::newRow("quote and backslash") << "a'b\\c" << "a'b%5Cc";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("line separator") << "\u2028" << "%E2%80%A8";
        QTest::newRow("astral") << QString::fromUcs4(U"\U0001F600") << "%F0%9F%98%80";
        QTest::newRow("unpaired high surrogate") << QString(QChar(0xD800)) << uriError;
        // A low surrogate with no high one before it fails even when an ordinary character
        // follows.
        QTest::newRow("unpaired low surrogate") << QString(QChar(0xDC00)) + "a" << uriError;
    }
    void cases()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QJSEngine engine;
        QCOMPARE(nativeEncode(text), expected);
        QCOMPARE(engineEncode(engine, text), expected);
    }

    void agreesWithTheEngine()
    {
        QJSEngine engine;
        // A fixed seed makes any mismatch reproducible.
        QRandomGenerator rng(20261215);
        for (int i = 0; i < 5000; ++i) {
            const QString text = randomText(rng);
            QCOMPARE(nativeEncode(text), engineEncode(engine, text));
        }
    }
};

QTEST_GUILESS_MAIN(TestEncodeUri)
#include "tst_encodeuri.moc"
