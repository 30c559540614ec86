// A small HTTP/1.0 server on loopback for browser tests: files from the fixture folder,
// a few computed answers, and a record of every request it saw.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QTcpServer>

class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    explicit LoopbackServer(const QString &fixtureDir, QObject *parent = nullptr);

    QString url(const QString &path) const;
    QStringList requests() const { return FRequests; }
    // The head of the last request for `target` (path and query), lower-cased; or empty.
    QByteArray lastHeaders(const QString &target) const;

    // A port nobody listens on, for refused connections.
    static quint16 closedPort();

private:
    void onConnection();
    void answer(class QTcpSocket *socket, const QByteArray &head);

    QTcpServer FServer;
    QDir FDir;
    QStringList FRequests;
    QHash<QString, QByteArray> FHeaders;
};
