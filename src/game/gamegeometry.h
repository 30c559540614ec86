// The numbers behind the game window's place, layout and frame: pure functions of sizes.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Hit-test codes of the window system for the frame zones.
enum HitTestCode {
    HTNOWHERE = 0,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};

// The frame zone under `point` (client coordinates) of a window of `size`: 10-pixel corners
// before 3-pixel edges; HTNOWHERE inside.
int hitTestZone(const QPoint &point, const QSize &size);

// Default place of the game window on a primary screen of `screen` pixels.
QRect defaultGameRect(const QSize &screen);

struct GameLayout {
    QRect browser;
    int closeLeft = 0;
    int maxLeft = 0;
    int restoreLeft = 0;
    int minLeft = 0;
    int trayLeft = 0;
    int menuLeft = 0;
    QRect titleDblClickRect;
};

// Places of the controls in a window of `window` pixels with a title bar `titleHeight` high
// and title-bar buttons `buttonWidth` wide.
GameLayout computeGameLayout(const QSize &window, int titleHeight, int buttonWidth);
