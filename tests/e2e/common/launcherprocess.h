// The real jovlogin in a private home folder, its diagnostic log, and its windows on the X
// display (through xdotool).
#pragma once

#include "builtinconfig.h"

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>

// A throw-away home with a desktop folder; the launcher's state folder lands inside it.
class LauncherHome {
public:
    LauncherHome() { QDir().mkpath(dir.path() + QStringLiteral("/Desktop")); }
    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }

    // Starts the launcher with every per-user folder pointing into this home.
    void start(QProcess &launcher) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            env.insert(QString::fromLatin1(name), dir.path());
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        launcher.setStandardOutputFile(QProcess::nullDevice());
        launcher.start(QStringLiteral(JOVLOGIN_PATH), {});
    }

    // The log's messages, time stamps removed.
    QStringList logLines() const
    {
        QFile file(dir.path() + QStringLiteral("/jovlogin/") + gLogFileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        const QStringList raw = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (const QString &line : raw)
            lines << line.mid(20);
        return lines;
    }

private:
    QTemporaryDir dir;
};

inline QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The first visible window whose name matches `pattern`, or empty.
inline QString findWindow(const QString &pattern)
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
        .section(QLatin1Char('\n'), 0, 0);
}

// A window's place and size on the screen (null when it is gone).
inline QRect windowRect(const QString &window)
{
    const QString text = xdotool({QStringLiteral("getwindowgeometry"), window});
    static const QRegularExpression numbers(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const auto m = numbers.match(text);
    return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                m.captured(4).toInt())
                        : QRect();
}
