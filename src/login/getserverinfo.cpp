/*
 * Looks up a zone's server name on a worker thread and hands the name back to the main thread for
 * the captions. Each TGetServerInfo adds itself to a mutex-guarded set while it exists, so
 * endRunningLookups, hooked to aboutToQuit by the first lookup, can interrupt all of them and
 * wait. run reads the address format under the updater's state mutex and builds the address with
 * serverInfoUrl. It then fetches the page in a private event loop that polls for interruption and
 * a deadline, and parses the reply with serverNameFromReply. Finally it queues applyServerName on
 * the application object, where the generation stamped at construction lets only the newest lookup
 * write.
 */
#include "getserverinfo.h"

#include "applicationtitle.h"
#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "updateself.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>
#include <QXmlStreamReader>

#include <optional>

namespace {

// A lookup gives up after this long, so it never holds up anything for long.
constexpr int kRequestTimeoutMs = 10000;
// How often a waiting lookup looks whether it is asked to give up.
constexpr int kInterruptPollMs = 50;
// A server-information page is a few hundred bytes; anything this big is not one.
constexpr qint64 kReplyLimitBytes = 1024 * 1024;

// Every lookup constructed so far; only the newest one may set the captions, so a slow reply
// for an earlier zone never overwrites the current zone's name.
quint64 gLookupCount = 0;

// Function-local statics are built on first use, so the mutex and the set exist before any lookup
// registers, whatever order static initialisation takes.
QMutex &runningMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<TGetServerInfo *> &runningLookups()
{
    static QSet<TGetServerInfo *> lookups;
    return lookups;
}

// Any character at or below the space counts as blank, control characters included, and an empty
// string is blank.
bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c > QLatin1Char(' '))
            return false;
    }
    return true;
}

// Optional sign and decimal digits only: no spaces, no hexadecimal.
bool parseDecimal(const QString &text, int *value)
{
    // start is 1 with a sign and 0 without, so "-" alone (size 1) and "" (size 0) are both
    // rejected by the size check.
    const qsizetype start = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    if (text.size() == start)
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    }
    // The digits are already checked, but toInt still fails for values outside int, e.g.
    // "99999999999", and ok reports that.
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

// The first element of one name below the root, in document order, with its own text.
struct FirstElement {
    explicit FirstElement(QString elementName) : name(std::move(elementName)) {}

    const QString name;
    bool found = false;
    int depth = 0; // depth of the element while it is open, 0 otherwise
    QString text;

    void startElement(const QXmlStreamReader &xml, int currentDepth)
    {
        // Depth 1 is the root, so the root never matches even if it has this name; found stays
        // true after the element closes, so later elements of the name are ignored.
        if (!found && currentDepth > 1 &&
            xml.name().compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            depth = currentDepth;
        }
    }
    void characters(const QXmlStreamReader &xml, int currentDepth)
    {
        // Only text at the element's own depth is gathered, so for <code>1<b>2</b></code> the text
        // is "1".
        if (depth != 0 && depth == currentDepth)
            text += xml.text();
    }
    void endElement(int currentDepth)
    {
        // The caller passes the depth before decrementing it, so this is the closing element's own
        // depth.
        if (depth == currentDepth)
            depth = 0;
    }
};

// Returns the body only when the reply ends without error; an abort for size, interruption or
// deadline leaves the reply in error and gives no value.
std::optional<QByteArray> fetch(const QUrl &url, const QThread *thread)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // The transfer timeout covers a stalled transfer, while the deadline checked by the poll timer
    // caps the whole lookup even when data keeps arriving slowly.
    request.setTransferTimeout(kRequestTimeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received) {
        if (received > kReplyLimitBytes)
            reply->abort();
    });
    const QDeadlineTimer deadline(kRequestTimeoutMs);
    QTimer poll;
    // The timer fires inside loop.exec on this thread; the deadline is captured by reference, and
    // both live in this function until after the loop ends.
    QObject::connect(&poll, &QTimer::timeout, reply, [reply, thread, &deadline] {
        if (thread->isInterruptionRequested() || deadline.hasExpired())
            reply->abort();
    });
    poll.start(kInterruptPollMs);
    // A reply that has already finished would leave the loop waiting for a signal that was already
    // sent.
    if (!reply->isFinished())
        loop.exec();
    std::optional<QByteArray> body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    delete reply;
    return body;
}

void applyServerName(const QString &name, quint64 generation)
{
    // A later lookup has already raised gLookupCount, e.g. a reply from lookup 3 arriving after
    // lookup 4 was constructed gives 3 != 4 and is dropped; it is also dropped when the game
    // window is gone.
    if (generation != gLookupCount || !jovgamefrm)
        return;
    jovgamefrm->setCaptions(name);
    setApplicationTitle(name);
}

} // namespace

// The zone is copied now, so a later hand-off that changes gZoneId does not change what this
// lookup asks for.
TGetServerInfo::TGetServerInfo() : FZoneId(gZoneId), FGeneration(++gLookupCount)
{
    // Runs once, on the first lookup; if no application exists then, the quit hook is never made,
    // because the static is already initialised.
    static const bool quitHooked = [] {
        if (QCoreApplication::instance())
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                             [] { endRunningLookups(2000); });
        return true;
    }();
    Q_UNUSED(quitHooked)
    QMutexLocker lock(&runningMutex());
    runningLookups().insert(this);
}

TGetServerInfo::~TGetServerInfo()
{
    QMutexLocker lock(&runningMutex());
    runningLookups().remove(this);
}

void TGetServerInfo::endRunningLookups(int msecs)
{
    QMutexLocker lock(&runningMutex());
    // All lookups are interrupted first and then share one deadline, so the total wait is at most
    // msecs, not msecs per lookup.
    const QSet<TGetServerInfo *> lookups = runningLookups();
    for (TGetServerInfo *lookup : lookups)
        lookup->requestInterruption();
    const QDeadlineTimer deadline(msecs);
    for (TGetServerInfo *lookup : lookups)
        lookup->wait(deadline);
}

void TGetServerInfo::run()
{
    QString format;
    {
        // The format globals are shared with the update worker; a nonblank page format replaces
        // the stored one, and later lookups fall back to the stored one.
        QMutexLocker lock(&TThreadUpdateSelf::stateMutex());
        if (!isBlank(gPageServerInfoFmt))
            gServerInfoUrlFmt = gPageServerInfoFmt;
        format = gServerInfoUrlFmt;
    }
    const QUrl url = serverInfoUrl(format, FZoneId);
    if (!url.isValid())
        return;
    const std::optional<QByteArray> reply = fetch(url, this);
    if (!reply)
        return;
    const QString name = serverNameFromReply(*reply, FZoneId);
    // Without an application there is no qApp to queue the result onto.
    if (name.isEmpty() || !QCoreApplication::instance())
        return;
    // Copied into a local so that the queued call captures values and not this, which deleteLater
    // may destroy once finished() fires.
    const quint64 generation = FGeneration;
    QMetaObject::invokeMethod(
        qApp, [name, generation] { applyServerName(name, generation); }, Qt::QueuedConnection);
}

QUrl serverInfoUrl(const QString &format, const QString &zone)
{
    QString address;
    bool zoneUsed = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%')) {
            address += format[i];
            continue;
        }
        const QChar next = i + 1 < format.size() ? format[i + 1] : QChar();
        if (next == QLatin1Char('%')) {
            address += QLatin1Char('%');
        } else if (next == QLatin1Char('s') && !zoneUsed) {
            address += zone;
            zoneUsed = true;
        } else {
            return QUrl();
        }
        ++i;
    }
    // The format can come from the version page: only a plain web address is fetched.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QString serverNameFromReply(const QByteArray &reply, const QString &zone)
{
    FirstElement code(QStringLiteral("code"));
    FirstElement serverName(QStringLiteral("server_name"));
    QXmlStreamReader xml(reply);
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            code.startElement(xml, depth);
            serverName.startElement(xml, depth);
            break;
        case QXmlStreamReader::Characters:
            code.characters(xml, depth);
            serverName.characters(xml, depth);
            break;
        case QXmlStreamReader::EndElement:
            code.endElement(depth);
            serverName.endElement(depth);
            --depth;
            break;
        default:
            break;
        }
    }
    // A parse error makes the reply invalid even when "code" was read before the error.
    if (xml.hasError() || !code.found)
        return QString();
    int codeValue = 0;
    // Trimming accepts "<code> 1 </code>", while "0x1" and "1.0" fail the digit check.
    if (!parseDecimal(code.text.trimmed(), &codeValue))
        return QString();
    // A zone that is not a number confirms nothing: only code 1 is accepted then.
    int zoneValue = 0;
    const bool zoneIsNumber = parseDecimal(zone, &zoneValue);
    // With zone "12", codes 1 and 12 pass and 13 fails; with zone "abc", only code 1 passes.
    if (codeValue != 1 && !(zoneIsNumber && codeValue == zoneValue))
        return QString();
    // A server_name that trims to nothing gives an empty result, and run then stops without
    // touching the captions.
    return serverName.found ? serverName.text.trimmed() : QString();
}
