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

QString limitMessage(qint64 maxBytes)
{
    return QStringLiteral("the download is larger than the limit of %1 bytes").arg(maxBytes);
}

int httpStatus(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isSuccessStatus(const QNetworkReply &reply)
{
    return httpStatus(reply) >= 200 && httpStatus(reply) < 300;
}

bool isRedirectStatus(const QNetworkReply &reply)
{
    return httpStatus(reply) >= 300 && httpStatus(reply) < 400;
}

} // namespace

QByteArray httpGet(const QUrl &url, const HttpLimits &limits, const HttpProgress &progress)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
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
        if (failure.isEmpty())
            failure = message;
        connectTimer.stop();
        transferTimer.stop();
        reply->abort();
    };
    auto drain = [&] {
        if (!failure.isEmpty())
            return;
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
        connectTimer.stop();
        transferTimer.start(limits.transferTimeoutMs);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!isSuccessStatus(*reply) || !length.isValid())
            return;
        if (length.toLongLong() > limits.maxBytes)
            return fail(limitMessage(limits.maxBytes));
        // One allocation of the announced size instead of a chain of growing copies.
        body.reserve(length.toLongLong());
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        transferTimer.start(limits.transferTimeoutMs);
        drain();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         // The transfer is that of the final answer, not of a redirect.
                         if (isRedirectStatus(*reply))
                             return;
                         if (!begun) {
                             begun = true;
                             if (progress.begin)
                                 progress.begin(total);
                         }
                         if (progress.work)
                             progress.work(received);
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    connectTimer.start(limits.connectTimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    drain();
    if (begun && progress.end)
        progress.end();

    if (!failure.isEmpty())
        throw LauncherError(failure);
    if (reply->error() != QNetworkReply::NoError)
        throw LauncherError(reply->errorString());
    return body;
}
