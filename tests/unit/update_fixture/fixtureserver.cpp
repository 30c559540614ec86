/*
 * Runs the demo platform server script as a child process for integration tests. It learns the
 * ports the script reports on its first output line and sends control requests to the "update"
 * port. The constructor blocks until that line arrives or 30 seconds pass. On failure it records
 * an error and leaves the ports empty. The destructor stops the child, first with terminate and
 * then by force.
 */
#include "fixtureserver.h"

#include "httpfetch.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int kStartBoundMs = 30000;

const HttpLimits kControlLimits{10000, 10000, 16 * 1024 * 1024};

} // namespace

FixtureServer::FixtureServer(const QStringList &arguments)
{
    // The script's stderr goes straight to the test's stderr, so its stdout carries only output
    // such as the ready line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("python3"),
                    QStringList{QStringLiteral(DEMO_PLATFORM_DIR "/server.py"),
                                QStringLiteral("--platform-port=0"), QStringLiteral("--game-port=0"),
                                QStringLiteral("--update-port=0"),
                                QStringLiteral("--jovrelease=" JOVRELEASE_PATH)} +
                        arguments);
    const QDeadlineTimer deadline(kStartBoundMs);
    // waitForReadyRead can return with only part of a line, so the loop checks for a whole line
    // again each time and waits only for the time left.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            m_error = QStringLiteral("server.py did not start: ") + m_process.errorString();
            return;
        }
    }
    const QString ready = QString::fromUtf8(m_process.readLine()).trimmed();
    // Each name=number pair on the line becomes a port entry; for example, "update=41234" maps
    // "update" to 41234.
    static const QRegularExpression port(QStringLiteral("(\\w+)=(\\d+)"));
    for (auto it = port.globalMatch(ready); it.hasNext();) {
        const auto match = it.next();
        m_ports.insert(match.captured(1), match.captured(2).toInt());
    }
    // The line must begin with READY and name exactly three distinct roles, or no port is kept.
    if (!ready.startsWith(QLatin1String("READY")) || m_ports.size() != 3) {
        m_ports.clear();
        m_error = QStringLiteral("unexpected first line: ") + ready;
    }
}

FixtureServer::~FixtureServer()
{
    m_process.terminate();
    // If the child has not exited within 10 s after terminate, it is killed, and the last wait
    // reaps it.
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished();
}

QString FixtureServer::url(const QString &role, const QString &path) const
{
    // A role with no entry yields port 0.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_ports.value(role)).arg(path);
}

QByteArray FixtureServer::control(const QString &pathAndQuery) const
{
    // Every control request goes to the update role's port.
    return httpGet(QUrl(url(QStringLiteral("update"), pathAndQuery)), kControlLimits, {});
}

void FixtureServer::setScenario(const QString &name)
{
    control(QStringLiteral("/__scenario?name=") + name);
}

QStringList FixtureServer::hits() const
{
    // The reply is split into lines, and blank lines are dropped.
    return QString::fromUtf8(control(QStringLiteral("/__hits"))).split(u'\n', Qt::SkipEmptyParts);
}

void FixtureServer::resetHits()
{
    control(QStringLiteral("/__reset"));
}

QString FixtureServer::demoPublicKey()
{
    QFile file(QStringLiteral(DEMO_PLATFORM_DIR "/demo_update_signing_public_key.txt"));
    // Returns an empty string if the key file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}
