/*
 * Serves HTTP/1.0 on the loopback interface for browser tests. The constructor listens on a free
 * local port. Each connection collects its bytes in its own buffer until the blank line that ends
 * the head arrives. answer() then records the target and the lower-cased head, chooses a reply by
 * path and closes the socket. Every reply carries its length and forbids caching, so each load in
 * a test reaches the server again.
 */
#include "loopbackserver.h"

#include <QFile>
#include <QTcpSocket>
#include <QUrlQuery>

#include <memory>

namespace {

// Content-Length is computed from the body, so each caller header must end in \r\n and must not
// give a length of its own.
QByteArray response(int status, const QByteArray &reason, const QByteArray &headers,
                    const QByteArray &body)
{
    return "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason + "\r\n" + headers
        + "Content-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body;
}

QByteArray html(const QByteArray &body)
{
    return "<!DOCTYPE html><html><head><title>t</title></head><body>" + body + "</body></html>";
}

} // namespace

LoopbackServer::LoopbackServer(const QString &fixtureDir, QObject *parent)
    : QObject(parent)
    , FDir(fixtureDir)
{
    // Listening without a port picks a free one; url() reads it back through serverPort().
    FServer.listen(QHostAddress::LocalHost);
    connect(&FServer, &QTcpServer::newConnection, this, &LoopbackServer::onConnection);
}

QString LoopbackServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path);
}

QByteArray LoopbackServer::lastHeaders(const QString &target) const
{
    return FHeaders.value(target);
}

// Binds a free port and returns its number. The probe closes when it leaves scope, so nothing
// listens there afterwards.
quint16 LoopbackServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

void LoopbackServer::onConnection()
{
    while (QTcpSocket *socket = FServer.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The shared pointer keeps one buffer per socket alive for as long as the readyRead lambda
        // exists.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end >= 0)
                answer(socket, buffer->left(end));
        });
    }
}

void LoopbackServer::answer(QTcpSocket *socket, const QByteArray &head)
{
    // Cuts this object's connections to the socket, so bytes arriving after the head cannot
    // trigger a second answer.
    socket->disconnect(this);
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    const QString path = target.path();
    // Keyed by path plus query, e.g. "/next.html?second", so lastHeaders can tell apart requests
    // for the same file.
    FHeaders.insert(target.toString(), head.toLower());
    FRequests << target.toString();

    const QUrlQuery query(target);
    QByteArray reply;
    if (path == QLatin1String("/status")) {
        const int code = query.queryItemValue(QStringLiteral("code")).toInt();
        reply = response(code, "Fixture", "Content-Type: text/html\r\n", html("status page"));
    } else if (path == QLatin1String("/redirect")) {
        reply = response(302, "Found",
                         "Location: " + query.queryItemValue(QStringLiteral("to")).toUtf8() + "\r\n",
                         QByteArray());
    } else if (path == QLatin1String("/setcookie")) {
        reply = response(200, "OK",
                         "Content-Type: text/html\r\nSet-Cookie: fixture_cookie=kept; Max-Age=3600; Path=/\r\n",
                         html("cookie set"));
    } else {
        QFile file(FDir.filePath(path.mid(1)));
        // A path containing ".." gets 404 even when the file exists.
        if (!path.contains(QLatin1String("..")) && file.open(QIODevice::ReadOnly))
            reply = response(200, "OK", "Content-Type: text/html; charset=utf-8\r\n", file.readAll());
        else
            reply = response(404, "Not Found", "Content-Type: text/html\r\n", html("missing"));
    }
    socket->write(reply);
    socket->disconnectFromHost();
}
