// The game window: a frameless, resizable window with a skinned title bar, six image
// buttons and the game page's browser inside a 3-pixel frame.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class TWebBrowserWithUI;
class TImageButton;
class GameTitleBar;
class ManualWindowDrag;

class Tjovgamefrm : public QWidget {
    Q_OBJECT
public:
    explicit Tjovgamefrm(QWidget *parent = nullptr);
    ~Tjovgamefrm() override;

    TWebBrowserWithUI *wbrwsrwth_game = nullptr;
    GameTitleBar *stlbr1 = nullptr;
    TImageButton *smgbtnclose = nullptr;
    TImageButton *smgbtnmax = nullptr;
    TImageButton *smgbtnmin = nullptr;
    TImageButton *smgbtntuopan = nullptr;
    TImageButton *smgbtnmenu = nullptr;
    TImageButton *smgbtnhuifu = nullptr;
    QMenu *pm1 = nullptr;
    QAction *mniNreloadweb = nullptr;
    QAction *mniNShowHide = nullptr;
    QAction *mniNclear = nullptr;
    QAction *mniNresetwin = nullptr;
    QAction *mniNclose = nullptr;

    // The game page address: set by the hand-off and by NavigateGame.
    QString FGameUrl;

    void NavigateGame(const QString &url);
    // Default place from the primary screen; with FromIni the saved "param" values win.
    void PlaceWindow(bool FromIni);
    void LayoutControls();
    // Window caption and title bar caption.
    void setCaptions(const QString &text);

    void smgbtnmaxClick();
    void smgbtnhuifuClick();
    void smgbtnminClick();
    void smgbtncloseClick();
    void smgbtntuopanClick();
    // Any mouse button's release on smgbtnmenu: pm1 opens at the button's lower-left corner.
    void smgbtnmenuMouseUp();
    void mniNreloadwebClick();
    void mniNShowHideClick();
    void mniNclearClick();
    void mniNresetwinClick();
    void mniNcloseClick();

    bool isMaxButtonVisible() const;
    bool isRestoreButtonVisible() const;

    void wbrwsrwth_gameBeforeNavigate2(const QString &url, bool isTopLevel, bool *cancel);
    void wbrwsrwth_gameNewWindow2(bool *cancel);

    // The launcher-wide part of key and mouse handling; returns true to eat the event.
    bool AppMessageFilter(QObject *watched, QEvent *event);

protected:
    // Installed application-wide by the program; forwards to AppMessageFilter.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();
    void createControls();
    void createMenu();
    void handBack(const QString &url, bool *cancel);
    void reloadKeyDown(QObject *watched, const QKeyEvent *key);
    void titleDoubleClick(QObject *watched, const QMouseEvent *mouse);

    std::unique_ptr<ManualWindowDrag> FFrameDrag;
};

inline Tjovgamefrm *jovgamefrm = nullptr;
// Title-bar zone for the maximise/restore double-click, in the game window's client
// coordinates; QRect::contains keeps the left and top edges and leaves out the right and
// bottom ones.
inline QRect gTitleDblClickRect;
// Set once the first showing has placed the window and started its page.
inline bool gGameWindowPlaced = false;
