/*
 * Checksum helpers of TThreadUpdateSelf. Each takes the CRC-32 of a file or buffer and writes it
 * as eight lowercase hex digits, or an empty string on failure, and logs the result. The
 * executable's own value is cached in gSelfMd5.
 */
#include "crccode.h"
#include "processpaths.h"
#include "updateself.h"

#include <QFileInfo>

namespace {

QString digestText(quint32 value)
{
    // Zero-padded, so 0x1A gives "0000001a".
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toLower();
}

} // namespace

QString TThreadUpdateSelf::calFileMd5(const QString &path)
{
    QString result;
    quint32 value = 0;
    if (QFileInfo(path).isFile() && crc32OfFile(path, &value))
        result = digestText(value);
    writeLog(gLogFile, QStringLiteral("calFileMd5:") + result + QLatin1Char(':') + path);
    return result;
}

QString TThreadUpdateSelf::calSelfMd5(bool force)
{
    // A failed computation also leaves the cache empty, so the next call tries again.
    if (force || gSelfMd5.isEmpty()) {
        const QString self = executablePath();
        gSelfMd5 = calFileMd5(self);
        writeLog(gLogFile, QStringLiteral("calSelfMd5:") + gSelfMd5 + QLatin1Char(':') + self);
    }
    return gSelfMd5;
}

QString TThreadUpdateSelf::calBufferMd5(const char *bytes, qint64 count)
{
    QString result;
    quint32 value = 0;
    if (bytes != nullptr && count > 0 && crc32OfBuffer(bytes, count, &value))
        result = digestText(value);
    writeLog(gLogFile, QStringLiteral("calBufferMd5:") + result);
    return result;
}
