// Records a browser's events as short lines ("BeforeNavigate2 top <url>", ...) and cancels
// the navigations whose address contains a chosen text.
#pragma once

#include <QObject>
#include <QStringList>

class TWebBrowserWithUI;

class EventRecorder : public QObject
{
    Q_OBJECT

public:
    explicit EventRecorder(TWebBrowserWithUI *browser);

    QStringList lines;
    QString cancelUrl;
    bool stopWhenCancelling = false;
};
