/*
 * Appends one time-stamped line to a log file, with a function-local mutex keeping threads from
 * interleaving. The line is encoded in the system code page. A failed open, write or flush throws
 * LauncherError with Qt's error text.
 */
#include "launchererror.h"
#include "updateself.h"

#include <QDateTime>
#include <QFile>
#include <QStringEncoder>

void TThreadUpdateSelf::writeLog(const QString &path, const QString &message)
{
    static QMutex logMutex;
    QMutexLocker lock(&logMutex);

    // The system code page: UTF-8 here, the ANSI code page on Windows.
    QStringEncoder encode(QStringConverter::System);
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QLatin1Char(' ') + message + QStringLiteral("\r\n");
    const QByteArray bytes = encode(line);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw LauncherError(QStringLiteral("I/O error writing %1: %2").arg(path, file.errorString()));
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    // The error text is taken before close so the thrown message carries the write's own error.
    const QString error = file.errorString();
    file.close();
    if (!written)
        throw LauncherError(QStringLiteral("I/O error writing %1: %2").arg(path, error));
}
