/*
 * Builds the cleaner dialog in code with fixed geometry, centres it on the primary screen and
 * sends every edit of the confirmation box through clearWordOf. The SRC and SIZE words reach the
 * login and game windows through their global pointers and gInGame. The button turns the two check
 * boxes into a plan, then writes and starts the script.
 */
#include "clearcachefrm.h"

#include "clearscriptrun.h"
#include "clearword.h"
#include "discarderrors.h"
#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "pagesourcefile.h"
#include "processpaths.h"
#include "savedgamegeometry.h"
#include "webbrowserwithui.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWebEngineProfile>

namespace {

// True only while the game window exists, is showing, has its browser and a game address, and
// gInGame is set. Both SRC and SIZE depend on it.
bool gameWindowShowsGame()
{
    return jovgamefrm && jovgamefrm->isVisible() && jovgamefrm->wbrwsrwth_game &&
           !jovgamefrm->FGameUrl.isEmpty() && gInGame;
}

} // namespace

Tclearfrm::Tclearfrm(QWidget *parent)
    : QDialog(parent),
      chkclearIE(new QCheckBox(QStringLiteral("清理浏览器缓存"), this)),
      chkclearFlash(new QCheckBox(QStringLiteral("清理FLASH缓存"), this)),
      edtYes(new QLineEdit(this)),
      btnclear(new QPushButton(QStringLiteral("清理缓存"), this)),
      mmoLog(new QPlainTextEdit(this)),
      lblHitt(new QLabel(this))
{
    setObjectName(QStringLiteral("clearfrm"));
    setWindowTitle(QStringLiteral("清理缓存"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(318, 231);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    chkclearIE->setObjectName(QStringLiteral("chkclearIE"));
    chkclearIE->setGeometry(24, 16, 129, 17);
    chkclearIE->setChecked(false);

    chkclearFlash->setObjectName(QStringLiteral("chkclearFlash"));
    chkclearFlash->setGeometry(176, 16, 121, 17);
    chkclearFlash->setChecked(true);

    edtYes->setObjectName(QStringLiteral("edtYes"));
    edtYes->setGeometry(24, 111, 121, 21);

    btnclear->setObjectName(QStringLiteral("btnclear"));
    btnclear->setGeometry(176, 111, 97, 32);
    // Stays disabled until the box reads YES; FormShow disables it again on every show made by the
    // program.
    btnclear->setEnabled(false);
    btnclear->setAutoDefault(false);

    mmoLog->setObjectName(QStringLiteral("mmoLog"));
    mmoLog->setGeometry(2, 149, 313, 79);
    mmoLog->setReadOnly(true);

    lblHitt->setObjectName(QStringLiteral("lblHitt"));
    lblHitt->setGeometry(24, 49, 264, 39);
    lblHitt->setText(QStringLiteral("该操作会删除缓存中所有的文件和状态，是否继续\n"
                                    "清理缓存？\n"
                                    "若继续，在输入框中输入\"YES\":"));

    setTabOrder(chkclearIE, chkclearFlash);
    setTabOrder(chkclearFlash, edtYes);
    setTabOrder(edtYes, btnclear);
    setTabOrder(btnclear, mmoLog);

    // Also fires on the clear() calls in FormShow, btnclearClick and edtYesChange itself. Empty
    // text yields Other, which changes nothing.
    connect(edtYes, &QLineEdit::textChanged, this, [this] { discardErrors([this] { edtYesChange(); }); });
    connect(btnclear, &QPushButton::clicked, this, [this] { discardErrors([this] { btnclearClick(); }); });

    // Only centres the dialog, once, before it is ever shown.
    FormCreate();
}

void Tclearfrm::FormCreate()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void Tclearfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows from show() or exec() are not spontaneous; a restore by the window system is, and
    // keeps what was typed.
    if (!event->spontaneous())
        FormShow();
}

void Tclearfrm::FormShow()
{
    btnclear->setEnabled(false);
    edtYes->clear();
}

void Tclearfrm::edtYesChange()
{
    // Only a to z are folded, so 'yes' enables the button. A box that goes on from 'YES' to 'YESX'
    // gives Other and leaves the button enabled.
    switch (clearWordOf(edtYes->text())) {
    case ClearWord::Yes:
        btnclear->setEnabled(true);
        break;
    case ClearWord::Src:
        // Cleared before saving, so the word does not stay in the box even if the save throws.
        edtYes->clear();
        saveShownPageSource();
        break;
    case ClearWord::Size:
        // Without a game on show the word stays in the box.
        if (gameWindowShowsGame()) {
            edtYes->clear();
            restoreGameGeometry();
        }
        break;
    case ClearWord::Other:
        break;
    }
}

void Tclearfrm::saveShownPageSource()
{
    if (!jovloginfrm)
        return;
    // The game page needs gInGame and the login page needs it unset, so at most one file is
    // written per SRC.
    if (gameWindowShowsGame())
        savePageSource(QStringLiteral("./gamesrcsave.html"),
                       jovloginfrm->GetPageSource(jovgamefrm->wbrwsrwth_game));
    if (jovloginfrm->isVisible() && jovloginfrm->wbrwsrwth1 && !gInGame)
        savePageSource(QStringLiteral("./loginsrcsave.html"),
                       jovloginfrm->GetPageSource(jovloginfrm->wbrwsrwth1));
}

void Tclearfrm::restoreGameGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect saved = savedGameGeometry(gParamFile, screen ? screen->size() : QSize());
    jovgamefrm->move(saved.topLeft());
    jovgamefrm->resize(saved.size());
    jovgamefrm->update();
}

void Tclearfrm::btnclearClick()
{
    const ClearScriptPlan plan = clearScriptPlan(chkclearIE->isChecked(), chkclearFlash->isChecked());
    // Reset before writing, so a failing write leaves the dialog needing YES again instead of
    // still armed.
    btnclear->setEnabled(false);
    edtYes->clear();
    if (plan.clearBrowser)
        mmoLog->appendPlainText(QStringLiteral("清理浏览器缓存"));
    if (plan.clearFlash)
        mmoLog->appendPlainText(QStringLiteral("清理flash缓存"));
    // A LauncherError from the write skips the start and the engine's cache clearing; the log
    // lines are already shown.
    writeClearScript(plan);
    startClearScript(plan);
    // The browsers' cache is the launcher's own profile, held open by the running engine:
    // the engine clears it (asynchronously) rather than a script deleting files under it.
    if (plan.clearBrowser)
        TWebBrowserWithUI::sharedProfile()->clearHttpCache();
}
