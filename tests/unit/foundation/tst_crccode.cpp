/*
 * Checks the CRC-32 routines against known check values, a byte table built here and empty or
 * missing inputs. It also checks the TThreadUpdateSelf wrappers, which format a digest as eight
 * lowercase hex digits and log each result. Each test creates a LogFixture first so that the
 * wrappers' log lands in its temporary directory, then compares the logged lines. The last test
 * shows gSelfMd5 acting as a cache that calSelfMd5 fills and reuses unless told to recompute.
 */
#include "crccode.h"
#include "logfixture.h"
#include "updateself.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The plain byte-at-a-time table the zlib routine must agree with.
quint32 tableCrc(const QByteArray &data)
{
    // The table lives across calls, so the five sizes in agreesWithByteTable build it only once.
    static quint32 table[256];
    static bool built = false;
    if (!built) {
        // Each entry is n shifted right eight times, XORing in the reflected CRC-32 polynomial
        // whenever a 1 bit falls out.
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        built = true;
    }
    // The register starts at all ones and the result is inverted, so empty data gives 0.
    quint32 v = 0xFFFFFFFFu;
    for (const char b : data)
        v = (v >> 8) ^ table[(v ^ static_cast<quint8>(b)) & 0xFF];
    return ~v;
}

} // namespace

class TestCrcCode : public QObject {
    Q_OBJECT
private slots:
    void digests_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("digest");
        // "123456789" is the standard CRC-32 check input, whose value is cbf43926.
        QTest::newRow("check value") << QByteArray("123456789") << "cbf43926";
        QTest::newRow("abc") << QByteArray("abc") << "352441c2";
        // This digest is below 0x10000000, so it shows that the text is padded to eight digits
        // with leading zeros.
        QTest::newRow("leading zeros kept") << QByteArray("62") << "0012d20a";
        QTest::newRow("one zero byte") << QByteArray(1, '\0') << "d202ef8d";
    }
    void digests()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, digest);
        LogFixture log;
        // The buffer path and the file path must give the same text, and each writes one log line.
        QCOMPARE(TThreadUpdateSelf::calBufferMd5(input.constData(), input.size()), digest);
        const QString file = log.path(QStringLiteral("f.bin"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(input);
        f.close();
        QCOMPARE(TThreadUpdateSelf::calFileMd5(file), digest);
        // The file line carries the path after a second colon; the buffer line has none.
        QCOMPARE(log.messages(), QStringList({"calBufferMd5:" + digest, "calFileMd5:" + digest + ":" + file}));
    }

    void agreesWithByteTable()
    {
        // The sizes run from one byte to 1 MiB. Odd sizes make the two halves below unequal, for
        // example 7 splits into 3 and 4. Seeding with the size keeps each run repeatable.
        for (int size : {1, 7, 64, 4097, 1 << 20}) {
            QByteArray data(size, Qt::Uninitialized);
            QRandomGenerator rng(size);
            for (char &c : data)
                c = static_cast<char>(rng.bounded(256));
            quint32 value = 0;
            QVERIFY(crc32OfBuffer(data.constData(), data.size(), &value));
            QCOMPARE(value, tableCrc(data));
            // Fed in two pieces through the bare register.
            const int half = size / 2;
            // crc32Update works on the raw register, so the caller starts from all ones and
            // inverts at the end itself, as crc32OfBuffer does.
            const quint32 reg = crc32Update(crc32Update(0xFFFFFFFFu, data.constData(), half),
                                            data.constData() + half, size - half);
            QCOMPARE(~reg, value);
        }
    }

    void emptyAndMissingInputs()
    {
        LogFixture log;
        quint32 value = 0x1234;
        // A zero length leaves the register exactly as given.
        QCOMPARE(crc32Update(0xABCDu, "x", 0), 0xABCDu);
        // An empty buffer counts as failure, and the output value keeps its old 0x1234.
        QVERIFY(!crc32OfBuffer("x", 0, &value));
        QCOMPARE(value, 0x1234u);
        QCOMPARE(TThreadUpdateSelf::calBufferMd5("x", 0), QString());
        // Both the empty buffer and the null pointer give an empty string, yet each still logs a
        // line; these are the two bare "calBufferMd5:" entries below.
        QCOMPARE(TThreadUpdateSelf::calBufferMd5(nullptr, 5), QString());

        const QString empty = log.path(QStringLiteral("empty"));
        QFile(empty).open(QIODevice::WriteOnly);
        // An empty file, unlike an empty buffer, succeeds with value 0 and formats as "00000000".
        QVERIFY(crc32OfFile(empty, &value));
        QCOMPARE(value, 0u);
        QCOMPARE(TThreadUpdateSelf::calFileMd5(empty), QStringLiteral("00000000"));

        const QString missing = log.path(QStringLiteral("missing"));
        QVERIFY(!crc32OfFile(missing, &value));
        QCOMPARE(TThreadUpdateSelf::calFileMd5(missing), QString());
        // A directory fails like a missing file, and both log an empty digest.
        QCOMPARE(TThreadUpdateSelf::calFileMd5(log.dir.path()), QString());
        QCOMPARE(log.messages(), QStringList({"calBufferMd5:", "calBufferMd5:", "calFileMd5:00000000:" + empty,
                                              "calFileMd5::" + missing, "calFileMd5::" + log.dir.path()}));
    }

    void selfDigestIsCached()
    {
        LogFixture log;
        // A preset value is returned as is, with no computation and so no log line.
        gSelfMd5 = QStringLiteral("0badf00d"); // as seeded from the state file
        QCOMPARE(TThreadUpdateSelf::calSelfMd5(false), QStringLiteral("0badf00d"));
        QVERIFY(log.messages().isEmpty());

        // A forced call hashes the executable through calFileMd5, logs twice and stores the result
        // in gSelfMd5.
        const QString fresh = TThreadUpdateSelf::calSelfMd5(true);
        QCOMPARE(fresh.size(), 8);
        QCOMPARE(gSelfMd5, fresh);
        const QString self = executablePath();
        QCOMPARE(log.messages(), QStringList({"calFileMd5:" + fresh + ":" + self, "calSelfMd5:" + fresh + ":" + self}));

        // An empty cache makes even an unforced call compute again, adding two lines for a total
        // of 4.
        gSelfMd5.clear(); // a failed computation leaves it empty: the next call computes again
        QCOMPARE(TThreadUpdateSelf::calSelfMd5(false), fresh);
        QCOMPARE(log.messages().size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestCrcCode)
#include "tst_crccode.moc"
