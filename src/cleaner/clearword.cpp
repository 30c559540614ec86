/*
 * Maps the whole text of the box to a ClearWord by exact comparison after folding. For example,
 * 'Size' matches SIZE, while ' yes' with a leading space gives Other.
 */
#include "clearword.h"

ClearWord clearWordOf(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    if (upper == QLatin1String("YES"))
        return ClearWord::Yes;
    if (upper == QLatin1String("SRC"))
        return ClearWord::Src;
    if (upper == QLatin1String("SIZE"))
        return ClearWord::Size;
    return ClearWord::Other;
}
