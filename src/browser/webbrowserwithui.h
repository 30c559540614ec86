// The embedded browser of both launcher windows: a web view that answers the host-UI
// questions from its UISettings and reports its page's life as navigation events.
#pragma once

#include "dochostuihandler.h"
#include "enhancedwebbrowserui.h"

#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class LauncherWebPage;

class TWebBrowserWithUI : public QWebEngineView, public IDocHostUIHandler
{
    Q_OBJECT

public:
    // Document states as the page reports them.
    enum { READYSTATE_UNINITIALIZED = 0, READYSTATE_LOADING = 1, READYSTATE_LOADED = 2,
           READYSTATE_INTERACTIVE = 3, READYSTATE_COMPLETE = 4 };

    explicit TWebBrowserWithUI(QWidget *parent = nullptr);
    ~TWebBrowserWithUI() override;

    // The owned settings; callers change them in place.
    TEnhancedWebBrowserUI *UISettings() { return &FUISettings; }
    const TEnhancedWebBrowserUI *UISettings() const { return &FUISettings; }

    // Starts loading and returns at once; the events follow.
    void Navigate(const QString &url);
    void Stop();
    void Refresh();
    // Silent: the page's alert/confirm/prompt and leave-page questions show nothing.
    void setSilent(bool silent);
    bool Silent() const;
    bool Busy() const { return FBusy; }
    int ReadyState() const { return FReadyState; }

    // The root element's outer HTML; empty when there is no document or no body.
    QString documentOuterHtml();
    // Runs a script in the page and waits (bounded) for its result; invalid on time-out.
    QVariant evaluate(const QString &script);
    // The widget that receives the page's mouse and keys, or null before the first load.
    QWidget *inputWidget() const;

    // The one persistent profile both launcher browsers share (cookies, cache).
    static QWebEngineProfile *sharedProfile();

    // Host-UI handler: answers from the settings as they are at the moment of the call.
    hostui::HRESULT ShowContextMenu(hostui::DWORD dwID, const hostui::Point *ppt,
                                    hostui::Unknown *pcmdtReserved,
                                    hostui::Dispatch *pdispReserved) override;
    hostui::HRESULT GetHostInfo(hostui::DOCHOSTUIINFO *pInfo) override;
    hostui::HRESULT ShowUI(hostui::DWORD dwID, hostui::InPlaceActiveObject *pActiveObject,
                           hostui::CommandTarget *pCommandTarget, hostui::InPlaceFrame *pFrame,
                           hostui::InPlaceUIWindow *pDoc) override;
    hostui::HRESULT HideUI() override;
    hostui::HRESULT UpdateUI() override;
    hostui::HRESULT EnableModeless(bool fEnable) override;
    hostui::HRESULT OnDocWindowActivate(bool fActivate) override;
    hostui::HRESULT OnFrameWindowActivate(bool fActivate) override;
    hostui::HRESULT ResizeBorder(const hostui::Rect *prcBorder, hostui::InPlaceUIWindow *pUIWindow,
                                 bool fRameWindow) override;
    hostui::HRESULT TranslateAccelerator(const hostui::Message *lpMsg,
                                         const hostui::Guid *pguidCmdGroup,
                                         hostui::DWORD nCmdID) override;
    hostui::HRESULT GetOptionKeyPath(hostui::OLECHAR **pchKey, hostui::DWORD dw) override;
    hostui::HRESULT GetDropTarget(hostui::DropTarget *pDropTarget,
                                  hostui::DropTarget **ppDropTarget) override;
    hostui::HRESULT GetExternal(hostui::Dispatch **ppDispatch) override;
    hostui::HRESULT TranslateUrl(hostui::DWORD dwTranslate, hostui::OLECHAR *pchURLIn,
                                 hostui::OLECHAR **ppchURLOut) override;
    hostui::HRESULT FilterDataObject(hostui::DataObject *pDO, hostui::DataObject **ppDORet) override;

signals:
    // Before every navigation of the page and of its frames; set *cancel to stay put.
    void BeforeNavigate2(const QString &url, bool isTopLevel, bool *cancel);
    // The page asks for a new window (target=_blank, window.open); none is opened.
    void NewWindow2(bool *cancel);
    void DownloadBegin();
    void DownloadComplete();
    void DocumentComplete(bool isTopLevel, const QString &url);
    // statusCode: the HTTP status, or the engine's negative network error code.
    void NavigateError(const QString &url, const QString &frame, int statusCode, bool *cancel);
    void StatusTextChange(const QString &text);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void onNavigationRequest(const QUrl &url, bool isTopLevel, bool *accept);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onLoadProgress(int percent);
    void beginLoad();
    void endLoad(const QWebEngineLoadingInfo &info, bool refused);
    void applyHostInfo();

    TEnhancedWebBrowserUI FUISettings;
    LauncherWebPage *FPage;
    bool FBusy = false;
    int FReadyState = READYSTATE_UNINITIALIZED;
    // Top-level addresses we refused whose engine start/stop is still to come.
    QSet<QUrl> FRefusedTopUrls;
    // The engine's own loading state, which also covers loads we refused.
    bool FEngineLoading = false;
};
