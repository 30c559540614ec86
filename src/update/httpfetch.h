// One HTTP GET with a fresh network manager per request, run to completion by a local
// event loop on the calling thread (the update worker's own). Redirects are followed
// (never from https to http); connect and transfer time-outs and a byte limit bound every
// request; any failure throws.
#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>

struct HttpProgress {
    std::function<void(qint64 total)> begin; // once, when the transfer starts; -1 if unknown
    std::function<void(qint64 count)> work;  // bytes received so far
    std::function<void()> end;               // once, when a begun transfer stops
    // A transfer begins when the final answer's body starts to flow.
};

struct HttpLimits {
    int connectTimeoutMs = 0;  // until the reply's headers arrive
    int transferTimeoutMs = 0; // longest silence while the body arrives
    qint64 maxBytes = 0;       // largest body accepted
};

// The response body. Throws LauncherError on a connection or HTTP failure, a time-out,
// or a body larger than limits.maxBytes (detected before more than that is held).
QByteArray httpGet(const QUrl &url, const HttpLimits &limits, const HttpProgress &progress);
