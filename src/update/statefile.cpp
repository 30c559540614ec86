/*
 * Loads the setup section of the state file into the update globals at start, after reseeding the
 * random generator. A non-empty stored version or digest replaces the built-in or computed one.
 * Later checks therefore start from the last recorded build.
 */
#include "inifile.h"
#include "processpaths.h"
#include "tickcount.h"
#include "updateself.h"

#include <exception>

void TThreadUpdateSelf::initloaclparam()
{
    seedRandomFromClock();
    // A load error is kept here and rethrown only after the banner lines are written, so the log
    // still shows that the run started and which values are in force.
    std::exception_ptr failure;
    try {
        const IniFile ini(gParamFile);
        const QString setup = QStringLiteral("setup");
        gForceCopy = ini.readInteger(setup, QStringLiteral("forcecopy"), 0);
        gLastVer = ini.readString(setup, QStringLiteral("lastver"), QString());
        if (!gLastVer.isEmpty())
            gVersion = gLastVer;
        gLastMd5 = ini.readString(setup, QStringLiteral("lastmd5"), QString());
        if (!gLastMd5.isEmpty())
            gSelfMd5 = gLastMd5;
        gLastSrcPath = ini.readString(setup, QStringLiteral("lastsrcpath"), QString());
        gLastUpdateTmp = ini.readString(setup, QStringLiteral("lastupdatetmp"), QString());
    } catch (...) {
        failure = std::current_exception();
    }
    // Every run's part of the log starts with these two lines, also after a failed load.
    writeLog(gLogFile, QString(54, QLatin1Char('=')));
    // Holds forcecopy followed by six values joined by colons. An empty value shows as two
    // adjacent colons, which keeps each value's position readable.
    writeLog(gLogFile, QStringLiteral("initloaclparam(%1):").arg(gForceCopy) +
                           QStringList{gLastVer, gVersion, gLastMd5, gSelfMd5, gLastUpdateTmp,
                                       gLastSrcPath}
                               .join(QLatin1Char(':')));
    if (failure)
        std::rethrow_exception(failure);
}
