// The cache cleaner: clears the browser cache and the Flash shared objects through a
// generated script once the player has typed YES. The box also takes two words it does
// not mention: SRC saves the shown page's source, SIZE puts the game window back to its
// saved place and size.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tclearfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tclearfrm(QWidget *parent = nullptr);

    // The handlers throw LauncherError on failure. Signals reach them through a wrapper
    // that drops the error, so the handler simply ends early, as everywhere in the UI.
    void edtYesChange();
    void btnclearClick();

    QCheckBox *chkclearIE;
    QCheckBox *chkclearFlash;
    QLineEdit *edtYes;
    QPushButton *btnclear;
    QPlainTextEdit *mmoLog;
    QLabel *lblHitt;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void saveShownPageSource();
    void restoreGameGeometry();
};

inline Tclearfrm *clearfrm = nullptr;
