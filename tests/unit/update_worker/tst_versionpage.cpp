// Reading the version page and judging a build by it.
#include "releasesigning.h"
#include "versionpage.h"

#include <QTest>

// Each *_data slot fills a table of named rows, and QtTest runs the slot of the same name once per
// row, reading the columns back with QFETCH and checking them with QTEST.
class TestVersionPage : public QObject {
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void decodeKeepsByteOrderMark();
    void fields_data();
    void fields();
    void upToDate_data();
    void upToDate();
    void verify_data();
    void verify();
};

// The rows pin down how splitVersionFields cuts text: '|', CR and LF all separate fields, empty
// fields vanish, a NUL ends the text, and either quote keeps separators inside its span.
void TestVersionPage::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");

    const QStringList four{"1.0", "abc", "0", "http://h/a"};
    QTest::newRow("bars") << "1.0|abc|0|http://h/a" << four;
    QTest::newRow("one per line, CRLF") << "1.0\r\nabc\r\n0\r\nhttp://h/a" << four;
    QTest::newRow("trailing line break") << "1.0|abc|0|http://h/a\r\n" << four;
    QTest::newRow("empty fields dropped") << "||1.0||abc|\n\r|0|http://h/a|" << four;
    // No gap is left for the empty field, so "abc" lands at index 1 and every later field moves up
    // one place.
    QTest::newRow("empty field moves the rest up")
        << "1.0||abc|0" << QStringList{"1.0", "abc", "0"};
    QTest::newRow("ends at NUL") << QStringLiteral("1.0|abc") + QChar(0) + QStringLiteral("|0|x")
                                 << QStringList{"1.0", "abc"};
    QTest::newRow("double quotes keep a bar")
        << "\"1.0|beta\"|abc" << QStringList{"\"1.0|beta\"", "abc"};
    QTest::newRow("single quotes keep line breaks")
        << "a'x\r\ny'b|c" << QStringList{"a'x\r\ny'b", "c"};
    // Inside a double-quoted span the apostrophe starts no span of its own, so the span still
    // closes at the next '"'.
    QTest::newRow("other quote inside a span is plain")
        << "\"it's|x\"|y" << QStringList{"\"it's|x\"", "y"};
    QTest::newRow("unclosed quote runs to the end") << "a|\"b|c" << QStringList{"a", "\"b|c"};
    QTest::newRow("spaces and tabs kept") << " 1.0 |\tabc " << QStringList{" 1.0 ", "\tabc "};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("separators only") << "|\r\n|" << QStringList{};
}

void TestVersionPage::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QCOMPARE(splitVersionFields(text), fields);
}

// The byte order mark is not stripped while decoding, so it stays glued to the first field as
// U+FEFF.
void TestVersionPage::decodeKeepsByteOrderMark()
{
    const QString text = decodeVersionReply(QByteArrayLiteral("\xEF\xBB\xBF" "1.0|\xE7\x89\x88"));
    QCOMPARE(text, QStringLiteral("\uFEFF1.0|版"));
    QCOMPARE(splitVersionFields(text).first(), QStringLiteral("\uFEFF1.0"));
}

// An empty expected signature or server-info means a page of only four fields leaves those members
// empty, and fields past the sixth are ignored.
void TestVersionPage::fields_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("digest");
    QTest::addColumn<int>("restartMode");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("serverInfo");

    QTest::newRow("four") << QStringList{"v", "ABCDEF09", "2", "u"} << "abcdef09" << 2 << ""
                          << "";
    QTest::newRow("six and more") << QStringList{"v", "d", "1", "u", "sig", "fmt%s", "x"} << "d"
                                  << 1 << "sig" << "fmt%s";
    QTest::newRow("mode not a number") << QStringList{"v", "d", "abc", "u"} << "d" << 0 << ""
                                       << "";
    QTest::newRow("mode with a space") << QStringList{"v", "d", " 2", "u"} << "d" << 0 << "" << "";
    QTest::newRow("mode in hex") << QStringList{"v", "d", "0x2", "u"} << "d" << 0 << "" << "";
    // The value overflows int, so it falls back to 0 just as text that is not a number does.
    QTest::newRow("mode too large") << QStringList{"v", "d", "99999999999", "u"} << "d" << 0 << ""
                                    << "";
    // Only ASCII A-Z is lowered: "Ä" and the spaces stay as they are and "B" becomes "b".
    QTest::newRow("only A-Z lowered") << QStringList{"v", "ÄB c ", "0", "u"} << "Äb c " << 0 << ""
                                      << "";
}

// Fields 0 and 3 are copied unchanged into version and downloadUrl, so every row needs at least
// four fields.
void TestVersionPage::fields()
{
    QFETCH(QStringList, fields);
    const VersionPage page = versionPageFromFields(fields);
    QCOMPARE(page.version, fields.at(0));
    QTEST(page.digest, "digest");
    QTEST(page.restartMode, "restartMode");
    QCOMPARE(page.downloadUrl, fields.at(3));
    QTEST(page.signature, "signature");
    QTEST(page.serverInfoFmt, "serverInfo");
}

// The digests are compared exactly as strings, and two empty digests still count as out of date.
void TestVersionPage::upToDate_data()
{
    QTest::addColumn<QString>("pageDigest");
    QTest::addColumn<QString>("selfDigest");
    QTest::addColumn<bool>("upToDate");
    QTest::newRow("equal") << "cbf43926" << "cbf43926" << true;
    QTest::newRow("different") << "cbf43926" << "352441c2" << false;
    QTest::newRow("trailing space") << "cbf43926 " << "cbf43926" << false;
    QTest::newRow("own digest unknown") << "" << "" << false;
}

void TestVersionPage::upToDate()
{
    QFETCH(QString, pageDigest);
    QFETCH(QString, selfDigest);
    QTEST(isUpToDate(pageDigest, selfDigest), "upToDate");
}

// signOtherBytes signs the build plus "!", giving a well-formed signature over different bytes.
void TestVersionPage::verify_data()
{
    QTest::addColumn<QString>("bufferDigest");
    QTest::addColumn<bool>("signOtherBytes");
    QTest::addColumn<bool>("withSignature");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<BuildVerdict>("verdict");

    QTest::newRow("accepted") << "cbf43926" << false << true << true << BuildVerdict::Accepted;
    // The digest mismatches and there is neither signature nor key, yet the verdict is
    // DigestMismatch, so the digest is judged before anything else.
    QTest::newRow("digest first") << "00000000" << true << false << false
                                  << BuildVerdict::DigestMismatch;
    QTest::newRow("empty download") << "" << false << true << true << BuildVerdict::DigestMismatch;
    // Even a valid signature gives NoPublicKey when no key is passed, so the key is checked before
    // the signature.
    QTest::newRow("no key") << "cbf43926" << false << true << false << BuildVerdict::NoPublicKey;
    QTest::newRow("signature of other bytes")
        << "cbf43926" << true << true << true << BuildVerdict::BadSignature;
    QTest::newRow("no signature") << "cbf43926" << false << false << true
                                  << BuildVerdict::BadSignature;
}

// A fresh key pair is made for each row, and the download's digest comes in as bufferDigest, so a
// row can pick a digest match or mismatch apart from the signature.
void TestVersionPage::verify()
{
    QFETCH(QString, bufferDigest);
    QFETCH(bool, signOtherBytes);
    QFETCH(bool, withSignature);
    QFETCH(bool, withKey);

    const QByteArray build("123456789");
    const SigningKeyPair keys = generateSigningKeyPair();
    VersionPage page;
    page.digest = QStringLiteral("cbf43926");
    if (withSignature)
        page.signature = signBuild(signOtherBytes ? build + "!" : build, keys.secretKey);
    // Without a key, an empty QString is passed as the public key.
    QTEST(verifyBuild(build, bufferDigest, page, withKey ? keys.publicKey : QString()), "verdict");
}

// The moc output is included because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestVersionPage)
#include "tst_versionpage.moc"
