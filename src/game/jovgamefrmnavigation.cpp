// The game page: loading it, and handing the player back when it heads for the platform.
#include "jovgamefrm.h"

#include "builtinconfig.h"
#include "jovloginfrm.h"
#include "launchererror.h"
#include "processpaths.h"
#include "updateself.h"
#include "webbrowserwithui.h"

#include <QDebug>

void Tjovgamefrm::NavigateGame(const QString &url)
{
    FGameUrl = url;
    wbrwsrwth_game->setSilent(true);
    wbrwsrwth_game->UISettings()->switchAllOff();
    wbrwsrwth_game->Navigate(FGameUrl);
}

void Tjovgamefrm::wbrwsrwth_gameBeforeNavigate2(const QString &url, bool isTopLevel, bool *cancel)
{
    Q_UNUSED(isTopLevel) // frames hand back exactly like the top page
    *cancel = false;
    try {
        qDebug().noquote() << url;
        if (!url.isEmpty() && url.contains(gGameHostMarker, Qt::CaseSensitive))
            handBack(url, cancel);
        else
            TThreadUpdateSelf::writeLog(gLogFile, QStringLiteral("game jumpurl:") + url);
    } catch (const std::exception &e) {
        try {
            TThreadUpdateSelf::writeLog(gLogFile, QStringLiteral("game jumpurl:") + url +
                                                      QStringLiteral(" [error:") +
                                                      errorMessage(e) + QLatin1Char(']'));
        } catch (const std::exception &) {
        }
    }
}

void Tjovgamefrm::handBack(const QString &url, bool *cancel)
{
    TThreadUpdateSelf::writeLog(gLogFile, QStringLiteral("game stop jumpurl:") + url);
    *cancel = true;
    wbrwsrwth_game->Stop();
    hide();
    if (jovloginfrm) {
        jovloginfrm->NavigateLogin(gLoginUrl);
        jovloginfrm->show();
    }
    gInGame = false;
}

void Tjovgamefrm::wbrwsrwth_gameNewWindow2(bool *cancel)
{
    // New-window requests are left to the browser's own handling.
    Q_UNUSED(cancel)
}
