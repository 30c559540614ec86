// The system-wide F9 (no modifier keys) that hides and shows the launcher from any
// application. Registration may fail (another program holds F9, or the desktop has no
// global keys): the launcher then simply runs without it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class GlobalHotKey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit GlobalHotKey(QObject *parent = nullptr) : QObject(parent) {}
    ~GlobalHotKey() override { unregisterHotKey(); }

    // True when F9 is now ours; false when it is held elsewhere or cannot be had here.
    bool registerHotKey();
    void unregisterHotKey();
    bool isRegistered() const { return FRegistered; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void activated();

private:
    bool FRegistered = false;
    // The window system's name for the key: the X key code, or the Windows hot key id.
    quint32 FNativeKey = 0;
};
