// The one exception type of the launcher: failures travel as exceptions carrying a
// message that logs and status texts show unchanged.
#pragma once

#include <QString>

#include <stdexcept>

class LauncherError : public std::runtime_error {
public:
    explicit LauncherError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The message of any exception, for the " [error:%s]" log lines and status texts.
inline QString errorMessage(const std::exception &e)
{
    if (auto *le = dynamic_cast<const LauncherError *>(&e))
        return le->message();
    return QString::fromUtf8(e.what());
}
