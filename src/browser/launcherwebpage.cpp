/*
 * Gives each page a random report prefix and injects the frame-complete script with that prefix.
 * Console lines that carry the prefix become frameDocumentComplete signals. Navigation decisions
 * are passed to whoever is connected to navigationRequested. FSilent switches the three dialog
 * hooks to fixed answers.
 */
#include "launcherwebpage.h"

#include "framecompletescript.h"

#include <QRandomGenerator>
#include <QWebEngineScriptCollection>

LauncherWebPage::LauncherWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
    , FReportPrefix(QStringLiteral("launcher-frame-complete:%1:")
                        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')))
{
    scripts().insert(frameCompleteScript(FReportPrefix));
}

bool LauncherWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    bool accept = true;
    // A receiver can clear accept to refuse the navigation; with no receiver connected the
    // navigation goes ahead.
    emit navigationRequested(url, isMainFrame, &accept);
    return accept;
}

void LauncherWebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    if (!FSilent)
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

// Also asked for the leave-page question: a silent page always lets the launcher go on.
bool LauncherWebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    return FSilent || QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
}

// A silent page's prompt is answered as if cancelled: there is nobody to type an answer.
bool LauncherWebPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                                       const QString &defaultValue, QString *result)
{
    return !FSilent && QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
}

void LauncherWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                               const QString &message, int lineNumber,
                                               const QString &sourceID)
{
    // Console lines that do not carry the prefix are ordinary page output and get the default
    // handling.
    if (!message.startsWith(FReportPrefix)) {
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
        return;
    }
    const QString frameUrl = message.mid(FReportPrefix.size());
    // Engine error pages report a chrome-error: address, and those are not passed on as completed
    // frames.
    if (!frameUrl.startsWith(QLatin1String("chrome-error:")))
        emit frameDocumentComplete(frameUrl);
}
