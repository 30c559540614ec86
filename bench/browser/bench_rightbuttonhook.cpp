// Cost of the right-button hook, which sees every event of the application: a key event
// (the common case, dismissed by type) and a right press aimed 20 widgets deep inside a
// launcher browser (the walk up to the browser). Usage: bench_rightbuttonhook [events]
#include "rightbuttonhook.h"
#include "webbrowserwithui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdio>
#include <cstdlib>

namespace {

// The hook's filter is protected; the benchmark calls it the way the application does.
class OpenHook : public RightButtonHook
{
public:
    using RightButtonHook::eventFilter;
};

double nanosecondsPerEvent(OpenHook &hook, QObject *target, QEvent *event, long count)
{
    QElapsedTimer timer;
    timer.start();
    long eaten = 0;
    for (long i = 0; i < count; ++i)
        eaten += hook.eventFilter(target, event) ? 1 : 0;
    const double ns = static_cast<double>(timer.nsecsElapsed()) / static_cast<double>(count);
    std::printf("  (eaten %ld of %ld)\n", eaten, count);
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long count = argc > 1 ? std::atol(argv[1]) : 5000000;

    QWidget window;
    auto *browser = new TWebBrowserWithUI(&window);
    QWidget *deepest = browser;
    for (int depth = 0; depth < 20; ++depth)
        deepest = new QWidget(deepest);
    window.show();

    OpenHook hook;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    std::printf("key event:           %.1f ns per event\n",
                nanosecondsPerEvent(hook, deepest, &key, count));
    std::printf("right press, 20 deep: %.1f ns per event\n",
                nanosecondsPerEvent(hook, deepest, &press, count));
    return 0;
}
