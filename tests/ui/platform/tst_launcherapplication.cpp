// Errors escaping event handlers: handed to the installed handler, and the launcher runs on.
#include "launcherapplication.h"

#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

namespace {

// A widget whose press handler fails.
class FailingWidget : public QWidget
{
protected:
    // Throws out of a virtual event handler, so the exception unwinds through Qt's event delivery
    // into LauncherApplication.
    void mousePressEvent(QMouseEvent *) override { throw std::runtime_error("press failed"); }
};

// Turns a captured exception into text by rethrowing it. A std::exception gives its what(), and
// anything else, such as the int one row throws, gives a fixed marker.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("(not a standard exception)");
    }
}

} // namespace

class TestLauncherApplication : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void errorInHandlerIsDiscarded_data();
    void errorInHandlerIsDiscarded();
    void failingHandlerIsContained();
    void shieldedCallReportsAndReturns();

private:
    // The description of each exception the handler received, in order of arrival.
    QStringList FSeen;
    // The sender passed with each exception, in the same order as FSeen.
    QObjectList FSenders;
};

void TestLauncherApplication::init()
{
    FSeen.clear();
    FSenders.clear();
    // The handler is static, so it is installed afresh for each test with empty lists and cleared
    // again in cleanup.
    LauncherApplication::setExceptionHandler([this](QObject *sender, std::exception_ptr error) {
        FSenders << sender;
        FSeen << describe(error);
    });
}

void TestLauncherApplication::cleanup()
{
    // An empty function removes the handler, so a test that replaces it leaves nothing behind for
    // the next test.
    LauncherApplication::setExceptionHandler({});
}

void TestLauncherApplication::errorInHandlerIsDiscarded_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::newRow("timer slot") << "timer" << "slot failed";
    QTest::newRow("widget event") << "widget" << "press failed";
    QTest::newRow("not a standard exception") << "int" << "(not a standard exception)";
}

void TestLauncherApplication::errorInHandlerIsDiscarded()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    FailingWidget widget;
    if (source == QLatin1String("widget")) {
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The click delivers a press to the widget, and its handler throws.
        QTest::mouseClick(&widget, Qt::LeftButton);
    } else {
        // A 0 ms single shot runs the lambda from the event loop, so the throw happens during
        // event processing and not inside this test function.
        QTimer::singleShot(0, this, [source] {
            if (source == QLatin1String("int"))
                throw 7;
            throw std::runtime_error("slot failed");
        });
    }
    // Requires exactly one report with the expected text. A second report would lengthen the list
    // and fail the comparison.
    QTRY_COMPARE(FSeen, QStringList{message});

    // The loop goes on: a later event is still delivered.
    bool later = false;
    QTimer::singleShot(0, this, [&later] { later = true; });
    QTRY_VERIFY(later);
}

void TestLauncherApplication::failingHandlerIsContained()
{
    // The handler throws too. The test passes only if that second exception is also contained and
    // the later timer still fires.
    LauncherApplication::setExceptionHandler([](QObject *, std::exception_ptr) {
        throw std::logic_error("handler failed");
    });
    QTimer::singleShot(0, this, [] { throw std::runtime_error("slot failed"); });
    bool later = false;
    // Both single shots are queued at 0 ms. The second one firing shows the loop survived the
    // first.
    QTimer::singleShot(0, this, [&later] { later = true; });
    QTRY_VERIFY(later);
}

void TestLauncherApplication::shieldedCallReportsAndReturns()
{
    // The report arrives before callShielded returns, which is why FSeen is compared here without
    // waiting.
    callShielded(this, [] { throw std::runtime_error("engine callback failed"); });
    QCOMPARE(FSeen, QStringList{QStringLiteral("engine callback failed")});
    // The object given to callShielded is the one passed on to the handler as sender.
    QCOMPARE(FSenders, QObjectList{this});
}

int main(int argc, char **argv)
{
    // QTEST_MAIN would create a plain QApplication. A custom main is needed so that events are
    // delivered by LauncherApplication.
    LauncherApplication app(argc, argv);
    TestLauncherApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcherapplication.moc"
