/*
 * A small frameless progress window driven by a 500 ms timer. Each tick takes a snapshot of the
 * update worker through FHooks and turns its status into label text, progress bar values and
 * window placement. Statuses 3 to 5 show the window over the login window and disable the login
 * window. Statuses 6 and 7 ask the user and may restart. Statuses 0 and 1 leave things as they
 * are. Every other status, after its own handling, re-enables the login window, stops the timer
 * and hides the window.
 */
#include "checkupdatefrm.h"

#include "builtinconfig.h"
#include "dialogplacement.h"
#include "progresssteps.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <exception>

namespace {

bool isPlacedStatus(int status)
{
    return status >= 3 && status <= 5;
}

// Statuses after which the worker still has something to say.
bool isOpenStatus(int status)
{
    return status == 0 || status == 1 || isPlacedStatus(status);
}

} // namespace

Tcheckupdate::Tcheckupdate(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      lbl1(new QLabel(QStringLiteral("检查更新"), this)),
      pb1(new QProgressBar(this)),
      tmr1(new QTimer(this)),
      FHooks(standardHooks())
{
    setObjectName(QStringLiteral("checkupdate"));
    setFixedSize(347, 90);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->move(8, 8);
    lbl1->adjustSize();

    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setGeometry(8, 32, 319, 23);
    pb1->setRange(0, 100);
    pb1->setValue(0);
    pb1->setTextVisible(false);

    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(500);
    connect(tmr1, &QTimer::timeout, this, &Tcheckupdate::tmr1Timer);

    FormCreate();
}

void Tcheckupdate::FormCreate()
{
    setWindowTitle(QStringLiteral("自动更新"));
}

void Tcheckupdate::tmr1Timer()
{
    try {
        // takeSnapshot or the display may throw; only std::exception is caught here.
        showSnapshot(FHooks.takeSnapshot());
    } catch (const std::exception &) {
        // The tick ends here and the next one tries again. Once a final status has stopped
        // the timer there is no next tick, so the login window must not stay disabled.
        if (!tmr1->isActive())
            closeDialog();
    }
}

void Tcheckupdate::showSnapshot(const TThreadUpdateSelf::Snapshot &snapshot)
{
    // Before the worker has started, no status is read and the window's visibility stays as it
    // was.
    if (!snapshot.FStarted) {
        setLabelText(QStringLiteral("正在检查更新"));
        return;
    }

    const int status = snapshot.FStatus;
    switch (status) {
    case 0:
        setLabelText(QStringLiteral("正在启动检查更新"));
        break;
    case 1:
        setLabelText(QStringLiteral("正在获取最新版信息"));
        break;
    case 2:
        setLabelText(QStringLiteral("已经是最新版,不需要更新"));
        if (QLabel *version = FHooks.loginVersionLabel())
            version->setText(QStringLiteral("ver:") + snapshot.gVersion);
        break;
    case 3: {
        setLabelText(QStringLiteral("正在下载最新版"));
        // The return also skips the placement step below. On such a tick a hidden window does not
        // appear and the login window stays enabled.
        if (snapshot.FWorkMax < 0)
            return; // no total announced yet: stay hidden
        const ProgressSteps steps = progressSteps(snapshot.FWorkMax, snapshot.FWorkPos);
        pb1->setRange(0, steps.maximum);
        pb1->setValue(steps.position);
        break;
    }
    case 4:
        fillBar();
        setLabelText(QStringLiteral("最新版下载成功"));
        break;
    case 5:
        fillBar();
        setLabelText(QStringLiteral("最新版更新成功"));
        break;
    case 6:
    case 7:
        askAndRestart(status);
        break;
    case 8:
        fillBar();
        tmr1->stop();
        break;
    case -1:
        setLabelText(snapshot.FStatusText);
        break;
    default:
        // Example: status text "x" with status 9 is shown as "x:9".
        setLabelText(snapshot.FStatusText + QLatin1Char(':') + QString::number(status));
        break;
    }

    if (isPlacedStatus(status))
        placeOverLoginWindow();
    else if (!isOpenStatus(status))
        closeDialog();
}

void Tcheckupdate::askAndRestart(int status)
{
    fillBar();
    // Stopping the timer before the question keeps any further tick from running while the user is
    // being asked; afterwards the caller's closeDialog hides the window.
    tmr1->stop();
    showDialog();
    setLabelText(QStringLiteral("最新版更新成功,是否需要运行新版本？"));

    const bool ask = status == 6;
    const QString text = ask ? QStringLiteral("《%1》极速登录器更新完成，是否运行新版登陆器？")
                             : QStringLiteral("《%1》极速登录器更新完成！");
    const QMessageBox::StandardButtons buttons =
        ask ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok;
    const QMessageBox::StandardButton answer = FHooks.askUser(text.arg(gGameName), buttons);
    // The notice box has only OK: however it is dismissed, the restart follows.
    if (!ask || answer == QMessageBox::Ok)
        FHooks.restartNow();
}

void Tcheckupdate::setLabelText(const QString &text)
{
    lbl1->setText(text);
    // Resizes the label to its new text; the window itself keeps its fixed 347x90 size.
    lbl1->adjustSize();
}

void Tcheckupdate::fillBar()
{
    pb1->setValue(pb1->maximum());
}

void Tcheckupdate::showDialog()
{
    // An already visible window keeps its position, so it is not re-centred on every tick.
    if (isVisible())
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres on the primary screen. Example: a 1920x1080 screen at 0,0 puts the 347x90 window
        // at 786,495.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    show();
    // closeDialog is the only place in this file that enables the login window again.
    setLoginEnabled(false);
}

void Tcheckupdate::placeOverLoginWindow()
{
    showDialog();
    // Without a login window, the dialog stays where showDialog put it.
    if (const QWidget *login = FHooks.loginWindow())
        move(centredOn(login->frameGeometry(), frameGeometry().size()));
    raise();
}

void Tcheckupdate::closeDialog()
{
    setLoginEnabled(true);
    tmr1->stop();
    hide();
}

void Tcheckupdate::setLoginEnabled(bool enabled)
{
    if (QWidget *login = FHooks.loginWindow())
        login->setEnabled(enabled);
}
