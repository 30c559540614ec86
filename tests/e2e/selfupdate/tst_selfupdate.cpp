// The self-update end to end: an installed program downloads a signed newer build of
// itself, the script replaces the executable and (for restart mode 2) starts it, and the
// new build finds itself up to date.
#include "builtinconfig.h"
#include "crccode.h"
#include "fixtureserver.h"
#include "loglines.h"
#include "inifile.h"
#include "processpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

// Bound for each wait on the probe, its restarted build and its script: 120000 ms, two minutes.
constexpr int kBoundMs = 120000;
// A line of 48 asterisks in the log. Each scenario below expects exactly two of them, and in mode
// 2 one comes after the old build's restart line.
const QString kFrame = QStringLiteral("************************************************");
// The version the fixture server's page offers. After a mode 2 update it appears in the new
// build's initloaclparam line and as lastver in the update state.
const QString kPageVersion = QStringLiteral("1.0.9.0");
// Owner may read, write and execute, group may read and execute. The replaced executable must keep
// exactly the mode read back after install.
const QFileDevice::Permissions kInstalledMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ExeGroup;

QByteArray readAll(const QString &path)
{
    // An unreadable file gives an empty array. initTestCase relies on that to fail when the new
    // build is missing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString digestOf(const QByteArray &bytes)
{
    // CRC-32 of the whole buffer, starting from 0. It is printed as eight zero-padded lowercase
    // hex digits, so a CRC of 0x1a2b gives "00001a2b".
    quint32 crc = 0;
    crc32OfBuffer(bytes.constData(), bytes.size(), &crc);
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0'));
}

} // namespace

// Each test installs the old probe afresh and sets a scenario on the shared fixture server. It
// runs the probe and then judges the update by the log, the executable's bytes and mode, and the
// update state file.
class TestSelfUpdate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void restartModeTwoReplacesAndRestarts();
    void copyOnExitAppliesWithoutStarting();

private:
    void install();
    void runInstalled(const QString &scenario);
    // The log's lines; the launcher's own lose their time stamps, the script's output
    // (no time stamp) stays as it is.
    QStringList logLines() const;
    QStringList linesStartingWith(const QString &prefix) const;
    QString scriptPath() const;
    void verifyLogOrder(const QStringList &expected) const;

    // Started once in initTestCase and shared by both tests. runInstalled switches its scenario
    // before each run.
    std::unique_ptr<FixtureServer> m_server;
    // Replaced by every install(), which drops the previous installation and its home.
    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_newBuild;
    QString m_newDigest;
    QString m_exe;
    QString m_installDir;
    QString m_logFile;
    QString m_paramFile;
    QFileDevice::Permissions m_installedMode;
    // The system environment plus a private home and cache, the server's version URL and the demo
    // public key, which the probe reads at start.
    QProcessEnvironment m_env;
};

void TestSelfUpdate::initTestCase()
{
    // The new build must exist and its digest must differ from the old one's. Otherwise the
    // version check would find nothing to update.
    m_newBuild = readAll(QStringLiteral(PROBE_NEW));
    QVERIFY(!m_newBuild.isEmpty());
    QVERIFY(digestOf(m_newBuild) != digestOf(readAll(QStringLiteral(PROBE_OLD))));
    m_newDigest = digestOf(m_newBuild);
    m_server = std::make_unique<FixtureServer>(
        QStringList{QStringLiteral("--build=" PROBE_NEW),
                    QStringLiteral("--build-version=") + kPageVersion});
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
}

// A fresh installation of the old build in a folder with a space, and a private home.
void TestSelfUpdate::install()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString home = m_root->filePath(QStringLiteral("home"));
    const QString cache = home + QStringLiteral("/.cache");
    QVERIFY(QDir().mkpath(cache));
    // The folder name holds a space, and the trailing slash is part of the install path that the
    // restart log line carries after " :".
    m_installDir = m_root->filePath(QStringLiteral("my games")) + u'/';
    QVERIFY(QDir().mkpath(m_installDir));
    m_exe = m_installDir + QStringLiteral("tvprobe");
    QVERIFY(QFile::copy(QStringLiteral(PROBE_OLD), m_exe));
    QVERIFY(QFile::setPermissions(m_exe, kInstalledMode));
    m_installedMode = QFile::permissions(m_exe);

    // Set in this process too, so userTempDir() here resolves the same folder the probe gets
    // through m_env's XDG_CACHE_HOME. The log and state paths then match the probe's.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString tempDir = userTempDir();
    m_logFile = tempDir + gLogFileName;
    m_paramFile = tempDir + gParamFileName;

    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("HOME"), home);
    m_env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    m_env.insert(QStringLiteral("PROBE_VERSION_URL"),
                 m_server->url(QStringLiteral("update"),
                               QStringLiteral("/loginexeweb/yul/jovloginver.html?cldver=1_2")));
    m_env.insert(QStringLiteral("PROBE_PUBLIC_KEY"), FixtureServer::demoPublicKey());
}

void TestSelfUpdate::runInstalled(const QString &scenario)
{
    // The scenario is set before the probe starts, so its first request to the server already sees
    // it.
    m_server->setScenario(scenario);
    QProcess probe;
    probe.setProcessEnvironment(m_env);
    probe.setWorkingDirectory(m_root->path());
    // The probe's and its script's output go straight to the test's own output.
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    probe.start(m_exe, {});
    QVERIFY(probe.waitForFinished(kBoundMs));
    // The program ends itself with code 0 right after starting the script, whose first
    // command kills it by its id if it is still alive: on a busy machine that kill can win.
    const bool endedItself = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    // A kill by the script shows as a crash exit, whose exit code the test compares with SIGKILL.
    // Either this or a clean exit 0 passes.
    const bool killedByScript = probe.exitStatus() == QProcess::CrashExit && probe.exitCode() == SIGKILL;
    QVERIFY2(endedItself || killedByScript, qPrintable(QStringLiteral("exit %1").arg(probe.exitCode())));
}

QStringList TestSelfUpdate::logLines() const
{
    // Matches the 20-character time stamp "yyyy-MM-dd hh:mm:ss " at a line's start.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    QStringList lines;
    // Splits on both "\r\n" and "\n", so launcher lines and the script's output break alike.
    for (QString line : QString::fromUtf8(readAll(m_logFile)).split(QRegularExpression(QStringLiteral("\r?\n")),
                                                                      Qt::SkipEmptyParts))
        lines << line.remove(stamp);
    return lines;
}

QStringList TestSelfUpdate::linesStartingWith(const QString &prefix) const
{
    // Escaping keeps characters such as "(" or ":" in the prefix literal, so only lines beginning
    // with the exact text are kept.
    return logLines().filter(QRegularExpression(u'^' + QRegularExpression::escape(prefix)));
}

QString TestSelfUpdate::scriptPath() const
{
    // Captures the text between "restartWithBatKillCopy(N):" and the " :" that follows. For
    // "restartWithBatKillCopy(1):/t/s.sh :/r/my games/" that gives "/t/s.sh". The first match
    // wins, and no match gives an empty path.
    static const QRegularExpression line(QStringLiteral("^restartWithBatKillCopy\\(\\d\\):(.*) :"));
    for (const QString &entry : logLines()) {
        const auto match = line.match(entry);
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

void TestSelfUpdate::verifyLogOrder(const QStringList &expected) const
{
    QString missing;
    // On failure the whole log is printed before the check, so the run can be read in the test
    // output.
    if (!containsInOrder(logLines(), expected, &missing))
        qWarning().noquote() << logLines().join(u'\n');
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing line: ") + missing));
}

void TestSelfUpdate::restartModeTwoReplacesAndRestarts()
{
    install();
    runInstalled(QStringLiteral("mode2"));

    // The new build runs its own check once the script has started it.
    QTRY_VERIFY2_WITH_TIMEOUT(!linesStartingWith(QStringLiteral("版本更新结果:")).isEmpty(),
                              qPrintable(logLines().join(u'\n')), kBoundMs);
    // The script path comes from the old build's restart line. The script must delete itself
    // before the bound runs out.
    const QString script = scriptPath();
    QVERIFY(!script.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(script), kBoundMs);

    QCOMPARE(readAll(m_exe), m_newBuild);
    QCOMPARE(QFile::permissions(m_exe), m_installedMode);
    const QStringList stored = linesStartingWith(QStringLiteral("getTmpFile:"));
    // All four lines carry one and the same temporary path. That file must be gone once the script
    // has copied it.
    QCOMPARE(stored.size(), 4); // store, record, then twice for the script
    const QString tmp = stored.first().mid(QStringLiteral("getTmpFile:").size());
    QVERIFY(stored.count(stored.first()) == 4);
    QVERIFY(!QFile::exists(tmp));

    // The old build's run, from its start through download, the four temporary-file lines and the
    // restart, up to a frame line.
    verifyLogOrder({QStringLiteral("probe old started"), QStringLiteral("版本检查有差异:") + m_newDigest + u'*',
                    QStringLiteral("新版本下载完成:%1:%1").arg(m_newDigest), stored[0], stored[1],
                    stored[2], stored[3],
                    QStringLiteral("restartWithBatKillCopy(1):%1 :%2").arg(script, m_installDir), kFrame});
    // The restarted new build's run, which follows the restart line. It reloads the update state
    // with the new digest, finds its own digest matching and ends with result 2.
    verifyLogOrder({QStringLiteral("restartWithBatKillCopy(1):*"), QString(54, u'='),
                    QStringLiteral("initloaclparam(1):%1:%1:%2:%2:%3:%4")
                        .arg(kPageVersion, m_newDigest, tmp, m_exe),
                    QStringLiteral("probe new started"),
                    QStringLiteral("calSelfMd5:%1:%2").arg(m_newDigest, m_exe),
                    QStringLiteral("版本检查通过,并且修改配置文件:%1:%1").arg(m_newDigest),
                    QStringLiteral("版本更新结果:2:版本检查通过")});
    QCOMPARE(logLines().count(kFrame), 2);
    // The old build ended inside the restart: its run logged no result.
    QCOMPARE(linesStartingWith(QStringLiteral("版本更新结果:")),
             QStringList{QStringLiteral("版本更新结果:2:版本检查通过")});

    // The default "missing" tells an absent lastupdatetmp key from one stored empty, and the check
    // wants it stored empty.
    const IniFile ini(m_paramFile);
    const QString setup = QStringLiteral("setup");
    QCOMPARE(ini.readInteger(setup, QStringLiteral("forcecopy"), -1), 0);
    QCOMPARE(ini.readString(setup, QStringLiteral("lastver"), QString()), kPageVersion);
    QCOMPARE(ini.readString(setup, QStringLiteral("lastmd5"), QString()), m_newDigest);
    QCOMPARE(ini.readString(setup, QStringLiteral("lastsrcpath"), QString()), m_exe);
    QCOMPARE(ini.readString(setup, QStringLiteral("lastupdatetmp"), QStringLiteral("missing")), QString());
}

void TestSelfUpdate::copyOnExitAppliesWithoutStarting()
{
    install();
    // In mode 0 the script replaces the executable but starts nothing. So no "probe new started"
    // line may appear, and forcecopy stays 1.
    runInstalled(QStringLiteral("mode0"));

    const QString script = scriptPath();
    QVERIFY(!script.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(script), kBoundMs);

    QCOMPARE(readAll(m_exe), m_newBuild);
    QCOMPARE(QFile::permissions(m_exe), m_installedMode);
    verifyLogOrder({QStringLiteral("probe old started"), QStringLiteral("版本更新结果:6:新版本更新完成"),
                    QStringLiteral("doCopyOnExit()"), QStringLiteral("getTmpFile:*"),
                    QStringLiteral("getTmpFile:*"),
                    QStringLiteral("restartWithBatKillCopy(0):%1 :%2").arg(script, m_installDir), kFrame,
                    kFrame});
    QVERIFY(linesStartingWith(QStringLiteral("probe new started")).isEmpty());
    const IniFile ini(m_paramFile);
    QCOMPARE(ini.readInteger(QStringLiteral("setup"), QStringLiteral("forcecopy"), -1), 1);
}

QTEST_GUILESS_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
