// jovlogin: the launcher's program entry. It reads no command line: everything it needs is
// built in or derived from the system.
#include "builtinconfig.h"
#include "launcherapplication.h"
#include "launchershell.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the browser needs it first
    LauncherApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/appicon.png")));
    return runLauncher(gConfiguredUpdateMode);
}
