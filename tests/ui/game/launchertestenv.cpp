/*
 * Gives each test process its own throwaway home. prepareLauncherTestEnvironment creates a
 * temporary tree, points HOME and the XDG variables into it, and sets the global temp, log and
 * parameter paths. logMessages reads that log file back and strips each line's time stamp.
 * countLogMessages counts exact matches among those messages.
 */
#include "launchertestenv.h"

#include "processpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// "yyyy-mm-dd hh:mm:ss " before every message.
constexpr int kStampLength = 20;

} // namespace

void prepareLauncherTestEnvironment()
{
    // Static so the folder outlives this call and stays until the process exits. QTemporaryDir
    // removes its tree when destroyed, so a local here would delete everything the paths below
    // point into.
    static QTemporaryDir root;
    const QString home = root.path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    // QFile::encodeName gives the bytes in the local 8-bit file-name encoding, which is the form
    // environment variables hold.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_DESKTOP_DIR", QFile::encodeName(home + QStringLiteral("/Desktop")));
    // Ends in a slash, so the file names below are appended directly.
    gTempDir = root.path() + QStringLiteral("/tmp/");
    QDir().mkpath(gTempDir);
    gLogFile = gTempDir + QStringLiteral("launcher_log.txt");
    gParamFile = gTempDir + QStringLiteral("launcher_param.ini");
}

QStringList logMessages()
{
    QFile file(gLogFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList messages;
    // Lines are split on CRLF only. A trailing CRLF leaves an empty last piece, and the length
    // check below drops it.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        // Shorter lines, including that empty piece, are skipped. For a 26-character line, mid(20)
        // keeps its last 6 characters; a line of exactly 20 characters gives an empty message.
        if (line.size() >= kStampLength)
            messages << line.mid(kStampLength);
    }
    return messages;
}

int countLogMessages(const QString &message)
{
    // Counts whole, case-sensitive matches; the cast narrows the qsizetype count to int.
    return int(logMessages().count(message));
}
