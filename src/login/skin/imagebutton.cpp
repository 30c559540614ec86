/*
 * Paints one of three pixmaps by button state, with pressed (isDown) taking priority over hover
 * and hover over normal. Enter and leave set or clear FHovered and call update(), so the next
 * paint picks the right picture. The base-name constructor builds the three pixmaps from file
 * names and delegates to the pixmap constructor.
 */
#include "imagebutton.h"

#include <QPainter>

TImageButton::TImageButton(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed,
                           QWidget *parent)
    : QAbstractButton(parent), FNormal(normal), FHover(hover), FPressed(pressed)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The members are already set at this point, so sizeHint reads the loaded normal picture.
    resize(sizeHint());
}

TImageButton::TImageButton(const QString &base, QWidget *parent)
    : TImageButton(QPixmap(base + QStringLiteral("_normal.png")),
                   QPixmap(base + QStringLiteral("_hover.png")),
                   QPixmap(base + QStringLiteral("_pressed.png")), parent)
{
}

QSize TImageButton::sizeHint() const
{
    return FNormal.size();
}

void TImageButton::paintEvent(QPaintEvent *)
{
    const QPixmap &picture = isDown() ? FPressed : FHovered ? FHover : FNormal;
    QPainter(this).drawPixmap(0, 0, picture);
}

void TImageButton::enterEvent(QEnterEvent *event)
{
    FHovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TImageButton::leaveEvent(QEvent *event)
{
    FHovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
