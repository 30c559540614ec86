#include "crccode.h"

#include <QFile>

#include <zlib.h>

#include <vector>

quint32 crc32Update(quint32 value, const void *bytes, qint64 count)
{
    if (count <= 0 || bytes == nullptr)
        return value;
    // zlib complements on the way in and out; undo both to expose the bare register.
    return ~static_cast<quint32>(
        crc32_z(~value & 0xFFFFFFFFu, static_cast<const Bytef *>(bytes), static_cast<z_size_t>(count)));
}

bool crc32OfBuffer(const void *bytes, qint64 count, quint32 *value)
{
    if (count <= 0 || bytes == nullptr)
        return false;
    *value = ~crc32Update(0xFFFFFFFFu, bytes, count);
    return true;
}

bool crc32OfFile(const QString &path, quint32 *value)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // Streamed in blocks: a large file needs no memory of its own size.
    constexpr qint64 blockSize = 4 * 1024 * 1024;
    std::vector<char> block(static_cast<size_t>(blockSize));
    quint32 reg = 0xFFFFFFFFu;
    for (;;) {
        const qint64 n = file.read(block.data(), blockSize);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        reg = crc32Update(reg, block.data(), n);
    }
    *value = ~reg;
    return true;
}
