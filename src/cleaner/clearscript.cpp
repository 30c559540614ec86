#include "clearscript.h"

#include "scriptquoting.h"

#include <QStringList>

namespace {

QString batchQuoted(const QString &value)
{
    return QLatin1Char('"') + batLiteral(value) + QLatin1Char('"');
}

// Folders below the Flash Player's data folder where it keeps local shared objects.
QStringList flashSharedObjectFolders(const QString &flashRoot)
{
    return {flashRoot + QStringLiteral("/#SharedObjects"),
            flashRoot + QStringLiteral("/macromedia.com/support/flashplayer/sys")};
}

} // namespace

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
            const QString quoted = shQuote(folder);
            lines << QStringLiteral("[ ! -d %1 ] || find %1 -type f -name '*.sol' -exec rm -f -- {} +")
                         .arg(quoted);
        }
    }
    lines << QStringLiteral("rm -f -- ") + shQuote(plan.script);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
