// jovrelease: makes signing keys, signs builds and prints the version page that names a
// build. Secret keys stay in files; only public keys and signatures are printed.
#include "releasesigning.h"

#include "crccode.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <stdexcept>

namespace {

// Printed after parse errors and std::invalid_argument failures (exit 2), but not after other
// failures.
const char kUsage[] =
    "usage:\n"
    "  jovrelease keygen --secret-out FILE [--public-out FILE]\n"
    "  jovrelease pubkey --key SECRET_FILE\n"
    "  jovrelease sign --key SECRET_FILE BUILD\n"
    "  jovrelease page --key SECRET_FILE --version V --restart-mode N --url URL\n"
    "                  [--server-info FORMAT] BUILD\n";

// The std::runtime_error thrown here makes main exit with 1 and no usage text.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    return file.readAll();
}

// The text goes out as Latin-1 plus one newline, and Truncate drops any old contents. The
// permissions apply when open creates the file.
void writeFile(const QString &path, const QString &text, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, permissions) ||
        file.write(text.toLatin1() + '\n') < 0 || !file.flush())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
}

// Gives eight lowercase hex digits padded with zeros: a CRC of 0x1a2b becomes "00001a2b".
QString digestOf(const QByteArray &build)
{
    quint32 crc = 0;
    if (!crc32OfBuffer(build.constData(), build.size(), &crc))
        throw std::runtime_error("the build is empty");
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0'));
}

// An empty value counts as missing, so both an unset option and "--url=" raise invalid_argument.
QString required(const QCommandLineParser &parser, const QString &name)
{
    const QString value = parser.value(name);
    if (value.isEmpty())
        throw std::invalid_argument(QStringLiteral("--%1 is required").arg(name).toStdString());
    return value;
}

// Positional arguments still include the command at index 0, so exactly two means the command plus
// one build path.
QString onlyBuild(const QCommandLineParser &parser)
{
    if (parser.positionalArguments().size() != 2)
        throw std::invalid_argument("name exactly one build file");
    return parser.positionalArguments().at(1);
}

// The file is read whole, trailing newline included; decodeSecretKey trims it before decoding.
QString secretKeyFrom(const QCommandLineParser &parser)
{
    return QString::fromLatin1(readFile(required(parser, QStringLiteral("key"))));
}

// Returns the single text that main prints to stdout.
QString run(const QString &command, const QCommandLineParser &parser)
{
    if (command == QLatin1String("keygen")) {
        const SigningKeyPair pair = generateSigningKeyPair();
        writeFile(required(parser, QStringLiteral("secret-out")), pair.secretKey,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (parser.isSet(QStringLiteral("public-out")))
            writeFile(parser.value(QStringLiteral("public-out")), pair.publicKey,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther);
        return pair.publicKey;
    }
    if (command == QLatin1String("pubkey"))
        return publicKeyOf(secretKeyFrom(parser));
    if (command == QLatin1String("sign"))
        return signBuild(readFile(onlyBuild(parser)), secretKeyFrom(parser));
    if (command == QLatin1String("page")) {
        const QByteArray build = readFile(onlyBuild(parser));
        // The order (version, digest, restart mode, URL, signature) matches the indices
        // versionPageFromFields reads. The restart mode goes in as typed, and a value holding '|'
        // or a line break would split into more fields unless quoted.
        QStringList fields{required(parser, QStringLiteral("version")), digestOf(build),
                           required(parser, QStringLiteral("restart-mode")),
                           required(parser, QStringLiteral("url")),
                           signBuild(build, secretKeyFrom(parser))};
        // An empty server-info would add a trailing bar, and splitting drops that empty field
        // again.
        if (parser.isSet(QStringLiteral("server-info")))
            fields << parser.value(QStringLiteral("server-info"));
        return fields.join(u'|');
    }
    throw std::invalid_argument("unknown command");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // Every option takes a value and none is required at parse time; run checks the ones each
    // command needs.
    for (const char *name : {"key", "secret-out", "public-out", "version", "restart-mode", "url",
                             "server-info"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(),
                                            QStringLiteral("value")));
    QTextStream err(stderr);
    if (!parser.parse(app.arguments()) || parser.positionalArguments().isEmpty()) {
        err << parser.errorText() << '\n' << kUsage;
        return 2;
    }
    // Exit codes: 0 on success, 2 for usage errors (a malformed secret key among them), 1 for I/O
    // or signing failures.
    try {
        QTextStream(stdout) << run(parser.positionalArguments().first(), parser) << '\n';
        return 0;
    } catch (const std::invalid_argument &e) {
        err << "jovrelease: " << e.what() << '\n' << kUsage;
        return 2;
    } catch (const std::exception &e) {
        err << "jovrelease: " << e.what() << '\n';
        return 1;
    }
}
