/*
 * Builds the script that the page injects into its sub-frames, which logs the prefix followed by
 * the frame's address once that frame's load has finished.
 */
#include "framecompletescript.h"

#include <QJsonDocument>
#include <QJsonValue>

QWebEngineScript frameCompleteScript(const QString &reportPrefix)
{
    // The prefix goes in as a JSON string literal, so no character of it can end the string.
    const QString prefixLiteral = QString::fromUtf8(
        QJsonDocument::fromVariant(QVariantList{reportPrefix}).toJson(QJsonDocument::Compact));
    QWebEngineScript script;
    script.setName(QStringLiteral("launcher-frame-complete"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    // The prefix arrives as a one-element JSON array, so %1[0] yields it; for example "abc"
    // becomes ["abc"]. The top frame returns at once, and a frame that is already complete reports
    // immediately instead of waiting for a load event that has already fired.
    script.setSourceCode(QStringLiteral(
        "(function () {"
        "  if (window === window.top) return;"
        "  var report = function () { console.log(%1[0] + location.href); };"
        "  if (document.readyState === 'complete') report();"
        "  else window.addEventListener('load', report, { once: true });"
        "})();").arg(prefixLiteral));
    return script;
}
