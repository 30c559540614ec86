// A diagnostic log in a temporary directory, and its lines without the time stamps.
#pragma once

#include "processpaths.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class LogFixture {
public:
    LogFixture() { gLogFile = dir.filePath(QStringLiteral("log.txt")); }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Messages logged so far ("yyyy-mm-dd hh:mm:ss " removed).
    QStringList messages() const
    {
        QFile f(gLogFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        const auto lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (const QString &line : lines)
            out << line.mid(20);
        return out;
    }
    void clear() { QFile::remove(gLogFile); }

    QTemporaryDir dir;
};
