// Runs a script in a page and waits for its result in a local event loop, at most
// `boundMs`; returns an invalid QVariant when the page does not answer in time.
#pragma once

#include <QString>
#include <QVariant>

class QWebEnginePage;

QVariant runJavaScriptAndWait(QWebEnginePage *page, const QString &script, quint32 worldId,
                              int boundMs);
