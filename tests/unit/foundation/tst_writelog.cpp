/*
 * Tests TThreadUpdateSelf::writeLog. Each call appends one line made of a 19-character time stamp,
 * a space, the message in UTF-8 and CRLF. A missing folder raises a LauncherError and creates
 * nothing, and lines from two threads never mix.
 */
#include "launchererror.h"
#include "updateself.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TestWriteLog : public QObject {
    Q_OBJECT
private slots:
    void lineFormat_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("expectedTail");
        QTest::newRow("plain") << "启动线程" << QByteArray(" 启动线程\r\n");
        QTest::newRow("empty message") << "" << QByteArray(" \r\n");
        // An embedded CRLF is written as is, so one message can span several lines.
        QTest::newRow("line break kept") << "a\r\nb" << QByteArray(" a\r\nb\r\n");
    }
    void lineFormat()
    {
        QFETCH(QString, message);
        QFETCH(QByteArray, expectedTail);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        TThreadUpdateSelf::writeLog(path, message); // creates the file
        TThreadUpdateSelf::writeLog(path, message); // appends
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        // 19 bytes of time stamp plus the tail, which already holds the space and CRLF. For
        // "plain" that is 19 + 1 + 12 + 2 = 34 bytes.
        const int lineSize = 19 + expectedTail.size();
        QCOMPARE(all.size(), 2 * lineSize);
        for (const QByteArray &line : {all.left(lineSize), all.mid(lineSize)}) {
            QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                        .match(QString::fromLatin1(line.left(19)))
                        .hasMatch());
            // A byte-order mark would shift these bytes, so the tail would not match.
            QCOMPARE(line.mid(19), expectedTail); // UTF-8, no byte-order mark
        }
    }

    void unwritablePathRaises()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing-folder/log.txt"));
        try {
            TThreadUpdateSelf::writeLog(path, QStringLiteral("x"));
            QFAIL("no error raised");
        } catch (const LauncherError &e) {
            // The message carries the system's error text for the missing folder.
            QVERIFY2(e.message().contains(QStringLiteral("No such file or directory")), qPrintable(e.message()));
        }
        // A failed write must leave no file behind.
        QVERIFY(!QFile::exists(path));
    }

    void threadsNeverMixLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        auto writer = [&](QChar c) {
            return QThread::create([=] {
                // 500 lines from each thread, with 200 identical characters each, give 1000 lines.
                for (int i = 0; i < 500; ++i)
                    TThreadUpdateSelf::writeLog(path, QString(200, c));
            });
        };
        std::unique_ptr<QThread> a(writer(QLatin1Char('a'))), b(writer(QLatin1Char('b')));
        a->start();
        b->start();
        QVERIFY(a->wait(30000) && b->wait(30000));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 1001); // the last split is empty
        for (int i = 0; i < 1000; ++i) {
            // mid(20) drops the time stamp and its space, and chopped(1) drops the '\r' left by
            // splitting on '\n'.
            const QByteArray body = lines[i].mid(20).chopped(1);
            // A body that mixes 'a' and 'b', or is shorter, would mean two writes cut into each
            // other.
            QVERIFY(body == QByteArray(200, 'a') || body == QByteArray(200, 'b'));
        }
    }
};

QTEST_GUILESS_MAIN(TestWriteLog)
#include "tst_writelog.moc"
