// The launcher's application object: an error (C++ exception) that escapes an event
// handler on the user-interface thread goes to one installable handler, which by default
// discards it, and the launcher keeps running.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>
#include <utility>

class LauncherApplication : public QApplication
{
    Q_OBJECT

public:
    // `sender`: the object whose handler raised the error (may be null).
    using ExceptionHandler = std::function<void(QObject *sender, std::exception_ptr error)>;

    LauncherApplication(int &argc, char **argv);

    // An empty handler restores the default, which does nothing.
    static void setExceptionHandler(ExceptionHandler handler);
    // Hands an escaped error to the handler; never throws.
    static void handleException(QObject *sender, std::exception_ptr error) noexcept;

    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs `call`, handing anything it throws to the launcher's exception handler. For places
// where foreign code (the browser engine) calls into ours and must not see our errors.
template <class Call>
void callShielded(QObject *sender, Call &&call) noexcept
{
    try {
        std::forward<Call>(call)();
    } catch (...) {
        LauncherApplication::handleException(sender, std::current_exception());
    }
}
