// The demo platform server as a test fixture: started on free ports, stopped with the
// object, with its scenario switch and request log.
#pragma once

#include <QHash>
#include <QProcess>
#include <QStringList>

class FixtureServer {
public:
    // Extra arguments go to server.py (for example --build, --self, --scenario).
    explicit FixtureServer(const QStringList &arguments);
    ~FixtureServer();

    // True once every port listens; otherwise errorText() says why.
    bool isReady() const { return !m_ports.isEmpty(); }
    QString errorText() const { return m_error; }

    QString url(const QString &role, const QString &path) const;
    void setScenario(const QString &name);
    // One "role METHOD raw-path" line per request since the last reset.
    QStringList hits() const;
    void resetHits();

    static QString demoPublicKey();

private:
    QByteArray control(const QString &pathAndQuery) const;

    QProcess m_process;
    QHash<QString, int> m_ports;
    QString m_error;
};
