// Keeps right-button clicks away from the pages of the launcher's browsers: installed on
// the application, it eats the right button's press, double-click and release aimed at a
// widget inside a browser whose window is showing. The page sees no part of the click (so
// no menu of the page or the engine opens either); clicks on the skin, the buttons and
// every other widget pass untouched.
#pragma once

#include <QObject>

class QWidget;

class RightButtonHook : public QObject
{
    Q_OBJECT

public:
    explicit RightButtonHook(QObject *parent = nullptr);

    // Whether `widget` is a launcher browser in a showing window, or lies inside one.
    static bool IsInLauncherBrowser(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
