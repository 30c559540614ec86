// Moves or resizes a top-level window by the mouse: the window system does it where it can
// (startSystemMove/startSystemResize); without a window manager we follow the mouse ourselves.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

class ManualWindowDrag {
public:
    explicit ManualWindowDrag(QWidget *window) : m_window(window) {}

    // `edges` empty moves the window; otherwise those edges follow the mouse.
    void start(Qt::Edges edges, const QPoint &globalPos);
    bool isActive() const { return m_active; }
    void follow(const QPoint &globalPos);
    void finish() { m_active = false; }

private:
    QWidget *m_window;
    bool m_active = false;
    Qt::Edges m_edges;
    QPoint m_startPos;
    QRect m_startGeometry;
};
