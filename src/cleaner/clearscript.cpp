#include "clearscript.h"

#include <QStringList>

namespace {

QString batchQuoted(QString value)
{
    return QLatin1Char('"') + value.replace(QLatin1Char('%'), QLatin1String("%%")) + QLatin1Char('"');
}

// Folders below the Flash Player's data folder where it keeps local shared objects.
QStringList flashSharedObjectFolders(const QString &flashRoot)
{
    return {flashRoot + QStringLiteral("/#SharedObjects"),
            flashRoot + QStringLiteral("/macromedia.com/support/flashplayer/sys")};
}

} // namespace

QString shellQuoted(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString batchClearScript(const ClearScriptPlan &plan)
{
    QStringList lines;
    if (plan.clearBrowser) {
        lines << QStringLiteral("cd /d ") + batchQuoted(plan.drive)
              << QStringLiteral("RunDll32.exe InetCpl.cpl,ClearMyTracksByProcess 8 ");
    }
    if (plan.clearFlash) {
        lines << QStringLiteral("cd /d ") + batchQuoted(plan.flashRoot)
              << QStringLiteral("del ") + batchQuoted(plan.flashRoot + QStringLiteral("\\*.sol")) +
                     QStringLiteral(" /s ");
    }
    lines << QStringLiteral("del /q ") + batchQuoted(plan.script);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString shellClearScript(const ClearScriptPlan &plan)
{
    QStringList lines{QStringLiteral("#!/bin/sh")};
    if (plan.clearFlash) {
        // find does not follow symbolic links, so a link planted in a Flash folder cannot
        // lead the deletion elsewhere.
        for (const QString &folder : flashSharedObjectFolders(plan.flashRoot)) {
            const QString quoted = shellQuoted(folder);
            lines << QStringLiteral("[ ! -d %1 ] || find %1 -type f -name '*.sol' -exec rm -f -- {} +")
                         .arg(quoted);
        }
    }
    lines << QStringLiteral("rm -f -- ") + shellQuoted(plan.script);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
