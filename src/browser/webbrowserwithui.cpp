#include "webbrowserwithui.h"

#include "launcherapplication.h"
#include "launcherwebpage.h"
#include "syncjavascript.h"

#include <QContextMenuEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace {

// How long a synchronous document read may hold the caller before it gives up.
constexpr int kScriptBoundMs = 5000;

const char kRootOuterHtmlScript[] =
    "(function () {"
    "  if (!document.body) return '';"
    "  var root = document.body;"
    "  while (root.parentElement) root = root.parentElement;"
    "  return root.outerHTML;"
    "})()";

} // namespace

TWebBrowserWithUI::TWebBrowserWithUI(QWidget *parent)
    : QWebEngineView(parent)
    , FPage(new LauncherWebPage(sharedProfile(), this))
{
    setPage(FPage);
    connect(FPage, &LauncherWebPage::navigationRequested, this,
            &TWebBrowserWithUI::onNavigationRequest);
    connect(FPage, &LauncherWebPage::frameDocumentComplete, this, [this](const QString &url) {
        callShielded(this, [&] { emit DocumentComplete(false, url); });
    });
    connect(FPage, &QWebEnginePage::loadingChanged, this, &TWebBrowserWithUI::onLoadingChanged);
    connect(FPage, &QWebEnginePage::loadProgress, this, &TWebBrowserWithUI::onLoadProgress);
    connect(FPage, &QWebEnginePage::linkHovered, this, [this](const QString &text) {
        callShielded(this, [&] { emit StatusTextChange(text); });
    });
    connect(FPage, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &) {
        bool cancel = false;
        callShielded(this, [&] { emit NewWindow2(&cancel); });
    });
}

// The page is a child of the view and goes with it.
TWebBrowserWithUI::~TWebBrowserWithUI() = default;

QWebEngineProfile *TWebBrowserWithUI::sharedProfile()
{
    // Lives for the whole process: pages of windows that are never destroyed still use it.
    static QWebEngineProfile *const profile = new QWebEngineProfile(QStringLiteral("jovlogin"));
    return profile;
}

void TWebBrowserWithUI::Navigate(const QString &url)
{
    applyHostInfo();
    load(QUrl::fromUserInput(url));
}

void TWebBrowserWithUI::Stop()
{
    stop();
}

void TWebBrowserWithUI::Refresh()
{
    applyHostInfo();
    reload();
}

void TWebBrowserWithUI::setSilent(bool silent)
{
    FPage->setSilent(silent);
}

bool TWebBrowserWithUI::Silent() const
{
    return FPage->silent();
}

QString TWebBrowserWithUI::documentOuterHtml()
{
    if (FReadyState == READYSTATE_UNINITIALIZED)
        return QString();
    return runJavaScriptAndWait(FPage, QString::fromLatin1(kRootOuterHtmlScript),
                                QWebEngineScript::ApplicationWorld, kScriptBoundMs)
        .toString();
}

QVariant TWebBrowserWithUI::evaluate(const QString &script)
{
    if (FReadyState == READYSTATE_UNINITIALIZED)
        return QVariant();
    return runJavaScriptAndWait(FPage, script, QWebEngineScript::MainWorld, kScriptBoundMs);
}

QWidget *TWebBrowserWithUI::inputWidget() const
{
    return focusProxy();
}

void TWebBrowserWithUI::contextMenuEvent(QContextMenuEvent *event)
{
    // Asked at every right-click, so a changed setting counts at once.
    if (ShowContextMenu(0, nullptr, nullptr, nullptr) == hostui::S_OK) {
        event->accept();
        return;
    }
    QWebEngineView::contextMenuEvent(event);
}

void TWebBrowserWithUI::applyHostInfo()
{
    hostui::DOCHOSTUIINFO info{};
    GetHostInfo(&info);
    // Flat scroll bars and the 3-D border have no counterpart in this engine.
    settings()->setAttribute(QWebEngineSettings::ShowScrollBars,
                             !(info.dwFlags & hostui::DOCHOSTUIFLAG_SCROLL_NO));
}

void TWebBrowserWithUI::onNavigationRequest(const QUrl &url, bool isTopLevel, bool *accept)
{
    // A handler that fails leaves the cancel flag as it had set it so far.
    bool cancel = false;
    callShielded(this, [&] { emit BeforeNavigate2(url.toString(), isTopLevel, &cancel); });
    *accept = !cancel;
    if (!isTopLevel)
        return;
    if (cancel) {
        FRefusedTopUrls.insert(url);
        return;
    }
    applyHostInfo();
    // The engine may still be busy with a load we refused and then reports this one as
    // part of it, without a start of its own.
    if (FEngineLoading && !FBusy)
        beginLoad();
}

void TWebBrowserWithUI::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        FEngineLoading = true;
        // The engine still starts a load we refused; the windows never hear of it.
        if (!FRefusedTopUrls.remove(info.url()) && !FBusy)
            beginLoad();
        return;
    }
    FEngineLoading = false;
    const bool refused = FRefusedTopUrls.remove(info.url());
    if (FBusy)
        endLoad(info, refused);
}

void TWebBrowserWithUI::beginLoad()
{
    FBusy = true;
    FReadyState = READYSTATE_LOADING;
    callShielded(this, [&] { emit DownloadBegin(); });
}

void TWebBrowserWithUI::endLoad(const QWebEngineLoadingInfo &info, bool refused)
{
    FBusy = false;
    FReadyState = READYSTATE_COMPLETE;
    const QString url = info.url().toString();
    // A refused redirect hop ends the announced load: it completes, but not as an error.
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !refused) {
        bool cancel = false;
        callShielded(this, [&] { emit NavigateError(url, QString(), info.errorCode(), &cancel); });
    }
    callShielded(this, [&] { emit DownloadComplete(); });
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        // Whatever was refused before a finished load has had its chance to show up.
        FRefusedTopUrls.clear();
        callShielded(this, [&] { emit DocumentComplete(true, url); });
    }
}

void TWebBrowserWithUI::onLoadProgress(int percent)
{
    if (FBusy && percent > 0 && FReadyState < READYSTATE_INTERACTIVE)
        FReadyState = READYSTATE_INTERACTIVE;
}
