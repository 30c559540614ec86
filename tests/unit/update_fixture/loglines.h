// Comparing diagnostic log lines in tests.
#pragma once

#include <QString>
#include <QStringList>

// Every expected line occurs in order; a line ending in "*" matches as a prefix. On failure
// *missing names the first expected line not found.
inline bool containsInOrder(const QStringList &actual, const QStringList &expected, QString *missing)
{
    qsizetype at = 0;
    for (const QString &want : expected) {
        const bool prefix = want.endsWith(u'*');
        const QString stem = prefix ? want.chopped(1) : want;
        while (at < actual.size() && !(prefix ? actual[at].startsWith(stem) : actual[at] == stem))
            ++at;
        if (at == actual.size()) {
            *missing = want;
            return false;
        }
        ++at;
    }
    return true;
}
