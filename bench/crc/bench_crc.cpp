// CRC-32 throughput: the digest routines against a plain byte-at-a-time table, over a
// 256 MiB buffer and a file of the same size, in one run. Usage: bench_crc [MiB] [rounds]
#include "crccode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Plain reference CRC that the faster routines are measured and checked against, one table lookup
// per byte.
quint32 byteTableCrc(const char *data, qint64 size)
{
    static quint32 table[256];
    // The static table starts zeroed, so a zero in entry 1 means it has not been filled yet.
    if (table[1] == 0)
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    // The register starts at all ones and is inverted at the end, the usual CRC-32 conditioning;
    // the library routines must do the same for the three sums to match.
    quint32 v = 0xFFFFFFFFu;
    for (qint64 i = 0; i < size; ++i)
        v = (v >> 8) ^ table[(v ^ static_cast<quint8>(data[i])) & 0xFF];
    return ~v;
}

// Best of `rounds` timings in seconds; the checksum is kept so nothing is optimised away.
template <typename F> double best(int rounds, F &&run, quint32 *sum)
{
    // With rounds at 0 the result stays 1e9 seconds and *sum is never written.
    double fastest = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        *sum = run();
        fastest = std::min(fastest, t.nsecsElapsed() / 1e9);
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 256;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    // 256 MiB gives 268435456 bytes, always a multiple of 4, so the fill below covers every byte
    // with 67108864 words.
    const qint64 size = mib * 1024 * 1024;

    std::vector<char> data(static_cast<size_t>(size));
    // The fixed seed makes the same data, and so the same printed checksum, on every run.
    QRandomGenerator rng(42);
    rng.fillRange(reinterpret_cast<quint32 *>(data.data()), static_cast<qsizetype>(size / 4));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("build.bin"));
    QFile file(path);
    // A short write would make the file timing measure a different input, so the benchmark stops.
    if (!file.open(QIODevice::WriteOnly) || file.write(data.data(), size) != size)
        return 1;
    file.close();

    quint32 table = 0, buffer = 0, fromFile = 0;
    const double tTable = best(rounds, [&] { return byteTableCrc(data.data(), size); }, &table);
    const double tBuffer = best(rounds, [&] {
        quint32 v = 0;
        crc32OfBuffer(data.data(), size, &v);
        return v;
    }, &buffer);
    const double tFile = best(rounds, [&] {
        quint32 v = 0;
        crc32OfFile(path, &v);
        return v;
    }, &fromFile);
    // All three results must agree, otherwise the timings compare routines that compute different
    // things.
    if (table != buffer || table != fromFile) {
        std::fprintf(stderr, "checksums differ: %08x %08x %08x\n", table, buffer, fromFile);
        return 1;
    }

    // Decimal gigabytes: 256 MiB is about 0.268 GB, so 0.1 s gives about 2.68 GB/s.
    const double gb = size / 1e9;
    std::printf("CRC-32 over %lld MiB, best of %d (crc %08x)\n", static_cast<long long>(mib), rounds, table);
    std::printf("  byte table      %6.2f GB/s\n", gb / tTable);
    std::printf("  crc32OfBuffer   %6.2f GB/s  %5.1fx the byte table\n", gb / tBuffer, tTable / tBuffer);
    std::printf("  crc32OfFile     %6.2f GB/s  %5.1fx the byte table (file in the page cache)\n", gb / tFile,
                tTable / tFile);
    return 0;
}
