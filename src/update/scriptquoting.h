// Values put into generated scripts as literal text, never as commands.
#pragma once

#include <QString>

// A POSIX sh single-quoted word: nothing inside is expanded.
inline QString shQuote(const QString &value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

// Text for a .bat line: the command interpreter expands %...% even inside double quotes.
inline QString batLiteral(const QString &value)
{
    return QString(value).replace(QLatin1Char('%'), QStringLiteral("%%"));
}
