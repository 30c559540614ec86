// Run by hand: bench_update_download [MiB]. Fetches a build of that size (default 64)
// from the demo server over loopback, digests it and checks its signature as the update
// run does, and reports the time of each step and the process's peak memory.
#include "buildsignature.h"
#include "crccode.h"
#include "fixtureserver.h"
#include "httpfetch.h"
#include "releasesigning.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

qint64 peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 64;
    const qint64 size = mib * 1024 * 1024;

    QTemporaryDir dir;
    const QString buildPath = dir.filePath(QStringLiteral("build.bin"));
    {
        // Written in pieces so that the peak below is the download's own.
        QFile file(buildPath);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QRandomGenerator generator(1);
        QByteArray piece(1024 * 1024, Qt::Uninitialized);
        for (qint64 written = 0; written < size; written += piece.size()) {
            generator.fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
            if (file.write(piece) != piece.size())
                return 1;
        }
    }
    const SigningKeyPair keys = generateSigningKeyPair();
    FixtureServer server({QStringLiteral("--build=") + buildPath, QStringLiteral("--scenario=mode0")});
    if (!server.isReady()) {
        out << server.errorText() << '\n';
        return 1;
    }
    out << "build " << mib << " MiB, peak before " << peakRssMiB() << " MiB\n";

    QElapsedTimer timer;
    timer.start();
    const QByteArray body = httpGet(QUrl(server.url(QStringLiteral("update"),
                                                    QStringLiteral("/builds/jovlogin.bin"))),
                                    HttpLimits{15000, 60000, size}, {});
    out << "download " << timer.restart() << " ms\n";
    quint32 crc = 0;
    crc32OfBuffer(body.constData(), body.size(), &crc);
    out << "digest " << timer.restart() << " ms\n";
    const QString signature = signBuild(body, keys.secretKey);
    timer.restart();
    const bool valid = checkBuildSignature(body, signature, keys.publicKey) == SignatureCheck::Valid;
    out << "signature check " << timer.elapsed() << " ms (" << (valid ? "valid" : "INVALID") << ")\n";
    out << "peak after " << peakRssMiB() << " MiB\n";
    return valid && body.size() == size ? 0 : 1;
}
