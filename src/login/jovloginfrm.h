// The login window: the skinned, fixed-size main window with the platform's zone-list page
// in a browser that stays parked out of sight until the page has loaded and the update
// check has answered.
#pragma once

#include "loginwatchdog.h"
#include "skin/skinnedwindow.h"

#include <QString>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TImageButton;
class TWebBrowserWithUI;

class Tjovloginfrm : public TSkinnedWindow
{
    Q_OBJECT
public:
    explicit Tjovloginfrm(QWidget *parent = nullptr);
    ~Tjovloginfrm() override;

    TWebBrowserWithUI *wbrwsrwth1 = nullptr;
    QLabel *lblVer = nullptr;
    TImageButton *smgbtnclose = nullptr;
    TImageButton *smgbtnmini = nullptr;
    TImageButton *smgbtnmainweb = nullptr;
    TImageButton *smgbtnchongzhi = nullptr;
    TImageButton *smgbtnbbs = nullptr;
    TImageButton *smgbtnkefu = nullptr;
    QSystemTrayIcon *trycn1 = nullptr;
    QMenu *pm1 = nullptr;
    QAction *mniNreloadweb = nullptr;
    QAction *mniNShowHide = nullptr;
    QAction *mniNclear = nullptr;
    QAction *N2 = nullptr;
    QAction *Nclose = nullptr;
    QTimer *tmr1 = nullptr;

    // Show/hide of the launcher: hides both windows, shows back only the current one.
    void mniNShowHideClick(QObject *sender);
    // F5 and the menus: reloads the game page while in game, else the login page.
    void mniNreloadwebClick(QObject *sender);
    void mniNclearClick(QObject *sender);
    void trycn1DblClick();

    void smgbtncloseClick();
    void NcloseClick();
    void smgbtnminiClick();
    void smgbtnmainwebClick();
    void smgbtnchongzhiClick();
    void smgbtnbbsClick();
    void smgbtnkefuClick();

    void NavigateLogin(const QString &url);
    // Markup of the whole document in `browser`; empty when it has no page or no body.
    QString GetPageSource(TWebBrowserWithUI *browser);

    void tmr1Timer();
    void wbrwsrwth1BeforeNavigate2(const QString &url, bool isTopLevel, bool *cancel);
    void wbrwsrwth1DownloadBegin();
    void wbrwsrwth1DownloadComplete();
    void wbrwsrwth1DocumentComplete(bool isTopLevel, const QString &url);
    void wbrwsrwth1NavigateError(const QString &url, const QString &frame, int statusCode,
                                 bool *cancel);
    void wbrwsrwth1StatusTextChange(const QString &text);
    void ReadAccountValue();

    // The application-wide exception handler: an error that escapes an event handler
    // ends that handler and nothing more.
    void IgnoreAppException(QObject *sender, std::exception_ptr error);

    // The page-loading state (FLoadState, FNavCount, ...), readable by tests.
    const TLoginWatchdog &watchdog() const { return FWatchdog; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void createControls();
    void createTrayMenu();
    void connectBrowser();
    void handOffToGame(const QString &url);
    void minimizeApplication();
    void restoreApplication();
    static void logLine(const QString &line);

    QString FAccountValue;
    bool FReadAccountPending = false;
    TLoginWatchdog FWatchdog;
};

inline Tjovloginfrm *jovloginfrm = nullptr;

// True while the game window, not the login window, is the launcher's current window.
inline bool gInGame = false;
// Zone number of the last hand-off, as found in the boot address.
inline QString gZoneId;
// The first-show work has been done.
inline bool gShownOnce = false;
// The launcher is shown (not hidden by the show/hide operation).
inline bool gLauncherShown = true;
// The browser's designed width and left edge, kept while it is parked.
inline int gBrowserSavedWidth = 0;
inline int gBrowserSavedLeft = 0;
