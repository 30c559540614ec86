/*
 * Starts a move or resize, first asking the window system. When that fails or the window has no
 * native handle, the drag is marked active. follow then computes geometry from the starting
 * geometry and the mouse offset since the press, until finish clears it.
 */
#include "windowdrag.h"

#include <QWidget>
#include <QWindow>

void ManualWindowDrag::start(Qt::Edges edges, const QPoint &globalPos)
{
    QWindow *handle = m_window->windowHandle();
    // Empty edges ask for a system move, any edges for a system resize.
    const bool bySystem =
        handle && (edges ? handle->startSystemResize(edges) : handle->startSystemMove());
    // Only a drag the window system refused is followed by hand.
    m_active = !bySystem;
    m_edges = edges;
    m_startPos = globalPos;
    m_startGeometry = m_window->geometry();
}

void ManualWindowDrag::follow(const QPoint &globalPos)
{
    if (!m_active)
        return;
    // The offset is measured from the press, not from the previous move, so errors never add up.
    const QPoint delta = globalPos - m_startPos;
    if (!m_edges) {
        m_window->move(m_startGeometry.topLeft() + delta);
        return;
    }
    // Left edge example: start left 100, right 1123, minimum width 130, mouse offset +1000 gives
    // qMin(1100, 994) = 994, so the width is 130 and the right edge stays at 1123.
    const QSize minimum = m_window->minimumSize();
    QRect r = m_startGeometry;
    // The opposite edge stays put, also when the minimum size stops the one being dragged.
    if (m_edges & Qt::LeftEdge)
        r.setLeft(qMin(r.left() + delta.x(), r.right() + 1 - minimum.width()));
    if (m_edges & Qt::RightEdge)
        r.setRight(qMax(r.right() + delta.x(), r.left() + minimum.width() - 1));
    if (m_edges & Qt::TopEdge)
        r.setTop(qMin(r.top() + delta.y(), r.bottom() + 1 - minimum.height()));
    if (m_edges & Qt::BottomEdge)
        r.setBottom(qMax(r.bottom() + delta.y(), r.top() + minimum.height() - 1));
    // Position and size are applied together, so the fixed edges do not jump.
    m_window->setGeometry(r);
}
