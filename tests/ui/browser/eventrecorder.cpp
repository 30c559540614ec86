/*
 * Turns a browser's navigation, download, document, error, popup and status events into text
 * lines, in the order they arrive, so tests can compare sequences. It is parented to the browser
 * and goes with it. BeforeNavigate2 also cancels a navigation whose URL exactly equals cancelUrl,
 * and when stopWhenCancelling is set it stops the browser too.
 */
#include "eventrecorder.h"

#include "webbrowserwithui.h"

namespace {
QString level(bool isTopLevel)
{
    // Top-level navigations are written as "top", those inside a frame as "frame".
    return isTopLevel ? QStringLiteral("top") : QStringLiteral("frame");
}
} // namespace

EventRecorder::EventRecorder(TWebBrowserWithUI *browser)
    : QObject(browser)
{
    connect(browser, &TWebBrowserWithUI::BeforeNavigate2, this,
            [this, browser](const QString &url, bool isTopLevel, bool *cancel) {
                // The cancel flag is set on every call, so any URL other than cancelUrl leaves the
                // navigation allowed.
                lines << QStringLiteral("BeforeNavigate2 %1 %2").arg(level(isTopLevel), url);
                *cancel = url == cancelUrl;
                if (*cancel && stopWhenCancelling)
                    browser->Stop();
            });
    connect(browser, &TWebBrowserWithUI::DownloadBegin, this,
            [this] { lines << QStringLiteral("DownloadBegin"); });
    connect(browser, &TWebBrowserWithUI::DownloadComplete, this,
            [this] { lines << QStringLiteral("DownloadComplete"); });
    // A ready state of 4 counts as complete. Only top-level documents are checked, and frames get
    // no marker.
    connect(browser, &TWebBrowserWithUI::DocumentComplete, this,
            [this, browser](bool isTopLevel, const QString &url) {
                // The windows read the ready state inside this event: it must say complete.
                lines << QStringLiteral("DocumentComplete %1 %2%3")
                             .arg(level(isTopLevel), url,
                                  isTopLevel && browser->ReadyState() != 4 ? " (not ready)" : "");
            });
    connect(browser, &TWebBrowserWithUI::NavigateError, this,
            [this](const QString &url, const QString &, int statusCode, bool *) {
                lines << QStringLiteral("NavigateError %1 %2").arg(statusCode).arg(url);
            });
    connect(browser, &TWebBrowserWithUI::NewWindow2, this,
            [this](bool *) { lines << QStringLiteral("NewWindow2"); });
    connect(browser, &TWebBrowserWithUI::StatusTextChange, this,
            [this](const QString &text) {
                // Every navigation clears the status text; only real texts matter here.
                if (!text.isEmpty())
                    lines << QStringLiteral("StatusTextChange ") + text;
            });
}
