// The lookup of the game server's name after a hand-off: a short-lived thread that asks the
// server-information page about the zone and, when the reply confirms it, puts the server's
// name into the game window's captions and the application's title.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <QUrl>

class TGetServerInfo : public QThread {
    Q_OBJECT
public:
    // Takes its own copy of gZoneId. The creator connects finished() to deleteLater().
    TGetServerInfo();
    ~TGetServerInfo() override;

    // Asks every running lookup to give up and waits for them, together at most `msecs`.
    // Called when the application quits, so that no lookup outlives its windows.
    static void endRunningLookups(int msecs);

protected:
    void run() override;

private:
    const QString FZoneId;
    const quint64 FGeneration;
};

// The address for `zone` from `format`: its one "%s" becomes the zone ("%%" stays a literal
// percent sign). Invalid for any other conversion, a second "%s", or an address that is not
// plain http(s) with a host.
QUrl serverInfoUrl(const QString &format, const QString &zone);

// The server name in a server-information reply, or empty unless the reply is well-formed XML
// whose first "code" element below the root reads 1 or the zone number and whose first
// "server_name" element below the root has text. Element names match without regard to case.
QString serverNameFromReply(const QByteArray &reply, const QString &zone);
