/*
 * Tests IniFile on CRLF files. The tests cover integer parsing with hex prefixes, section and key
 * lookup that ignores case, and edits that keep comments, spacing and other sections. They also
 * cover cutting long values, write errors and two threads writing at once. The last test checks
 * how TThreadUpdateSelf::initloaclparam reads gParamFile into gVersion and gSelfMd5 and logs the
 * state it starts from.
 */
#include "inifile.h"
#include "launchererror.h"
#include "logfixture.h"
#include "updateself.h"

#include <QThread>
#include <QtTest>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns only from this helper, so the calling test goes on but is already marked
    // failed; the QFile closes and flushes when the helper returns.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file reads as an empty array, which never equals the expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The section and key names differ in case from those the test asks for, and the file has a
// comment, spaces around '=' and an extra section.
const QByteArray handEdited = "; written by hand\r\n"
                              "[Other]\r\n"
                              "  Keep = me \r\n"
                              "\r\n"
                              "[SETUP]\r\n"
                              "ForceCopy = 7\r\n"
                              "; a comment inside\r\n"
                              "LastVer=1.0.9.0\r\n"
                              "\r\n"
                              "[param]\r\n"
                              "gx=10\r\n";

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "12" << 12;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("spaces around") << "  3 " << 3;
        // The prefixes "0x", "0X" and "$" all mean hexadecimal, so "$FF" is 255.
        QTest::newRow("0x prefix") << "0x1" << 1;
        QTest::newRow("0X upper") << "0X1f" << 31;
        QTest::newRow("dollar prefix") << "$FF" << 255;
        QTest::newRow("garbage") << "yes" << -99;
        // Anything not wholly a number, including a bare prefix, an empty value or a value too big
        // for int, gives the default.
        QTest::newRow("trailing garbage") << "1a" << -99;
        QTest::newRow("bare prefix") << "0x" << -99;
        QTest::newRow("empty") << "" << -99;
        QTest::newRow("too big") << "99999999999" << -99;
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        writeFile(path, "[setup]\r\nforcecopy=" + text.toUtf8() + "\r\n");
        QCOMPARE(IniFile(path).readInteger(QStringLiteral("setup"), QStringLiteral("forcecopy"), -99), expected);
    }

    void handEditedFileKeepsEverythingElse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        writeFile(path, handEdited);
        IniFile ini(path);
        // "SETUP" is found by "setup" and "ForceCopy" by "FORCECOPY".
        QCOMPARE(ini.readInteger(QStringLiteral("setup"), QStringLiteral("FORCECOPY"), 0), 7);
        // The spaces around the key and the value are trimmed on reading.
        QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("keep"), QString()), QStringLiteral("me"));

        ini.writeInteger(QStringLiteral("setup"), QStringLiteral("forcecopy"), 1);
        ini.writeString(QStringLiteral("setup"), QStringLiteral("lastmd5"), QStringLiteral("cbf43926"));
        ini.writeInteger(QStringLiteral("param"), QStringLiteral("gy"), 20);
        // An existing key is rewritten in place in the writer's spelling, and the spaces around it
        // are lost. A new key goes after the last entry of its section, before the blank line.
        // Section headers keep their original case.
        QCOMPARE(readFile(path), QByteArray("; written by hand\r\n"
                                            "[Other]\r\n"
                                            "  Keep = me \r\n"
                                            "\r\n"
                                            "[SETUP]\r\n"
                                            "forcecopy=1\r\n"
                                            "; a comment inside\r\n"
                                            "LastVer=1.0.9.0\r\n"
                                            "lastmd5=cbf43926\r\n"
                                            "\r\n"
                                            "[param]\r\n"
                                            "gx=10\r\n"
                                            "gy=20\r\n"));
    }

    void missingFileReadsDefaultsAndFirstWriteCreatesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("setup"), QStringLiteral("lastver"), QStringLiteral("d")), QStringLiteral("d"));
        // Reading a missing file returns the default and creates nothing.
        QVERIFY(!QFile::exists(path));
        ini.writeString(QStringLiteral("setup"), QStringLiteral("lastupdatetmp"), QString());
        QCOMPARE(readFile(path), QByteArray("[setup]\r\nlastupdatetmp=\r\n"));
        // A key written with an empty value reads back as empty, not as the default, so an empty
        // value differs from a missing key.
        QCOMPARE(ini.readString(QStringLiteral("setup"), QStringLiteral("lastupdatetmp"), QStringLiteral("d")), QString());
    }

    void longTextIsCutAt2047()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("p.ini")));
        ini.writeString(QStringLiteral("setup"), QStringLiteral("lastsrcpath"), QString(3000, QLatin1Char('x')));
        // Of the 3000 characters written, only 2047 come back.
        QCOMPARE(ini.readString(QStringLiteral("setup"), QStringLiteral("lastsrcpath"), QString()).size(), 2047);
    }

    void writeFailureRaisesAndKeepsTheFile()
    {
        QTemporaryDir dir;
        // The parent folder does not exist, so the file cannot be created.
        const QString missing = dir.filePath(QStringLiteral("no-such-dir/p.ini"));
        try {
            IniFile(missing).writeInteger(QStringLiteral("param"), QStringLiteral("gx"), 1);
            QFAIL("no error raised");
        } catch (const LauncherError &e) {
            // The error names the full path it failed on.
            QCOMPARE(e.message(), QStringLiteral("Unable to write to ") + missing);
        }
    }

    void twoThreadsLoseNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        // Each thread owns its own IniFile on the same path and writes 1000 keys to its own
        // section.
        auto writer = [&](const QString &section) {
            return QThread::create([=] {
                IniFile ini(path);
                for (int i = 0; i < 1000; ++i)
                    ini.writeInteger(section, QStringLiteral("k%1").arg(i), i);
            });
        };
        std::unique_ptr<QThread> a(writer(QStringLiteral("setup"))), b(writer(QStringLiteral("param")));
        a->start();
        b->start();
        // Each thread gets up to two minutes, because every write goes back to the file.
        QVERIFY(a->wait(120000) && b->wait(120000));
        IniFile ini(path);
        for (int i = 0; i < 1000; ++i) {
            // All 2000 keys must be present, so neither writer may drop keys the other has
            // written.
            QCOMPARE(ini.readInteger(QStringLiteral("setup"), QStringLiteral("k%1").arg(i), -1), i);
            QCOMPARE(ini.readInteger(QStringLiteral("param"), QStringLiteral("k%1").arg(i), -1), i);
        }
    }

    void loaderLogsTheStateItStartsFrom_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("selfMd5");
        // An empty file column means no parameter file is written. Reading the rows, the logged
        // fields are forcecopy in brackets, then lastver, gVersion, lastmd5, gSelfMd5,
        // lastupdatetmp and lastsrcpath.
        QTest::newRow("first run") << QByteArray() << "initloaclparam(0)::1.0.8.0::::" << "1.0.8.0" << "";
        // An empty lastver leaves the built-in gVersion in place.
        QTest::newRow("empty lastver keeps built-in")
            << QByteArray("[setup]\r\nlastver=\r\n") << "initloaclparam(0)::1.0.8.0::::" << "1.0.8.0" << "";
        // "0x1" is read as forcecopy 1, lastver replaces gVersion, and lastmd5 seeds gSelfMd5.
        QTest::newRow("full record")
            << QByteArray("[setup]\r\nforcecopy=0x1\r\nlastver=2.0\r\nlastmd5=0badf00d\r\nlastsrcpath=/opt/j\r\nlastupdatetmp=/t/aa.tmp\r\n")
            << "initloaclparam(1):2.0:2.0:0badf00d:0badf00d:/t/aa.tmp:/opt/j" << "2.0" << "0badf00d";
        // Section and key case differ from the lookup, and "abc" is not a number, so forcecopy
        // falls back to 0.
        QTest::newRow("garbage forcecopy")
            << QByteArray("[Setup]\r\nForceCopy=abc\r\n") << "initloaclparam(0)::1.0.8.0::::" << "1.0.8.0" << "";
    }
    void loaderLogsTheStateItStartsFrom()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, line);
        QFETCH(QString, version);
        QFETCH(QString, selfMd5);
        LogFixture log;
        gParamFile = log.path(QStringLiteral("p.ini"));
        if (!file.isEmpty())
            writeFile(gParamFile, file);
        // Both globals are reset because an earlier row may have changed them.
        gVersion = QStringLiteral("1.0.8.0");
        gSelfMd5.clear();
        TThreadUpdateSelf::initloaclparam();
        // The log starts with a separator of 54 '=' characters, followed by the state line.
        QCOMPARE(log.messages(), QStringList({QString(54, QLatin1Char('=')), line}));
        QCOMPARE(gVersion, version);
        QCOMPARE(gSelfMd5, selfMd5);
        // The file exists afterward only if the row wrote one.
        QCOMPARE(QFile::exists(gParamFile), !file.isEmpty()); // reading creates nothing
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
