// The replace-and-restart script: the values it is built from and the two forms of it,
// the Windows batch file and the POSIX sh script this platform runs. Both builders are
// pure: they only return the lines.
#pragma once

#include <QString>
#include <QStringList>

struct RestartScriptValues {
    QString log;        // the diagnostic log the commands append to
    qint64 pid = 0;     // the launcher's process, killed first
    qint64 uid = 0;     // owner of the processes killed by name (sh form only)
    QString name;       // executable's file name
    QString exe;        // executable's full path
    QString copyFrom;   // the stored build copied over the executable
    QString deleteTmp;  // the stored build deleted afterwards (the same file)
    QString dir;        // temporary directory with its trailing separator
    QString update;     // this script
    QString restart;    // the companion name the script also deletes
    bool start = false; // start the new executable after the copy
};

// 13 lines, or 14 with start; values go in literally with "%" doubled.
QStringList batScriptLines(const RestartScriptValues &v);

// The same steps and framing in sh, every value single-quoted: kill by pid, twice by
// name, an atomic copy keeping the executable's mode, a pause, an optional detached
// start, then the deletions.
QStringList shScriptLines(const RestartScriptValues &v);

// Script file suffixes on this platform.
QString updateScriptSuffix();
QString restartScriptSuffix();

// The lines joined as the platform's script file: CRLF after each batch line, LF for sh.
QByteArray scriptFileBytes(const QStringList &lines);
