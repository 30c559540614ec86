#include "syncjavascript.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

QVariant runJavaScriptAndWait(QWebEnginePage *page, const QString &script, quint32 worldId,
                              int boundMs)
{
    // The answer may come after we gave up: it then lands in state nobody reads any more.
    struct Answer
    {
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    page->runJavaScript(script, worldId, [answer](const QVariant &value) {
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    // The player's clicks wait until the answer is in, so no handler runs inside another.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer->value;
}
