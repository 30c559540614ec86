/*
 * Keeps the single handler in a function-local static created on first use. notify wraps each
 * event delivery in try/catch, passes any escaped exception with its receiver to handleException,
 * and reports the event as not handled.
 */
#include "launcherapplication.h"

namespace {
LauncherApplication::ExceptionHandler &installedHandler()
{
    static LauncherApplication::ExceptionHandler handler;
    return handler;
}
} // namespace

LauncherApplication::LauncherApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void LauncherApplication::setExceptionHandler(ExceptionHandler handler)
{
    installedHandler() = std::move(handler);
}

void LauncherApplication::handleException(QObject *sender, std::exception_ptr error) noexcept
{
    try {
        // An empty std::function is skipped rather than called, which would throw
        // bad_function_call.
        if (installedHandler())
            installedHandler()(sender, error);
    } catch (...) {
        // A failing handler must not take the launcher down either.
    }
}

bool LauncherApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(receiver, std::current_exception());
        return false;
    }
}
