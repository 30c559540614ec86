/*
 * Writes the clearing script: the batch text on Windows, the sh text elsewhere. The text is
 * encoded in the system code page and committed through QSaveFile, so the file is replaced whole
 * or not at all.
 */
#include "clearscriptrun.h"

#include "launchererror.h"

#include <QSaveFile>
#include <QStringEncoder>

namespace {

QString clearScriptText(const ClearScriptPlan &plan)
{
#ifdef Q_OS_WIN
    return batchClearScript(plan);
#else
    return shellClearScript(plan);
#endif
}

} // namespace

void writeClearScript(const ClearScriptPlan &plan)
{
    QStringEncoder encode(QStringConverter::System);
    const QByteArray bytes = encode(clearScriptText(plan));
    QSaveFile file(plan.script);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw LauncherError(QStringLiteral("Cannot create file \"%1\". %2").arg(plan.script, file.errorString()));
}
