/*
 * Tests process helpers: the per-user temporary folder under XDG_CACHE_HOME and its refusal when
 * it is unsafe, and temporary file names built from the tick count, the process id and a random
 * number. It also tests the range of that random number and deadline checks on a 32-bit tick
 * counter that wraps.
 */
#include "launchererror.h"
#include "processpaths.h"
#include "tickcount.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestProcessPaths : public QObject {
    Q_OBJECT
private slots:
    void privateTempDirIsCreated()
    {
        QTemporaryDir cache;
        // The cache root must be set before userTempDir is called, and pointing it at a fresh
        // folder keeps the real cache untouched.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const QString dir = userTempDir();
        // The result ends in a slash, so callers can append a file name directly.
        QCOMPARE(dir, cache.path() + QStringLiteral("/jovlogin/"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        // A newly created folder is open to its owner only.
        QCOMPARE(st.st_mode & 0777, 0700u);
        // A second call finds its own 0700 folder and accepts it.
        QCOMPARE(userTempDir(), dir); // the second call accepts its own directory
    }

    void unsafeTempDirIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("foreignOwner");
        QTest::addColumn<QString>("complaint");
        // Any write bit for the group or for others is refused, while a foreign owner is refused
        // even at 0700.
        QTest::newRow("writable by others") << 0777 << false << "can be written by other users";
        QTest::newRow("writable by the group") << 0770 << false << "can be written by other users";
        QTest::newRow("owned by another user") << 0700 << true << "belongs to another user";
    }
    void unsafeTempDirIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, foreignOwner);
        QFETCH(QString, complaint);
        // Only root can hand a folder to another user.
        if (foreignOwner && ::geteuid() != 0)
            QSKIP("changing the owner needs root");
        QTemporaryDir cache;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const QByteArray dir = QFile::encodeName(cache.path() + QStringLiteral("/jovlogin"));
        QCOMPARE(::mkdir(dir.constData(), 0700), 0);
        // chmod runs after mkdir because the umask may strip bits from the mkdir mode.
        QCOMPARE(::chmod(dir.constData(), static_cast<mode_t>(mode)), 0);
        if (foreignOwner)
            QCOMPARE(::chown(dir.constData(), 65534, 65534), 0);
        try {
            userTempDir();
            QFAIL("an unsafe directory was accepted");
        } catch (const LauncherError &e) {
            // The complaint is matched as a substring, and the full message is printed if it is
            // missing.
            QVERIFY2(e.message().contains(complaint), qPrintable(e.message()));
        }
    }

    void tempNames()
    {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        quint32 tick = 4000000000u;
        // Each makeTempName call reads the fake tick once, so a, b and the script name get
        // 4000000000, 4000000001 and 4000000002.
        setTickSource([&] { return tick++; });
        // true puts the process id in the name, while false leaves it out, as the script pattern
        // shows.
        const QString a = makeTempName(QStringLiteral("/t/"), true, QStringLiteral(".oxbow.tmp"));
        const QString b = makeTempName(QStringLiteral("/t/"), true, QStringLiteral(".oxbow.tmp"));
        const QString script = makeTempName(QStringLiteral("/t/"), false, QStringLiteral("_oxbow_clear_cache.bat"));
        // Restores the default tick source so that later code sees real ticks.
        setTickSource({});
        const QRegularExpression withPid(QStringLiteral("^/t/aa_%1_(\\d+)_(\\d+)\\.oxbow\\.tmp$").arg(pid));
        const auto ma = withPid.match(a);
        QVERIFY2(ma.hasMatch(), qPrintable(a));
        // A tick above INT_MAX is printed as unsigned, not as a negative number.
        QCOMPARE(ma.captured(1), QStringLiteral("4000000000")); // unsigned, no sign
        QVERIFY(ma.captured(2).toLongLong() <= 2147483646);
        QVERIFY(a != b);
        QVERIFY(QRegularExpression(QStringLiteral("^/t/aa_4000000002_\\d+_oxbow_clear_cache\\.bat$")).match(script).hasMatch());
    }

    void randomRange()
    {
        seedRandomFromClock();
        for (int i = 0; i < 10000; ++i) {
            // Every draw must lie in 0 to 2147483646.
            const qint32 r = randomNumber();
            QVERIFY(r >= 0 && r <= 2147483646);
        }
    }

    void tickDeadlinesSurviveTheWrap_data()
    {
        QTest::addColumn<quint32>("now");
        QTest::addColumn<quint32>("deadline");
        QTest::addColumn<bool>("passed");
        QTest::newRow("before") << 1000u << 4000u << false;
        // A deadline counts as passed only once the tick is strictly past it.
        QTest::newRow("at") << 4000u << 4000u << false;
        QTest::newRow("after") << 4001u << 4000u << true;
        // 0x00000F00 was set after the counter wrapped, so it is still ahead of 0xFFFFFF00. A
        // plain '>' would call it passed, which means the check must use the wrapped difference.
        QTest::newRow("deadline past the wrap") << 0xFFFFFF00u << 0x00000F00u << false;
        QTest::newRow("now past the wrap") << 0x00001000u << 0xFFFFFF00u << true;
    }
    void tickDeadlinesSurviveTheWrap()
    {
        QFETCH(quint32, now);
        QFETCH(quint32, deadline);
        QFETCH(bool, passed);
        QCOMPARE(tickPassed(now, deadline), passed);
    }
};

QTEST_GUILESS_MAIN(TestProcessPaths)
#include "tst_processpaths.moc"
