// A frameless window whose background and shape come from one picture: the picture's
// fuchsia pixels are cut out of the window. It can be dragged by any part of the skin.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class TSkinnedWindow : public QWidget
{
    Q_OBJECT
public:
    // The window takes the picture's size and keeps it.
    explicit TSkinnedWindow(const QPixmap &skin, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap FSkin;
    // Without a window manager startSystemMove() refuses; then we move the window ourselves.
    bool FDragging = false;
    QPoint FDragOffset;
};
