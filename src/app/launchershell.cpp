#include "launchershell.h"

#include "builtinconfig.h"
#include "checkupdatefrm.h"
#include "clearcachefrm.h"
#include "globalhotkey.h"
#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "launcherapplication.h"
#include "launchererror.h"
#include "processpaths.h"
#include "rightbuttonhook.h"
#include "terminationsignals.h"
#include "tickcount.h"
#include "updateself.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <utility>

namespace
{

void showError(const QString &message)
{
    QMessageBox::critical(nullptr, gAppTitle, message);
}

// A window whose creation fails is reported, and the start goes on with the next one.
void createWindow(const std::function<void()> &create)
{
    try {
        create();
    } catch (const std::exception &e) {
        showError(errorMessage(e));
    }
}

// What the start installs and the shutdown removes again.
struct Installed {
    GlobalHotKey hotKey;
    RightButtonHook hook;
};

int runWindows(int updateMode, Installed &installed)
{
    gVerUrl += QString::number(tickCount()) + QLatin1Char('_') + QString::number(randomNumber());
    gUpdateThread = new TThreadUpdateSelf(gVerUrl, gTmpFile, updateMode);

    // Floating-point exceptions: x86-64 Linux starts every thread with all of them masked,
    // so nothing is needed here; a Windows build masks them with _control87(0x133F, ...).

    createWindow([] { jovloginfrm = new Tjovloginfrm; });
    createWindow([] { checkupdate = new Tcheckupdate; });
    createWindow([] { jovgamefrm = new Tjovgamefrm; });
    createWindow([] { clearfrm = new Tclearfrm; });

    // F9 taken by another program: the launcher runs without its hot key.
    installed.hotKey.registerHotKey();
    QObject::connect(&installed.hotKey, &GlobalHotKey::activated, [] {
        if (jovloginfrm)
            jovloginfrm->mniNShowHideClick(jovloginfrm->mniNShowHide);
    });
    if (jovgamefrm)
        qApp->installEventFilter(jovgamefrm);
    LauncherApplication::setExceptionHandler([](QObject *sender, std::exception_ptr error) {
        if (jovloginfrm)
            jovloginfrm->IgnoreAppException(sender, error);
    });
    if (checkupdate)
        checkupdate->tmr1->start();
    qApp->installEventFilter(&installed.hook);

    // Windows are hidden and shown all the time; only the two close paths and the system's
    // request to end the process end the run.
    QApplication::setQuitOnLastWindowClosed(false);
    quitOnTerminationSignals();
    if (jovloginfrm)
        jovloginfrm->show();
    return QApplication::exec();
}

// Cleared before it is destroyed, so nothing still running can reach a dead worker;
// destruction waits for the worker's run to end.
void destroyWorker()
{
    delete std::exchange(gUpdateThread, nullptr);
}

void destroyWindows()
{
    delete std::exchange(clearfrm, nullptr);
    delete std::exchange(jovgamefrm, nullptr);
    delete std::exchange(checkupdate, nullptr);
    delete std::exchange(jovloginfrm, nullptr);
}

} // namespace

int runLauncher(int updateMode)
{
    seedRandomFromClock();
    try {
        gTempDir = userTempDir();
        gLogFile = gTempDir + gLogFileName;
        gParamFile = gTempDir + gParamFileName;
        TThreadUpdateSelf::initloaclparam();
        gTmpFile = makeTempName(gTempDir, true, QStringLiteral(".oxbow.tmp"));
        gVerUrl = gVersionPageUrl + QStringLiteral("?cldver=");
    } catch (const std::exception &e) {
        showError(errorMessage(e));
        return 1;
    }

    Installed installed;
    int exitCode = 0;
    if (updateModeRunsLauncher(updateMode)) {
        try {
            exitCode = runWindows(updateMode, installed);
        } catch (const std::exception &e) {
            showError(errorMessage(e));
            exitCode = 1;
        }
        destroyWorker();
    }

    // Neither is there when the gate skipped the start; removing them is then a no-op.
    installed.hotKey.unregisterHotKey();
    qApp->removeEventFilter(&installed.hook);
    try {
        TThreadUpdateSelf::doCopyOnExit();
    } catch (const std::exception &e) {
        // The script could not be written: the stored build stays where it is and the next
        // start reuses it. An error escaping here would only abort the exit.
        qWarning("jovlogin: the stored update was not applied: %s", e.what());
    }
    destroyWindows();
    return exitCode;
}
