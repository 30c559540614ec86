/*
 * Turns one pixmap into a fixed-size frameless window: the pixmap is painted at the origin, and
 * pixels of exactly rgb(255,0,255) are removed from the window mask. A left-button drag first asks
 * the window system to move the window. Only when that is refused does it keep the press offset
 * and move the window itself on each motion.
 */
#include "skinnedwindow.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

TSkinnedWindow::TSkinnedWindow(const QPixmap &skin, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), FSkin(skin)
{
    setFixedSize(FSkin.size());
    setMask(FSkin.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskInColor));
    // The pixmap covers the whole window, so Qt does not need to clear the background before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSkinnedWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, FSkin);
}

void TSkinnedWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    FDragging = true;
    FDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TSkinnedWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (FDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - FDragOffset);
    else
        QWidget::mouseMoveEvent(event);
}

void TSkinnedWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FDragging = false;
    QWidget::mouseReleaseEvent(event);
}
