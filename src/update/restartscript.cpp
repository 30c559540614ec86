/*
 * Builds the restart script as batch or shell lines. Both kinds log to v.log between frame lines,
 * kill the old process by id and twice by name, copy v.copyFrom over v.exe, wait a second and may
 * start the new executable. They then delete the temporary download, leftover temporary files and
 * scripts, and the two script files. scriptFileBytes joins the lines with each platform's line end
 * and encoding.
 */
#include "restartscript.h"

#include "scriptquoting.h"

namespace {

const QString kFrame = QStringLiteral("************************************************");

// pkill reads its pattern as an extended regular expression; the name must match itself.
QString regexLiteral(const QString &text)
{
    // E.g. "app.x" becomes "app\.x", so the dot matches only a dot.
    static const QString special = QStringLiteral("\\.[]()*+?{}|^$");
    QString escaped;
    for (const QChar c : text) {
        if (special.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// Where the new executable is assembled before it is renamed over the old one: the same
// folder, so the rename is atomic.
QString stagedExecutable(const QString &exe)
{
    return exe + QStringLiteral(".oxbow-new");
}

} // namespace

QStringList batScriptLines(const RestartScriptValues &v)
{
    const QString log = batLiteral(v.log);
    // Appended to most commands so that their output and errors land in the log.
    const QString toLog = QStringLiteral(" >>\"%1\" 2>&1").arg(log);
    const QString killByName =
        QStringLiteral("TASKKILL /f /t /im \"%1\"").arg(batLiteral(v.name)) + toLog;
    const QString frame = QStringLiteral("echo %1 >>\"%2\"").arg(kFrame, log);
    const QString exe = batLiteral(v.exe);

    QStringList lines;
    // /f forces the kill and /t also ends child processes; the copy comes only after these kills.
    lines << QStringLiteral("@echo off") << frame
          << QStringLiteral("TASKKILL /f /t /PID %1").arg(v.pid) + toLog << killByName
          << killByName
          << QStringLiteral("copy /Y \"%1\" \"%2\"").arg(batLiteral(v.copyFrom), exe) + toLog
          << QStringLiteral("choice /t 1 /d y /n >nul");
    if (v.start)
        lines << QStringLiteral("start \"\" \"%1\"").arg(exe);
    // The download is removed only after the copy and the optional start.
    lines << QStringLiteral("del /q \"%1\"").arg(batLiteral(v.deleteTmp)) + toLog << frame
          << QStringLiteral("del /q \"%1aa_*.oxbow.tmp\"").arg(batLiteral(v.dir))
          << QStringLiteral("del /q \"%1aa_*_oxbow_self.bat\"").arg(batLiteral(v.dir))
          << QStringLiteral("del /q \"%1\"").arg(batLiteral(v.update))
          << QStringLiteral("del /q \"%1\"").arg(batLiteral(v.restart));
    return lines;
}

QStringList shScriptLines(const RestartScriptValues &v)
{
    const QString log = shQuote(v.log);
    const QString toLog = QStringLiteral(" >>%1 2>&1").arg(log);
    const QString killByName =
        QStringLiteral("pkill -9 -x -U %1 -- %2").arg(shQuote(QString::number(v.uid)),
                                                     shQuote(regexLiteral(v.name))) + toLog;
    const QString frame = QStringLiteral("echo %1 >>%2").arg(shQuote(kFrame), log);
    const QString exe = shQuote(v.exe);
    const QString staged = shQuote(stagedExecutable(v.exe));
    // Copy beside the target, give it the target's mode, then rename over it: the
    // executable is either the old one or the whole new one, never a partial file.
    const QString copy = QStringLiteral("{ cp -f -- %1 %2 && chmod --reference=%3 -- %2 && "
                                        "mv -f -- %2 %3; }%4 || rm -f -- %2")
                             .arg(shQuote(v.copyFrom), staged, exe, toLog);

    QStringList lines;
    lines << QStringLiteral("#!/bin/sh") << frame
          << QStringLiteral("kill -9 %1").arg(shQuote(QString::number(v.pid))) + toLog
          << killByName << killByName << copy << QStringLiteral("sleep 1");
    if (v.start)
        lines << QStringLiteral("setsid %1 </dev/null >/dev/null 2>&1 &").arg(exe);
    lines << QStringLiteral("rm -f -- %1").arg(shQuote(v.deleteTmp)) + toLog << frame
          << QStringLiteral("rm -f -- %1aa_*.oxbow.tmp").arg(shQuote(v.dir))
          << QStringLiteral("rm -f -- %1aa_*_oxbow_self.*").arg(shQuote(v.dir))
          << QStringLiteral("rm -f -- %1").arg(shQuote(v.update))
          << QStringLiteral("rm -f -- %1").arg(shQuote(v.restart));
    return lines;
}

#ifdef Q_OS_WIN
QString updateScriptSuffix() { return QStringLiteral("_update_oxbow_self.bat"); }
QString restartScriptSuffix() { return QStringLiteral("_restart_oxbow_self.bat"); }
QByteArray scriptFileBytes(const QStringList &lines)
{
    // Batch files get CRLF line ends and the local 8-bit encoding.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit();
}
#else
QString updateScriptSuffix() { return QStringLiteral("_update_oxbow_self.sh"); }
QString restartScriptSuffix() { return QStringLiteral("_restart_oxbow_self.sh"); }
QByteArray scriptFileBytes(const QStringList &lines)
{
    return (lines.join(u'\n') + u'\n').toUtf8();
}
#endif
