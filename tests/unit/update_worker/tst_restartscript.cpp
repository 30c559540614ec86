// The replace-and-restart script: the batch form line by line, the sh form run for real
// against a dummy executable, and the entry points that must not end the process.
#include "processpaths.h"
#include "restartscript.h"
#include "updateself.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Checks the script that replaces a running executable with a downloaded copy and can start it
// again. batScriptLines is compared line for line with a fixed expectation. The sh form is written
// by runScript into a directory built by prepare and run by /bin/sh against a small executable,
// sleeping processes it must kill, and leftover files. shScriptKilledHalfway puts wrappers for cp,
// chmod or mv first on PATH to kill the script at one step. entryPointsThatReturn calls both
// TThreadUpdateSelf entry points and checks they come back. kScriptBoundMs bounds every wait on a
// script or killed process.
constexpr int kScriptBoundMs = 60000;
// Two different scripts, so the bytes at v.exe show which build is in place; the new one, when
// started, creates started-marker in its working directory, which shScriptReplaces looks for in
// the executable's folder.
const QByteArray kOldExe = "#!/bin/sh\necho old build\n";
const QByteArray kNewExe = "#!/bin/sh\n: > started-marker\n";
// The line the sh script's log must begin and end with, as checked in shScriptReplaces.
const QString kFrame = QStringLiteral("************************************************");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, so it compares unequal to either build.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes,
              QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    // open applies the permissions only when it creates the file, so setPermissions repeats them
    // for a file that already existed; returns false if any step fails or the write is short.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate, permissions) &&
           file.write(bytes) == bytes.size() && file.setPermissions(permissions);
}

// A folder name a shell would love to misread.
const QString kAwkwardFolder = QStringLiteral("it's a \"game\" $(touch pwned) `touch pwned2` 100%");

} // namespace

class TestRestartScript : public QObject {
    Q_OBJECT

private slots:
    void batLines_data();
    void batLines();
    void shScriptReplaces_data();
    void shScriptReplaces();
    void shScriptKilledHalfway_data();
    void shScriptKilledHalfway();
    void entryPointsThatReturn_data();
    void entryPointsThatReturn();

private:
    // One prepared install: dir holds the script, its log and temporary files apart from exeDir,
    // so deletions in dir can be checked without touching the executable's folder.
    struct Install {
        QString dir;     // temporary directory of the script, with its separator
        QString exeDir;  // folder of the dummy executable
        RestartScriptValues values;
    };
    Install prepare(const QTemporaryDir &root, const QString &folder, const QString &name);
    bool runScript(const Install &install, const QStringList &extraPath = {});
};

// The expected lines use the values set in batLines: every % in a path or name comes out doubled,
// and the kill by image name appears twice. The two rows differ only in the start line between
// head and tail: 7 + 6 = 13 lines, or 14 with it.
void TestRestartScript::batLines_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<QStringList>("lines");

    // Appended to logged commands so both output streams go to the log file.
    const QString log = QStringLiteral(">>\"C:\\t 100%%\\aa_updateself_yuljov_log.txt\" 2>&1");
    const QString frame =
        QStringLiteral("echo ************************************************ >>\"C:\\t 100%%\\aa_updateself_yuljov_log.txt\"");
    const QString kill = QStringLiteral("TASKKILL /f /t /im \"jov%%login.exe\" ") + log;
    const QStringList head{QStringLiteral("@echo off"), frame,
                           QStringLiteral("TASKKILL /f /t /PID 4242 ") + log, kill, kill,
                           QStringLiteral("copy /Y \"C:\\t 100%%\\aa_1_2.oxbow.tmp\" \"C:\\Games\\jov%%login.exe\" ") + log,
                           QStringLiteral("choice /t 1 /d y /n >nul")};
    // Only the deletion of the copy source is logged; after the closing frame, the wildcard and
    // by-name deletions of temporary files and scripts write nothing to the log.
    const QStringList tail{QStringLiteral("del /q \"C:\\t 100%%\\aa_1_2.oxbow.tmp\" ") + log, frame,
                           QStringLiteral("del /q \"C:\\t 100%%\\aa_*.oxbow.tmp\""),
                           QStringLiteral("del /q \"C:\\t 100%%\\aa_*_oxbow_self.bat\""),
                           QStringLiteral("del /q \"C:\\t 100%%\\aa_5_6_update_oxbow_self.bat\""),
                           QStringLiteral("del /q \"C:\\t 100%%\\aa_7_8_restart_oxbow_self.bat\"")};
    QTest::newRow("start clear: 13 lines") << false << head + tail;
    QTest::newRow("start set: 14 lines")
        << true << head + QStringList{QStringLiteral("start \"\" \"C:\\Games\\jov%%login.exe\"")} + tail;
}

void TestRestartScript::batLines()
{
    QFETCH(bool, start);
    // The uid field is left at its default here; pid 4242 must appear as the /PID argument.
    RestartScriptValues v;
    v.log = QStringLiteral("C:\\t 100%\\aa_updateself_yuljov_log.txt");
    v.pid = 4242;
    v.name = QStringLiteral("jov%login.exe");
    v.exe = QStringLiteral("C:\\Games\\jov%login.exe");
    v.copyFrom = v.deleteTmp = QStringLiteral("C:\\t 100%\\aa_1_2.oxbow.tmp");
    v.dir = QStringLiteral("C:\\t 100%\\");
    v.update = QStringLiteral("C:\\t 100%\\aa_5_6_update_oxbow_self.bat");
    v.restart = QStringLiteral("C:\\t 100%\\aa_7_8_restart_oxbow_self.bat");
    v.start = start;
    QTEST(batScriptLines(v), "lines");
}

TestRestartScript::Install TestRestartScript::prepare(const QTemporaryDir &root,
                                                      const QString &folder, const QString &name)
{
    Install install;
    // The script directory's name has a space and single quotes, so the sh form must quote it.
    install.dir = root.filePath(QStringLiteral("tmp dir 'x'")) + u'/';
    install.exeDir = root.filePath(folder) + u'/';
    QDir().mkpath(install.dir);
    QDir().mkpath(install.exeDir);
    // pid is left unset; each test fills it with the PID of a process it starts.
    RestartScriptValues &v = install.values;
    // If any shell expanded this log path, a file named pwned would appear; shScriptReplaces
    // checks that none does.
    v.log = install.dir + QStringLiteral("log $(touch pwned).txt");
    v.uid = getuid();
    v.name = name;
    v.exe = install.exeDir + name;
    v.copyFrom = v.deleteTmp = install.dir + QStringLiteral("aa_1_2.oxbow.tmp");
    v.update = install.dir + QStringLiteral("aa_3_4_update_oxbow_self.sh");
    v.restart = install.dir + QStringLiteral("aa_5_6_restart_oxbow_self.sh");
    v.dir = install.dir;
    // The old executable gets group and other execute bits while the new build is owner read/write
    // only, so shScriptReplaces can tell that the replaced file keeps the old mode rather than the
    // new file's.
    writeAll(v.exe, kOldExe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    writeAll(v.copyFrom, kNewExe);
    return install;
}

// Returns true when the shell ends within kScriptBoundMs, by exit or by signal; the exit code is
// not checked. Standard input is the null device, so nothing in the script can wait on input, and
// extraPath directories go before PATH so the wrappers shadow the system commands.
bool TestRestartScript::runScript(const Install &install, const QStringList &extraPath)
{
    if (!writeAll(install.values.update, scriptFileBytes(shScriptLines(install.values))))
        return false;
    QProcess shell;
    shell.setWorkingDirectory(install.exeDir);
    shell.setStandardInputFile(QProcess::nullDevice());
    if (!extraPath.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), extraPath.join(u':') + u':' + env.value(QStringLiteral("PATH")));
        shell.setProcessEnvironment(env);
    }
    // The script path is an argument rather than text after -c, so its directory name is not
    // parsed by a shell.
    shell.start(QStringLiteral("/bin/sh"), {install.values.update});
    return shell.waitForFinished(kScriptBoundMs);
}

void TestRestartScript::shScriptReplaces_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("start");

    QTest::newRow("plain, start clear") << "game" << "tvdummy" << false;
    QTest::newRow("plain, start set") << "game" << "tvdummy" << true;
    // Quote, $(...), backticks and % in the folder and name; the name is 21 characters, above the
    // 15 the other-instance check needs, so that check is skipped for this row.
    QTest::newRow("awkward path, start set") << kAwkwardFolder << "x'$(touch pwned3).bin" << true;
}

void TestRestartScript::shScriptReplaces()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, start);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    Install install = prepare(root, folder, name);
    RestartScriptValues &v = install.values;
    v.start = start;
    const QFileDevice::Permissions modeBefore = QFile::permissions(v.exe);

    // The launcher itself, and another instance with the same file name elsewhere.
    QProcess launcher;
    launcher.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    QVERIFY(launcher.waitForStarted());
    v.pid = launcher.processId();
    const QString otherInstance = root.filePath(QStringLiteral("other/")) + name;
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("other"))));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), otherInstance));
    QProcess other;
    other.start(otherInstance, {QStringLiteral("300")});
    QVERIFY(other.waitForStarted());

    // Leftovers of earlier updates, and a file that is not ours to delete.
    const QStringList leftovers{install.dir + QStringLiteral("aa_9_9.oxbow.tmp"),
                                install.dir + QStringLiteral("aa_8_8_update_oxbow_self.bat"), v.restart};
    for (const QString &path : leftovers)
        QVERIFY(writeAll(path, "old"));
    const QString unrelated = install.dir + QStringLiteral("keep.oxbow.tmp");
    QVERIFY(writeAll(unrelated, "keep"));

    QVERIFY(runScript(install));

    QVERIFY(launcher.waitForFinished(kScriptBoundMs));
    // CrashExit means the launcher ended by a signal, not on its own.
    QCOMPARE(launcher.exitStatus(), QProcess::CrashExit);
    if (name.size() <= 15) { // the longest process name the system keeps
        QVERIFY(other.waitForFinished(kScriptBoundMs));
        QCOMPARE(other.exitStatus(), QProcess::CrashExit);
    }
    QCOMPARE(readAll(v.exe), kNewExe);
    // The replaced executable keeps the mode it had before the update.
    QCOMPARE(QFile::permissions(v.exe), modeBefore);
    QVERIFY(!QFile::exists(v.copyFrom));
    QVERIFY(!QFile::exists(v.update));
    for (const QString &path : leftovers)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(QFile::exists(unrelated));
    // Only the executable remains in its folder, plus started-marker when start is set; hidden
    // files are counted too.
    QCOMPARE(QDir(install.exeDir).entryList(QDir::Files | QDir::Hidden).size(), start ? 2 : 1);
    if (start)
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(install.exeDir + QStringLiteral("started-marker")),
                                 kScriptBoundMs);
    // The test's own working directory is checked too, since a misquoted command could run there.
    for (const QString &dir : {install.exeDir, install.dir, QDir::currentPath() + u'/'})
        for (const char *planted : {"pwned", "pwned2", "pwned3"})
            QVERIFY2(!QFile::exists(dir + QLatin1String(planted)), planted);

    const QStringList log = QString::fromUtf8(readAll(v.log)).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(log.size() >= 2);
    QCOMPARE(log.first(), kFrame);
    QCOMPARE(log.last(), kFrame);
    // When the name exceeded 15 characters this process is still running; it is stopped here.
    other.kill();
    other.waitForFinished();
}

void TestRestartScript::shScriptKilledHalfway_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("wrapper"); // replaces the command, then kills the script
    QTest::addColumn<QByteArray>("exeAfter");

    // Kills the shell that ran the wrapper, so the script stops right after the wrapped step.
    const QByteArray killScript = "kill -9 $PPID\n";
    QTest::newRow("during the copy")
        << "cp" << QByteArray("#!/bin/sh\nfor last; do :; done\nhead -c 10 \"$3\" > \"$last\"\n") + killScript
        << kOldExe;
    QTest::newRow("after the copy") << "chmod" << QByteArray("#!/bin/sh\n/bin/chmod \"$@\"\n") + killScript
                                    << kOldExe;
    QTest::newRow("after the rename") << "mv" << QByteArray("#!/bin/sh\n/bin/mv \"$@\"\n") + killScript
                                      << kNewExe;
}

void TestRestartScript::shScriptKilledHalfway()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, wrapper);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    Install install = prepare(root, kAwkwardFolder, QStringLiteral("tvdummy"));
    QProcess launcher;
    launcher.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    QVERIFY(launcher.waitForStarted());
    install.values.pid = launcher.processId();
    // Whatever step the script dies at, the executable's mode must be what it was.
    const QFileDevice::Permissions modeBefore = QFile::permissions(install.values.exe);
    const QString bin = root.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(writeAll(bin + u'/' + command, wrapper,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    // Still true when the wrapper killed the shell, since a signal also finishes the process.
    QVERIFY(runScript(install, {bin}));

    QTEST(readAll(install.values.exe), "exeAfter");
    QCOMPARE(QFile::permissions(install.values.exe), modeBefore);
    // The launcher was killed before any of the interrupted steps ran.
    QVERIFY(launcher.waitForFinished(kScriptBoundMs));
}

void TestRestartScript::entryPointsThatReturn_data()
{
    QTest::addColumn<bool>("onExit");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("updateMode");
    QTest::addColumn<QStringList>("log");

    // Nothing pending logs nothing; in mode 0 only the exit entry point logs its name, and the
    // restart entry point logs nothing.
    QTest::newRow("exit, nothing pending") << true << false << 1 << QStringList{};
    QTest::newRow("exit, pending, mode 0") << true << true << 0 << QStringList{"doCopyOnExit()"};
    QTest::newRow("restart, pending, mode 0") << false << true << 0 << QStringList{};
}

void TestRestartScript::entryPointsThatReturn()
{
    QFETCH(bool, onExit);
    QFETCH(bool, pending);
    QFETCH(int, updateMode);
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    // A fresh XDG_CACHE_HOME makes userTempDir point inside the temporary directory, so the log
    // and any script go there.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    gTempDir = userTempDir();
    gLogFile = gTempDir + QStringLiteral("log.txt");
    gPendingCopy = pending;
    gUpdateMode = updateMode;

    if (onExit)
        TThreadUpdateSelf::doCopyOnExit();
    else
        TThreadUpdateSelf::doCopyAndRestart();

    // Reaching these checks shows the entry point returned. Either way the pending flag is cleared
    // and no *_oxbow_self.* script is left in gTempDir.
    QVERIFY(!gPendingCopy);
    QStringList messages;
    for (const QString &line : QString::fromUtf8(readAll(gLogFile)).split(QStringLiteral("\r\n"),
                                                                         Qt::SkipEmptyParts))
        messages << line.mid(20);
    QTEST(messages, "log");
    QCOMPARE(QDir(gTempDir).entryList({QStringLiteral("*_oxbow_self.*")}, QDir::Files), QStringList{});
}

QTEST_GUILESS_MAIN(TestRestartScript)
#include "tst_restartscript.moc"
