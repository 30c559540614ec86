// A launcher without windows: the start and shutdown steps around one update run. Two
// builds of it differ only in PROBE_BUILD, so their digests differ.
#include "processpaths.h"
#include "updateself.h"
#include "updatesettings.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    gTempDir = userTempDir();
    gLogFile = gTempDir + gLogFileName;
    gParamFile = gTempDir + gParamFileName;
    TThreadUpdateSelf::initloaclparam();
    gTmpFile = makeTempName(gTempDir, true, QStringLiteral(".oxbow.tmp"));
    // The test names its server and the key its builds are signed with.
    gVerUrl = qEnvironmentVariable("PROBE_VERSION_URL");
    if (qEnvironmentVariableIsSet("PROBE_PUBLIC_KEY"))
        gUpdateSettings.publicKey = qEnvironmentVariable("PROBE_PUBLIC_KEY");
    TThreadUpdateSelf::writeLog(gLogFile, QStringLiteral("probe " PROBE_BUILD " started"));

    gUpdateThread = new TThreadUpdateSelf(gVerUrl, gTmpFile, gConfiguredUpdateMode);
    gUpdateThread->start();
    gUpdateThread->wait();
    delete gUpdateThread;
    gUpdateThread = nullptr;
    TThreadUpdateSelf::doCopyOnExit();
    return 0;
}
