// A button drawn from three pictures: normal, mouse over and pressed. It takes the size of
// its pictures and never takes the keyboard focus.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class TImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    TImageButton(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed,
                 QWidget *parent = nullptr);
    // Pictures named "<base>_normal.png", "<base>_hover.png", "<base>_pressed.png".
    TImageButton(const QString &base, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap FNormal;
    QPixmap FHover;
    QPixmap FPressed;
    bool FHovered = false;
};
