#include "detachedscript.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

void startScriptDetached(const QString &script, const QString &workDir)
{
    // Everything the child needs is prepared before fork: after it only async-signal-safe
    // calls are allowed in a threaded process.
    const QByteArray scriptPath = QFile::encodeName(script);
    const QByteArray dir = QFile::encodeName(workDir);
    const pid_t child = fork();
    if (child != 0)
        return;
    setsid();
    if (chdir(dir.constData()) != 0)
        _exit(127);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull < 0)
        _exit(127);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    closefrom(STDERR_FILENO + 1);
    execl("/bin/sh", "sh", scriptPath.constData(), static_cast<char *>(nullptr));
    _exit(127);
}
