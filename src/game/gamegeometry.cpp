#include "gamegeometry.h"

#include <array>

namespace {

constexpr int kCorner = 10;
constexpr int kEdge = 3;

struct Zone {
    QRect rect;
    int code;
};

} // namespace

int hitTestZone(const QPoint &point, const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    // Corners come first so that near a corner the diagonal resize wins.
    const std::array<Zone, 8> zones{{
        {QRect(0, 0, kCorner, kCorner), HTTOPLEFT},
        {QRect(w - kCorner, h - kCorner, kCorner, kCorner), HTBOTTOMRIGHT},
        {QRect(w - kCorner, 0, kCorner, kCorner), HTTOPRIGHT},
        {QRect(0, h - kCorner, kCorner, kCorner), HTBOTTOMLEFT},
        {QRect(kEdge, 0, w - 2 * kEdge, kEdge), HTTOP},
        {QRect(0, kEdge, kEdge, h - 2 * kEdge), HTLEFT},
        {QRect(w - kEdge, kEdge, kEdge, h - 2 * kEdge), HTRIGHT},
        {QRect(kEdge, h - kEdge, w - 2 * kEdge, kEdge), HTBOTTOM},
    }};
    for (const Zone &zone : zones) {
        if (zone.rect.contains(point))
            return zone.code;
    }
    return HTNOWHERE;
}

QRect defaultGameRect(const QSize &screen)
{
    const int sw = screen.width();
    const int sh = screen.height();
    const int w = sw >= 1366 ? sw - 256 : sw - 100;
    const int h = sh >= 960 ? sh - 200 : sh - 80;
    return QRect((sw - w) / 2, (sh - h) / 4, w, h);
}

GameLayout computeGameLayout(const QSize &window, int titleHeight, int buttonWidth)
{
    const int w = window.width();
    const int h = window.height();
    GameLayout layout;
    // The 3-pixel frame left, right and below the browser is what the user resizes by.
    layout.browser = QRect(kEdge, titleHeight, w - 2 * kEdge, h - titleHeight - kEdge);
    layout.closeLeft = w - 2 - buttonWidth;
    layout.maxLeft = layout.closeLeft - buttonWidth;
    layout.restoreLeft = layout.closeLeft - buttonWidth;
    layout.minLeft = layout.maxLeft - buttonWidth;
    layout.trayLeft = layout.minLeft - buttonWidth;
    layout.menuLeft = layout.trayLeft - buttonWidth;
    // From right of the control-box button to 2 pixels before the tray button.
    layout.titleDblClickRect = QRect(QPoint(32, 1), QPoint(layout.trayLeft - 2 - 1, titleHeight - 2));
    return layout;
}
