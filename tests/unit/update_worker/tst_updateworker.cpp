// The update run against the fixture server: every way a run can end, with its status,
// text, log lines, state file and stored build.
#include "fixtureserver.h"
#include "loglines.h"
#include "inifile.h"
#include "processpaths.h"
#include "updateself.h"
#include "updatesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Runs TThreadUpdateSelf to its end against FixtureServer, one table row for each way a run can
// end. initTestCase makes a random 300 KiB build, starts the server with it and with this test
// executable as the self file, and computes both digests. For each row, resetProcessState moves
// the globals into a fresh cache directory, presetStateFile may record an earlier download, the
// server gets a scenario, and the worker thread runs to completion. Each row then checks status,
// text, ordered log lines with placeholders filled by substitute, whether the server served a
// download, the files left in the temporary directory, and the state file's setup section.
// kPageVersion is the version the fixture's page reports.
const QString kPageVersion = QStringLiteral("1.0.9.0");
// Passed to the server; only the sixthfield scenario is expected to leave it in
// gPageServerInfoFmt.
const QString kServerInfoFormat = QStringLiteral("http://127.0.0.1:18471/serverinfo.php?zoneid=%s");
// 1 MiB: above the 300 KiB build, so normal downloads fit, while the overlimit scenario must fail
// against it.
constexpr qint64 kTestDownloadLimit = 1024 * 1024;

// What the state file holds before the run.
enum class Preset { None, Reusable, ReusableCorrupt, ReusableOlderDigest, ReusableMissing };
// What the run leaves in the state file's section "setup".
enum class Record { Unchanged, UpToDate, Stored };

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fails the running test on an open error or a short write.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The log's messages without their time stamps.
QStringList logMessages()
{
    QStringList messages;
    for (const QString &line : QString::fromUtf8(readAll(gLogFile)).split(QStringLiteral("\r\n"),
                                                                         Qt::SkipEmptyParts))
        messages << line.mid(QStringLiteral("yyyy-mm-dd hh:mm:ss ").size());
    return messages;
}

} // namespace

class TestUpdateWorker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void run_data();
    void run();
    void unwritableLogStillEndsTheRun();

private:
    void resetProcessState();
    void presetStateFile(Preset preset);
    QString substitute(QString line) const;

    // Held by pointer so cleanupTestCase can stop the server explicitly.
    std::unique_ptr<FixtureServer> m_server;
    // Holds build.bin, the stale executable and digests.log for the whole test case.
    QTemporaryDir m_files;
    // Replaced for each row, which deletes the previous row's directory and everything the run
    // wrote there.
    std::unique_ptr<QTemporaryDir> m_cache;
    QByteArray m_build;
    QString m_buildDigest;
    QString m_selfDigest;
    // Named by resetProcessState in the row's temporary directory; presetStateFile may write a
    // build there.
    QString m_previousBuild; // a stored build of an earlier run
};

void TestUpdateWorker::initTestCase()
{
    QVERIFY(m_files.isValid());
    // Large enough for several progress steps, small enough for the test's download limit.
    m_build.resize(300 * 1024);
    // A fixed seed gives the same build bytes, and so the same digest, on every run.
    QRandomGenerator generator(20240615);
    for (char &byte : m_build)
        byte = char(generator.bounded(256));
    const QString buildPath = m_files.filePath(QStringLiteral("build.bin"));
    writeAll(buildPath, m_build);
    m_server = std::make_unique<FixtureServer>(QStringList{
        QStringLiteral("--build=") + buildPath,
        QStringLiteral("--self=") + executablePath(),
        QStringLiteral("--build-version=") + kPageVersion,
        QStringLiteral("--server-info-format=") + kServerInfoFormat});
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));

    gUpdateSettings.downloadLimitBytes = kTestDownloadLimit;
    // Bound the stalling scenarios; loopback answers never take this long otherwise.
    gUpdateSettings.connectTimeoutMs = 5000;
    gUpdateSettings.transferTimeoutMs = 3000;

    // The rows expect lines such as calFileMd5 and calBufferMd5 from the digest functions, so the
    // log points into m_files while the test computes its digests, keeping those lines out of
    // every row's log.
    gLogFile = m_files.filePath(QStringLiteral("digests.log"));
    m_buildDigest = TThreadUpdateSelf::calBufferMd5(m_build.constData(), m_build.size());
    m_selfDigest = TThreadUpdateSelf::calFileMd5(executablePath());
    QVERIFY(!m_buildDigest.isEmpty() && !m_selfDigest.isEmpty());
}

void TestUpdateWorker::cleanupTestCase()
{
    // Destroying the fixture stops the server process.
    m_server.reset();
}

void TestUpdateWorker::resetProcessState()
{
    // A private temporary directory per row, as a fresh user would have.
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    // userTempDir follows XDG_CACHE_HOME, so every path derived below lies inside this row's
    // directory.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache->path()));
    gTempDir = userTempDir();
    gLogFile = gTempDir + gLogFileName;
    gParamFile = gTempDir + gParamFileName;
    // gTmpFile is where a verified download should be stored; the run checks it is the only new
    // file for stored rows.
    gTmpFile = makeTempName(gTempDir, true, QStringLiteral(".oxbow.tmp"));
    m_previousBuild = makeTempName(gTempDir, true, QStringLiteral(".oxbow.tmp"));
    gVersion = QString::fromUtf8(buildconfig::builtInVersion);
    gForceCopy = 0;
    gLastVer.clear();
    gLastMd5.clear();
    gLastSrcPath.clear();
    gLastUpdateTmp.clear();
    gSelfMd5.clear();
    gPageServerInfoFmt.clear();
    // Restored for each row because the no-key row clears it.
    gUpdateSettings.publicKey = FixtureServer::demoPublicKey();
    QVERIFY(!gUpdateSettings.publicKey.isEmpty());
}

// An earlier run stored a build and recorded it for an executable that has not been
// replaced since; the variants spoil one condition of its reuse each.
void TestUpdateWorker::presetStateFile(Preset preset)
{
    if (preset == Preset::None)
        return;
    // A different file from executablePath(), recorded as lastsrcpath.
    const QString staleExe = m_files.filePath(QStringLiteral("installed-old.bin"));
    writeAll(staleExe, QByteArrayLiteral("the installed, older executable"));
    // Corrupt writes half the build, ReusableMissing writes no file, and ReusableOlderDigest
    // writes the right bytes but records a digest that is not theirs.
    if (preset != Preset::ReusableMissing)
        writeAll(m_previousBuild,
                 preset == Preset::ReusableCorrupt ? m_build.left(m_build.size() / 2) : m_build);
    IniFile ini(gParamFile);
    const QString setup = QStringLiteral("setup");
    ini.writeInteger(setup, QStringLiteral("forcecopy"), 1);
    ini.writeString(setup, QStringLiteral("lastver"), kPageVersion);
    ini.writeString(setup, QStringLiteral("lastmd5"),
                    preset == Preset::ReusableOlderDigest ? QStringLiteral("0badf00d") : m_buildDigest);
    ini.writeString(setup, QStringLiteral("lastsrcpath"), staleExe);
    ini.writeString(setup, QStringLiteral("lastupdatetmp"), m_previousBuild);
    // Called after writing, so the worker starts with the globals read from the preset.
    TThreadUpdateSelf::initloaclparam();
}

QString TestUpdateWorker::substitute(QString line) const
{
    // {tmp} uses the current gTmpFile, so this must run after resetProcessState.
    return line.replace(QStringLiteral("{self}"), m_selfDigest)
        .replace(QStringLiteral("{build}"), m_buildDigest)
        .replace(QStringLiteral("{exe}"), executablePath())
        .replace(QStringLiteral("{tmp}"), gTmpFile)
        .replace(QStringLiteral("{previous}"), m_previousBuild);
}

void TestUpdateWorker::run_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<Preset>("preset");
    QTest::addColumn<int>("updateMode");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text"); // ending in "*": a prefix
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("downloads");
    QTest::addColumn<Record>("record");

    const QStringList fetched{QStringLiteral("启动线程"), QStringLiteral("启动自动升级:http://*"),
                              QStringLiteral("获得版本信息:*")};
    const QStringList differs = fetched + QStringList{
        QStringLiteral("calFileMd5:{self}:{exe}"), QStringLiteral("calSelfMd5:{self}:{exe}"),
        QStringLiteral("版本检查有差异:{build}:{self}")};
    const QStringList verified = differs + QStringList{QStringLiteral("calBufferMd5:{build}"),
                                                       QStringLiteral("新版本下载完成:{build}:{build}")};
    const QStringList stored = verified + QStringList{QStringLiteral("getTmpFile:{tmp}"),
                                                      QStringLiteral("getTmpFile:{tmp}")};
    const QString asked = QStringLiteral("新版本更新完成");
    const QString mustRestart = QStringLiteral("新版本更新完成,需要立即重启");
    const QString upToDate = QStringLiteral("版本检查通过");
    const QStringList upToDateLog = fetched + QStringList{
        QStringLiteral("calSelfMd5:{self}:{exe}"), QStringLiteral("版本检查通过,并且修改配置文件:{self}:{self}")};
    const QString badDigest = QStringLiteral("版本更新异常:下载后文件校验失败");
    const QString badSignature = QStringLiteral("版本更新异常:下载后文件签名校验失败");
    const QStringList previousNotApplied = fetched + QStringList{QStringLiteral("上次还没更新:{previous}")};

    auto row = [](const char *name, const QString &scenario, Preset preset, int updateMode,
                  bool withKey, int status, const QString &text, const QStringList &log,
                  bool downloads, Record record) {
        QTest::newRow(name) << scenario << preset << updateMode << withKey << status << text << log
                            << downloads << record;
    };
    const Preset none = Preset::None;
    row("up to date", "uptodate", none, 1, true, 2, upToDate, upToDateLog, false, Record::UpToDate);
    row("digest in upper case", "uppercase", none, 1, true, 2, upToDate, upToDateLog, false,
        Record::UpToDate);
    // The scenario sets the restart mode on the page: 0 gives 6, 1 gives 7, and a non-number gives
    // 6 as 0 does.
    row("restart mode 0 asks", "mode0", none, 1, true, 6, asked, stored, true, Record::Stored);
    row("restart mode 1 must restart", "mode1", none, 1, true, 7, mustRestart, stored, true,
        Record::Stored);
    row("restart mode not a number asks", "modetext", none, 2, true, 6, asked, stored, true,
        Record::Stored);
    row("quoted bar in the version", "quotedbar", none, 1, true, 6, asked, stored, true,
        Record::Stored);
    row("sixth field", "sixthfield", none, 1, true, 6, asked, stored, true, Record::Stored);
    row("download address with space and Chinese", "unicodeurl", none, 1, true, 6, asked, stored,
        true, Record::Stored);
    row("download redirected", "redirect", none, 1, true, 6, asked, stored, true, Record::Stored);
    // The space stays in the page's digest, so it shows in both logged digests and the comparison
    // fails after the download; nothing is stored.
    row("digest with trailing space", "trailingspace", none, 1, true, -1, badDigest,
        fetched + QStringList{QStringLiteral("版本检查有差异:{build} :{self}"),
                              QStringLiteral("新版本下载完成:{build} :{build}")},
        true,
        Record::Unchanged);
    row("bad signature", "badsig", none, 1, true, -1, badSignature, verified, true, Record::Unchanged);
    row("missing signature", "nosig", none, 1, true, -1, badSignature, verified, true,
        Record::Unchanged);
    // The build downloads and its digest checks out, but with the key cleared the run fails before
    // storing.
    row("no public key built in", "mode0", none, 1, false, -1,
        QStringLiteral("版本更新异常:没有配置签名公钥"), verified, true, Record::Unchanged);
    // In update mode 0 the verified build is not written to disk.
    row("update mode 0 stores nothing", "mode0", none, 0, true, -1,
        QStringLiteral("版本更新异常:更新源文件不能覆盖"), verified, true, Record::Unchanged);
    // A three-field page fails before any download, with the page's raw text, CRLF included, in
    // the status text.
    row("three fields", "threefields", none, 1, true, -1,
        QStringLiteral("版本检查异常:参数错误:1.0.9.0|{build}|0\r\n"), fetched, false,
        Record::Unchanged);
    // These fail on the version page itself, so only the first log line appears.
    row("version page HTTP 500", "http500", none, 1, true, -1,
        QStringLiteral("版本检查异常:Error transferring*"), {"启动线程"}, false,
        Record::Unchanged);
    row("version page refused", "closedport", none, 1, true, -1,
        QStringLiteral("版本检查异常:Connection refused"), {"启动线程"}, false,
        Record::Unchanged);
    row("version page never answers", "stallpage", none, 1, true, -1,
        QStringLiteral("版本检查异常:no answer from 127.0.0.1 within 5000 ms"), {"启动线程"}, false,
        Record::Unchanged);
    row("download refused", "refused", none, 1, true, -1,
        QStringLiteral("版本检查异常:Connection refused"), differs, false,
        Record::Unchanged);
    // The download starts, so the server records it, then fails on the 3000 ms transfer timeout;
    // stallpage instead hits the 5000 ms connect timeout.
    row("download stalls", "stall", none, 1, true, -1,
        QStringLiteral("版本检查异常:the transfer from 127.0.0.1 stalled for 3000 ms"), differs, true, Record::Unchanged);
    row("download over the limit", "overlimit", none, 1, true, -1,
        QStringLiteral("版本检查异常:the download is larger than the limit of %1 bytes")
            .arg(kTestDownloadLimit),
        differs, true, Record::Unchanged);
    // The recorded build still exists and matches the page digest, and the executable differs, so
    // the run reuses it without downloading, ends with status 7, and leaves the state file as it
    // was.
    row("earlier download reused", "mode0", Preset::Reusable, 1, true, 7, mustRestart,
        differs + QStringList{QStringLiteral("上次还没更新:{previous}"),
                              QStringLiteral("calFileMd5:*"), QStringLiteral("calBufferMd5:{build}"),
                              QStringLiteral("上次下载的是最新版本并且文件还存在,目标程序也不是最新版本")},
        false, Record::Unchanged);
    // A half-length file fails its digest and is fetched again; a wrong recorded digest or a
    // missing file is likewise not reused.
    row("earlier download corrupt", "mode0", Preset::ReusableCorrupt, 1, true, 6, asked,
        differs + QStringList{QStringLiteral("上次还没更新:{previous}"),
                              QStringLiteral("上次下载的文件校验失败,重新下载:{previous}"),
                              QStringLiteral("新版本下载完成:{build}:{build}")},
        true, Record::Stored);
    row("earlier download of an older build", "mode0", Preset::ReusableOlderDigest, 1, true, 6,
        asked, differs + QStringList{QStringLiteral("上次还没更新:{previous}")}, true,
        Record::Stored);
    row("earlier download gone", "mode0", Preset::ReusableMissing, 1, true, 6, asked,
        differs + QStringList{QStringLiteral("上次还没更新:{previous}")}, true, Record::Stored);
    // The page is rejected before any reuse is considered, even with a reusable preset.
    row("three fields never reuse", "threefields", Preset::Reusable, 1, true, -1,
        QStringLiteral("版本检查异常:参数错误:*"), previousNotApplied, false, Record::Unchanged);
}

void TestUpdateWorker::run()
{
    QFETCH(QString, scenario);
    QFETCH(Preset, preset);
    QFETCH(int, updateMode);
    QFETCH(bool, withKey);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QStringList, log);
    QFETCH(bool, downloads);
    QFETCH(Record, record);

    resetProcessState();
    presetStateFile(preset);
    if (!withKey)
        gUpdateSettings.publicKey.clear();
    m_server->setScenario(scenario);
    m_server->resetHits();
    // Read after presetStateFile, so Record::Unchanged means the run itself wrote nothing.
    const QByteArray stateBefore = readAll(gParamFile);
    const QString versionBefore = gVersion;
    const QString verUrl =
        scenario == QLatin1String("closedport")
            ? QStringLiteral("http://127.0.0.1:1/loginexeweb/yul/jovloginver.html?cldver=1_2")
            : m_server->url(QStringLiteral("update"),
                            QStringLiteral("/loginexeweb/yul/jovloginver.html?cldver=1_2"));

    TThreadUpdateSelf worker(verUrl, gTmpFile, updateMode);
    // Before start the snapshot holds the initial status and text, and no copy is pending.
    QCOMPARE(worker.snapshot().FStatus, 0);
    QCOMPARE(worker.snapshot().FStatusText, QStringLiteral("启动版本检查"));
    QVERIFY(!gPendingCopy);
    worker.start();
    // Blocks until the thread ends, so every check below sees the final state.
    worker.wait();

    const TThreadUpdateSelf::Snapshot state = worker.snapshot();
    QVERIFY(state.FStarted);
    QCOMPARE(state.FStatus, status);
    const QString wanted = substitute(text);
    if (wanted.endsWith(u'*'))
        QVERIFY2(state.FStatusText.startsWith(wanted.chopped(1)), qPrintable(state.FStatusText));
    else
        QCOMPARE(state.FStatusText, wanted);

    const QStringList messages = logMessages();
    QStringList expectedLog;
    for (const QString &line : log)
        expectedLog << substitute(line);
    QString missing;
    QVERIFY2(containsInOrder(messages, expectedLog, &missing),
             qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(missing, messages.join(u'\n'))));
    // The log must end with the result line; its leading space is the separator after the time
    // stamp.
    const QString resultLine = QStringLiteral(" 版本更新结果:") + QString::number(status) + u':' +
                               state.FStatusText + QStringLiteral("\r\n");
    QVERIFY2(QString::fromUtf8(readAll(gLogFile)).endsWith(resultLine), qPrintable(messages.last()));

    const QStringList hits = m_server->hits();
    // Builds are served under /builds/, or under /redirect/ in the redirect scenario.
    const bool downloaded = std::any_of(hits.begin(), hits.end(), [](const QString &hit) {
        return hit.contains(QLatin1String("/builds/")) || hit.contains(QLatin1String("/redirect/"));
    });
    QCOMPARE(downloaded, downloads);

    // A build reaches the disk only when it was verified and stored.
    const bool storedNow = record == Record::Stored;
    // Ignoring the log, the state file and the earlier build, a stored row leaves exactly gTmpFile
    // and any other row leaves nothing.
    QStringList written = QDir(gTempDir).entryList(QDir::Files | QDir::Hidden);
    written.removeOne(gLogFileName);
    written.removeOne(gParamFileName);
    written.removeOne(QFileInfo(m_previousBuild).fileName());
    QCOMPARE(written, storedNow ? QStringList{QFileInfo(gTmpFile).fileName()} : QStringList{});
    QCOMPARE(gPendingCopy, storedNow);
    if (storedNow) {
        QCOMPARE(readAll(gTmpFile), m_build);
        // Progress ends at the build's size.
        QCOMPARE(state.FWorkMax, qint64(m_build.size()));
        QCOMPARE(state.FWorkPos, state.FWorkMax);
    }
    // Status 7 without a new download means the earlier build was reused, so it is the file to
    // copy.
    if (status == 7 && !storedNow)
        QCOMPARE(gDownloadFile, m_previousBuild);
    // Only a page with its four fields replaces the known version.
    const bool pageRead = !QStringList{QStringLiteral("threefields"), QStringLiteral("http500"),
                                       QStringLiteral("closedport"), QStringLiteral("stallpage")}
                               .contains(scenario);
    const QString pageVersion = scenario == QLatin1String("quotedbar")
                                    ? QStringLiteral("\"1.0.9.0|beta\"")
                                    : kPageVersion;
    QCOMPARE(state.gVersion, pageRead ? pageVersion : versionBefore);
    // Only a sixth field on the page sets the server info format.
    QCOMPARE(gPageServerInfoFmt,
             scenario == QLatin1String("sixthfield") ? kServerInfoFormat : QString());

    const IniFile ini(gParamFile);
    const QString setup = QStringLiteral("setup");
    switch (record) {
    case Record::Unchanged:
        // Byte for byte the state file as it was before the run.
        QCOMPARE(readAll(gParamFile), stateBefore);
        break;
    case Record::UpToDate:
    case Record::Stored: {
        const bool isStored = record == Record::Stored;
        // Up to date records forcecopy 0, the self digest and an empty lastupdatetmp; stored
        // records 1, the build digest and gTmpFile. The default "missing" tells an absent key from
        // an empty value.
        QCOMPARE(ini.readInteger(setup, QStringLiteral("forcecopy"), -1), isStored ? 1 : 0);
        // A profile read drops the quotes around a value.
        QCOMPARE(ini.readString(setup, QStringLiteral("lastver"), QString()),
                 scenario == QLatin1String("quotedbar") ? QStringLiteral("1.0.9.0|beta") : kPageVersion);
        QCOMPARE(ini.readString(setup, QStringLiteral("lastmd5"), QString()),
                 isStored ? m_buildDigest : m_selfDigest);
        QCOMPARE(ini.readString(setup, QStringLiteral("lastsrcpath"), QString()), executablePath());
        QCOMPARE(ini.readString(setup, QStringLiteral("lastupdatetmp"), QStringLiteral("missing")),
                 isStored ? gTmpFile : QString());
        break;
    }
    }
}

// The dialog and the login window wait for a final status: a run whose very first log
// line fails must still publish one.
void TestUpdateWorker::unwritableLogStillEndsTheRun()
{
    resetProcessState();
    // missing-folder is never created, so the log cannot be written from the first line on.
    gLogFile = gTempDir + QStringLiteral("missing-folder/log.txt");
    m_server->setScenario(QStringLiteral("uptodate"));
    TThreadUpdateSelf worker(m_server->url(QStringLiteral("update"),
                                           QStringLiteral("/loginexeweb/yul/jovloginver.html")),
                             gTmpFile, 1);
    worker.start();
    worker.wait();
    // Even so the worker publishes a final status of -1 with the I/O error as its text.
    QCOMPARE(worker.snapshot().FStatus, -1);
    QVERIFY2(worker.snapshot().FStatusText.startsWith(QStringLiteral("版本检查异常:I/O error")),
             qPrintable(worker.snapshot().FStatusText));
}

QTEST_GUILESS_MAIN(TestUpdateWorker)
#include "tst_updateworker.moc"
