// The game window's skinned title bar: caps and a stretched middle picture, the caption, a
// control-box button with the application icon that opens the window menu, and dragging.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <optional>

class QMenu;
class TImageButton;
class ManualWindowDrag;

class GameTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit GameTitleBar(QWidget *parent);
    ~GameTitleBar() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &text);
    void setMenu(QMenu *menu) { m_menu = menu; }
    TImageButton *controlBox() const { return m_controlBox; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void popupMenu();

    QPixmap m_left;
    QPixmap m_middle;
    QPixmap m_right;
    QString m_caption;
    QMenu *m_menu = nullptr;
    TImageButton *m_controlBox;
    std::unique_ptr<ManualWindowDrag> m_drag;
    std::optional<QPoint> m_pressPos; // a left press that may become a move
};
