/*
 * Works out where the launcher keeps its temporary files and how they are named, and reports the
 * running executable's path, folder and name. On non-Windows systems the temporary folder is a
 * per-user subfolder of the cache location, and it is checked before use.
 */
#include "processpaths.h"

#include "launchererror.h"
#include "tickcount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// The shared system temporary directory would let another user plant the state file or a
// "download" that the update script copies over the executable, so state lives in a
// directory only this user can write.
QString privateDirectory(const QString &base)
{
    const QString dir = base + QStringLiteral("/jovlogin");
    const QByteArray native = QFile::encodeName(dir);
    QDir().mkpath(base);
    // EEXIST is accepted so that later runs reuse the folder; the checks below then vet whatever
    // is already there.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw LauncherError(QStringLiteral("Cannot create the temporary directory %1: %2")
                                .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    // lstat does not follow links, so a symlink planted at this name fails the directory test.
    if (::lstat(native.constData(), &st) != 0)
        throw LauncherError(QStringLiteral("Cannot examine the temporary directory %1: %2")
                                .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        throw LauncherError(QStringLiteral("The temporary directory %1 is not a directory").arg(dir));
    if (st.st_uid != ::geteuid())
        throw LauncherError(
            QStringLiteral("The temporary directory %1 belongs to another user").arg(dir));
    // The mode bits are checked, not set, so a folder that others can write to is refused rather
    // than repaired.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw LauncherError(
            QStringLiteral("The temporary directory %1 can be written by other users").arg(dir));
    return dir + QLatin1Char('/');
}
#endif

} // namespace

QString userTempDir()
{
#ifdef Q_OS_WIN
    // Windows uses the shared temporary folder as it is, with native separators.
    return QDir::toNativeSeparators(QDir::tempPath()) + QDir::separator();
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no cache location the result is empty and no folder is created.
    if (base.isEmpty())
        return QString();
    return privateDirectory(base);
#endif
}

QString makeTempName(const QString &dir, bool withProcessId, const QString &suffix)
{
    QString name = dir + QStringLiteral("aa_");
    if (withProcessId)
        name += QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_');
    // E.g. dir "/c/", pid 42, tick 900, random 7 and suffix ".tmp" give "/c/aa_42_900_7.tmp".
    name += QString::number(tickCount()) + QLatin1Char('_') + QString::number(randomNumber());
    return name + suffix;
}

QString executablePath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

QString executableDir()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

QString executableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}
