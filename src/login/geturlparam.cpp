/*
 * Finds the value of a key by locating "key=", cutting at the next "&" and checking that the part
 * before "=" is the key.
 */
#include "geturlparam.h"

QString GetUrlParam(const QString &text, const QString &key)
{
    const qsizetype found = text.indexOf(key + QLatin1Char('='));
    QString rest = text.mid(found < 0 ? 0 : found);
    const qsizetype amp = rest.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        rest.truncate(amp);
    const qsizetype eq = rest.indexOf(QLatin1Char('='));
    if (eq < 0 || rest.left(eq).compare(key, Qt::CaseInsensitive) != 0)
        return QString();
    return rest.mid(eq + 1);
}
