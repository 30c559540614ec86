// The dialog's ties to the rest of the launcher: the worker, the login window, the "提示"
// boxes and the restart into the new build.
#include "checkupdatefrm.h"

#include "jovloginfrm.h"

#include <QCoreApplication>
#include <QLabel>

Tcheckupdate::Hooks Tcheckupdate::standardHooks()
{
    Hooks hooks;
    hooks.takeSnapshot = [] {
        return gUpdateThread ? gUpdateThread->snapshot() : TThreadUpdateSelf::Snapshot{};
    };
    hooks.loginWindow = []() -> QWidget * { return jovloginfrm; };
    hooks.loginVersionLabel = []() -> QLabel * { return jovloginfrm ? jovloginfrm->lblVer : nullptr; };
    hooks.askUser = [](const QString &text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), text, buttons);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    hooks.restartNow = [] {
        // Ends the process in update modes 1 and 2; otherwise leave through the normal
        // shutdown, which finds no pending copy any more.
        TThreadUpdateSelf::doCopyAndRestart();
        QCoreApplication::exit(0);
    };
    return hooks;
}
