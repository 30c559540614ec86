// The small borderless window that shows the self-update's progress over the login window
// and asks or tells the player when a new build is ready. It polls the worker every 500 ms.
#pragma once

#include "updateself.h"

#include <QMessageBox>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

class Tcheckupdate : public QWidget {
    Q_OBJECT
public:
    // What the dialog reaches outside itself. standardHooks() are the launcher's login
    // window, a QMessageBox and the restart; tests put stand-ins in their place.
    struct Hooks {
        // One snapshot of the worker; not started when there is no worker.
        std::function<TThreadUpdateSelf::Snapshot()> takeSnapshot;
        std::function<QWidget *()> loginWindow;        // null when there is none
        std::function<QLabel *()> loginVersionLabel;   // null when there is none
        // Shows the "提示" box with `text` and `buttons`; returns the button pressed.
        std::function<QMessageBox::StandardButton(const QString &text,
                                                  QMessageBox::StandardButtons buttons)> askUser;
        // Applies the stored update and ends the process.
        std::function<void()> restartNow;
    };
    static Hooks standardHooks();

    explicit Tcheckupdate(QWidget *parent = nullptr);

    void setHooks(Hooks hooks) { FHooks = std::move(hooks); }

    // One poll: takes one snapshot of the worker and shows it. An error ends the poll.
    void tmr1Timer();

    QLabel *lbl1;
    QProgressBar *pb1;
    QTimer *tmr1;

private:
    void FormCreate();
    void showSnapshot(const TThreadUpdateSelf::Snapshot &snapshot);
    void setLabelText(const QString &text);
    void fillBar();
    void showDialog();
    void placeOverLoginWindow();
    void closeDialog();
    void setLoginEnabled(bool enabled);
    void askAndRestart(int status);

    Hooks FHooks;
};

inline Tcheckupdate *checkupdate = nullptr;
