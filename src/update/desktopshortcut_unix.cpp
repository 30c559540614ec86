// Linux has no shell link files: the shortcut is a freedesktop desktop entry beside where
// the link would be, with every value escaped so that no path can add a command or a field
// code to its Exec line.
#include "desktopshortcut.h"

#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace
{

// Escapes of a string or localestring value.
QString escapeValue(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QLatin1String("\\s"));
    return out;
}

// One Exec argument: double-quoted with " ` $ \ escaped, and % written as %% so that it
// is never read as a field code.
QString quoteExecArgument(const QString &argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('%')) {
            out += QLatin1String("%%");
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

QString execLine(const QString &target, const QString &arguments)
{
    QStringList parts{quoteExecArgument(target)};
    for (const QString &argument : QProcess::splitCommand(arguments))
        parts << quoteExecArgument(argument);
    return parts.join(QLatin1Char(' '));
}

} // namespace

void writeDesktopShortcut(const QString &desktop, const QString &linkName, const QString &target,
                          const QString &arguments, const QString &description)
{
    const QString title = linkName.chopped(4);
    const QString workingDir = QFileInfo(target).absolutePath() + QLatin1Char('/');
    const QString entry =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=%1\n"
                       "Comment=%2\n"
                       "Exec=%3\n"
                       "Path=%4\n"
                       "Terminal=false\n")
            .arg(escapeValue(title), escapeValue(description),
                 escapeValue(execLine(target, arguments)), escapeValue(workingDir));

    // Replaces whatever an earlier run or the user left there; a read-only desktop gives
    // no shortcut and no message.
    QSaveFile file(desktop + QLatin1Char('/') + title + QStringLiteral(".desktop"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(entry.toUtf8());
    if (!file.commit())
        return;
    QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ReadOther);
}
