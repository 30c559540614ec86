// Loading the login page: navigation, the browser's events and the watchdog tick.
#include "jovloginfrm.h"

#include "builtinconfig.h"
#include "jovgamefrm.h"
#include "webbrowserwithui.h"

void Tjovloginfrm::NavigateLogin(const QString &url)
{
    wbrwsrwth1->setSilent(true);
    wbrwsrwth1->Navigate(url);
    // The watchdog is told after the navigation starts, so its stall clock and navigation count
    // run from this load.
    FWatchdog.navigated();
}

void Tjovloginfrm::mniNreloadwebClick(QObject *)
{
    // Both branches are checked, but gInGame lets only the game branch pass while in game and only
    // the login branch pass otherwise.
    if (jovgamefrm && jovgamefrm->isVisible() && jovgamefrm->wbrwsrwth_game &&
        !jovgamefrm->FGameUrl.isEmpty() && gInGame) {
        logLine(QStringLiteral("F5 reload game_url!!!"));
        jovgamefrm->NavigateGame(jovgamefrm->FGameUrl);
    }
    if (isVisible() && wbrwsrwth1 && !gInGame) {
        logLine(QStringLiteral("F5 reload login_url!!!"));
        NavigateLogin(gLoginUrl);
    }
}

void Tjovloginfrm::tmr1Timer()
{
    FWatchdog.tick();
}

void Tjovloginfrm::wbrwsrwth1DownloadBegin()
{
    logLine(QStringLiteral("login DownloadBegin"));
}

void Tjovloginfrm::wbrwsrwth1DownloadComplete()
{
    FWatchdog.downloadComplete();
}

void Tjovloginfrm::wbrwsrwth1DocumentComplete(bool isTopLevel, const QString &)
{
    try {
        FWatchdog.documentComplete(wbrwsrwth1->ReadyState());
        // The account field is read only once the watchdog counts the page as loaded, and then for
        // the top-level document or once no frame is still busy.
        if (FReadAccountPending && FWatchdog.FLoadState > 0 && (isTopLevel || !wbrwsrwth1->Busy()))
            ReadAccountValue();
    } catch (const std::exception &) {
        // Nothing on this path may stop the page from loading.
    }
}

void Tjovloginfrm::wbrwsrwth1NavigateError(const QString &url, const QString &, int statusCode,
                                           bool *)
{
    FWatchdog.navigateError(url, statusCode);
}

void Tjovloginfrm::wbrwsrwth1StatusTextChange(const QString &text)
{
    FWatchdog.statusTextChanged(text);
}
