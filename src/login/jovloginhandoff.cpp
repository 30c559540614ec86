// Watching the login browser's navigations and handing the player over to the game window.
#include "jovloginfrm.h"

#include "builtinconfig.h"
#include "getserverinfo.h"
#include "geturlparam.h"
#include "jovgamefrm.h"
#include "launchererror.h"
#include "webbrowserwithui.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

namespace
{

// An empty marker marks nothing.
bool containsMarker(const QString &url, const QString &marker)
{
    return !marker.isEmpty() && url.contains(marker, Qt::CaseSensitive);
}

// document.all.item(name, 0).value, with the name passed as a JSON string literal.
QString accountValueScript(const QString &name)
{
    const QByteArray literal = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
    return QStringLiteral("(function(a){var e=document.all.item(a[0],0);"
                          "return e===null||e===undefined?null:String(e.value);})(%1)")
        .arg(QString::fromUtf8(literal));
}

} // namespace

void Tjovloginfrm::wbrwsrwth1BeforeNavigate2(const QString &url, bool, bool *cancel)
{
    *cancel = false;
    try {
        qDebug().noquote() << url;
        if (FReadAccountPending) {
            FReadAccountPending = false;
            ReadAccountValue();
        }
        if (containsMarker(url, gBootMarker)) {
            logLine(QStringLiteral("login stop jumpurl:") + url);
            *cancel = true;
            handOffToGame(url);
        } else if (containsMarker(url, gAccountPageMarker)) {
            logLine(QStringLiteral("login get account:") + url);
            FReadAccountPending = true;
        } else {
            logLine(QStringLiteral("login jumpurl:") + url);
        }
    } catch (const std::exception &e) {
        logLine(QStringLiteral("login jumpurl:%1 [error:%2]").arg(url, errorMessage(e)));
    }
}

void Tjovloginfrm::handOffToGame(const QString &url)
{
    // Without a game window the player would be left with no window at all.
    if (!jovgamefrm)
        throw LauncherError(QStringLiteral("no game window"));
    hide();
    gZoneId = GetUrlParam(url, QStringLiteral("zoneid"));
    gInGame = true;
    jovgamefrm->FGameUrl = url;
    jovgamefrm->show();
    wbrwsrwth1->Stop();
    jovgamefrm->NavigateGame(jovgamefrm->FGameUrl);
    jovgamefrm->setCaptions(QStringLiteral("%1[%2区]").arg(gGameName, gZoneId));

    auto *lookup = new TGetServerInfo;
    connect(lookup, &QThread::finished, lookup, &QObject::deleteLater);
    lookup->start();
}

void Tjovloginfrm::ReadAccountValue()
{
    if (wbrwsrwth1->Busy() || FWatchdog.FLoadState <= 0)
        return;
    try {
        qDebug().noquote() << QStringLiteral("网页加载完毕！");
        // An empty name matches no element; spare the page a script run.
        if (gAccountFieldName.isEmpty())
            return;
        const QVariant value = wbrwsrwth1->evaluate(accountValueScript(gAccountFieldName));
        if (!value.isNull() && value.isValid()) {
            FAccountValue = value.toString();
            qDebug().noquote() << FAccountValue;
        }
    } catch (const std::exception &) {
    }
}
