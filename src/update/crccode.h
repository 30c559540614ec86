// CRC-32 of ISO-HDLC / IEEE 802.3 / zlib (reflected, polynomial 0xEDB88320).
#pragma once

#include <QString>
#include <QtGlobal>

// The running register after `count` more bytes; no initial value or final complement.
quint32 crc32Update(quint32 value, const void *bytes, qint64 count);
// The finished CRC-32 of a buffer; false (and `value` untouched) for no bytes.
bool crc32OfBuffer(const void *bytes, qint64 count, quint32 *value);
// The finished CRC-32 of a whole file (0 for an empty one); false when it cannot be read.
bool crc32OfFile(const QString &path, quint32 *value);
