/*
 * Synchronous HTTP GET. fetchOnce runs one request in a local event loop, collects the body chunk
 * by chunk under a byte limit, and is guarded by two single-shot timers. It returns either the
 * body or a redirect target, and httpGet repeats it once per redirect hop. Failures from the
 * timers or the limit are recorded during the loop and thrown after it ends.
 */
#include "httpfetch.h"

#include "launchererror.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

constexpr qint64 kReadChunkBytes = 64 * 1024;
constexpr int kMaxRedirects = 10;

QString limitMessage(qint64 maxBytes)
{
    return QStringLiteral("the download is larger than the limit of %1 bytes").arg(maxBytes);
}

bool isSuccessStatus(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

struct Hop {
    QByteArray body;
    QUrl redirect; // set when the answer is a redirect
};

// One request and its answer. Redirects are followed by the caller, one fresh request per
// hop, so that headers and progress always belong to one answer.
Hop fetchOnce(const QUrl &url, const HttpLimits &limits, const HttpProgress &progress)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Declared after the manager, so it is deleted first; otherwise the manager, its parent, would
    // delete it a second time.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // The reply buffers at most one chunk; the body itself is held only below the limit.
    reply->setReadBufferSize(kReadChunkBytes);

    QByteArray body;
    QString failure;
    bool begun = false;
    QEventLoop loop;
    QTimer connectTimer;
    QTimer transferTimer;
    connectTimer.setSingleShot(true);
    transferTimer.setSingleShot(true);

    auto fail = [&](const QString &message) {
        // Only the first failure is kept; abort ends the reply, and its finished signal then stops
        // the loop.
        if (failure.isEmpty())
            failure = message;
        connectTimer.stop();
        transferTimer.stop();
        reply->abort();
    };
    auto drain = [&] {
        if (!failure.isEmpty())
            return;
        // The limit is checked before reading, so no more than maxBytes is ever held. E.g. 60
        // bytes held, 50 waiting and a limit of 100 fails.
        if (body.size() + reply->bytesAvailable() > limits.maxBytes)
            return fail(limitMessage(limits.maxBytes));
        body += reply->readAll();
    };

    QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] {
        fail(QStringLiteral("no answer from %1 within %2 ms")
                 .arg(url.host())
                 .arg(limits.connectTimeoutMs));
    });
    QObject::connect(&transferTimer, &QTimer::timeout, &loop, [&] {
        fail(QStringLiteral("the transfer from %1 stalled for %2 ms")
                 .arg(url.host())
                 .arg(limits.transferTimeoutMs));
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        // The headers have arrived, so the connect timer ends and the stall timer starts; each
        // readyRead restarts it.
        connectTimer.stop();
        transferTimer.start(limits.transferTimeoutMs);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        transferTimer.start(limits.transferTimeoutMs);
        drain();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         // Redirect and error bodies never start progress. A total of -1 means the
                         // length is unknown; it passes the limit test and skips the reserve.
                         if (!isSuccessStatus(*reply) || received <= 0)
                             return;
                         if (total > limits.maxBytes)
                             return fail(limitMessage(limits.maxBytes));
                         if (!begun) {
                             begun = true;
                             // One allocation of the announced size, not a chain of copies.
                             if (total > body.size())
                                 body.reserve(total);
                             if (progress.begin)
                                 progress.begin(total);
                         }
                         if (progress.work)
                             progress.work(received);
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    // The connect timer covers the wait for the headers, from before the loop runs.
    connectTimer.start(limits.connectTimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    // Picks up bytes that arrived after the last readyRead, still under the limit.
    drain();
    if (begun && progress.end)
        progress.end();

    // A recorded failure takes precedence over the network error that the abort itself causes.
    if (!failure.isEmpty())
        throw LauncherError(failure);
    if (reply->error() != QNetworkReply::NoError)
        throw LauncherError(reply->errorString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // A 3xx with no valid target falls through to the status error; a relative target is resolved
    // against this hop's address.
    if (status >= 300 && status < 400 && target.isValid())
        return Hop{QByteArray(), url.resolved(target)};
    if (!isSuccessStatus(*reply))
        throw LauncherError(QStringLiteral("%1 answered with HTTP status %2")
                                .arg(url.toString(), QString::number(status)));
    return Hop{body, QUrl()};
}

} // namespace

QByteArray httpGet(const QUrl &url, const HttpLimits &limits, const HttpProgress &progress)
{
    QUrl current = url;
    // hop runs from 0 to 10, so eleven requests are made: ten redirects are followed and the next
    // one throws below.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        Hop answer = fetchOnce(current, limits, progress);
        // An empty redirect marks the final answer.
        if (answer.redirect.isEmpty())
            return answer.body;
        // Never from an encrypted address to a plain one.
        if (current.scheme() == QLatin1String("https") &&
            answer.redirect.scheme() != QLatin1String("https"))
            throw LauncherError(QStringLiteral("insecure redirect from %1 to %2")
                                    .arg(current.toString(), answer.redirect.toString()));
        current = answer.redirect;
    }
    throw LauncherError(QStringLiteral("too many redirects from %1").arg(url.toString()));
}
