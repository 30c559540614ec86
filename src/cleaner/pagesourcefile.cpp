/*
 * Writes `markup` as UTF-8 through QSaveFile, which replaces the target only on commit; a failed
 * open, short write or commit throws LauncherError with the file's error text.
 */
#include "pagesourcefile.h"

#include "launchererror.h"

#include <QSaveFile>

void savePageSource(const QString &path, const QString &markup)
{
    const QByteArray bytes = markup.toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw LauncherError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}
