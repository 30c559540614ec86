// The right-button hook with real X clicks (xdotool) on a page in the real engine.
#include "loopbackserver.h"
#include "rightbuttonhook.h"
#include "webbrowserwithui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int kWaitMs = 30000;

// A plain widget beside the browser, standing for the skin and the buttons.
class PlainWidget : public QWidget
{
public:
    int rightPresses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton)
            ++rightPresses;
    }
};

void click(QWidget *widget, const QPoint &pos, int xButton)
{
    const QPoint global = widget->mapToGlobal(pos);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(global.x()),
                                QString::number(global.y()), QStringLiteral("click"),
                                QString::number(xButton)}),
             0);
}

} // namespace

class TestRightButtonHook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void isInLauncherBrowser();
    void rightClickNeverReachesThePage();
    void rightClickBesideTheBrowserArrives();

private:
    int seen(const QString &count) { return FBrowser->evaluate("seen." + count).toInt(); }

    LoopbackServer *FServer = nullptr;
    QWidget FWindow;
    TWebBrowserWithUI *FBrowser = nullptr;
    PlainWidget *FPlain = nullptr;
    RightButtonHook FHook;
};

void TestRightButtonHook::initTestCase()
{
    FServer = new LoopbackServer(QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/browser"), this);
    auto *layout = new QHBoxLayout(&FWindow);
    FBrowser = new TWebBrowserWithUI;
    FPlain = new PlainWidget;
    FPlain->setMinimumWidth(150);
    layout->addWidget(FBrowser, 1);
    layout->addWidget(FPlain);
    FWindow.setGeometry(0, 0, 800, 500);
    FWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&FWindow));

    bool loaded = false;
    connect(FBrowser, &TWebBrowserWithUI::DocumentComplete, this,
            [&loaded](bool isTopLevel, const QString &) { loaded = loaded || isTopLevel; });
    FBrowser->Navigate(FServer->url(QStringLiteral("/clicks.html")));
    QTRY_VERIFY_WITH_TIMEOUT(loaded, kWaitMs);
    QVERIFY(FBrowser->UISettings()->EnableContextMenu()); // only the hook stands in the way

    // A freshly shown page drops its first clicks; click until it sees one.
    QTRY_VERIFY_WITH_TIMEOUT((click(FBrowser, QPoint(50, 50), 1), seen("leftDown") > 0), kWaitMs);
    qApp->installEventFilter(&FHook);
}

void TestRightButtonHook::isInLauncherBrowser()
{
    QVERIFY(!RightButtonHook::IsInLauncherBrowser(nullptr));
    QVERIFY(RightButtonHook::IsInLauncherBrowser(FBrowser));
    QVERIFY(RightButtonHook::IsInLauncherBrowser(FBrowser->inputWidget()));
    QVERIFY(!RightButtonHook::IsInLauncherBrowser(FPlain));
    QVERIFY(!RightButtonHook::IsInLauncherBrowser(&FWindow));

    TWebBrowserWithUI hiddenWindowBrowser;
    QVERIFY(!RightButtonHook::IsInLauncherBrowser(&hiddenWindowBrowser));
}

void TestRightButtonHook::rightClickNeverReachesThePage()
{
    click(FBrowser, QPoint(100, 100), 3);
    // The left click after it is the barrier: once the page has it, the right one is past. A
    // busy machine may drop a click, so it is repeated until the page answers.
    QTRY_COMPARE_WITH_TIMEOUT((click(FBrowser, QPoint(120, 100), 1),
                               FBrowser->evaluate(QStringLiteral("seen.lastLeft")).toString()),
                              QStringLiteral("120,100"), kWaitMs);
    QCOMPARE(seen(QStringLiteral("rightDown")), 0);
    QCOMPARE(seen(QStringLiteral("rightUp")), 0);
    QCOMPARE(seen(QStringLiteral("contextMenu")), 0);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestRightButtonHook::rightClickBesideTheBrowserArrives()
{
    click(FPlain, QPoint(20, 20), 3);
    QTRY_COMPARE_WITH_TIMEOUT(FPlain->rightPresses, 1, kWaitMs);
}

int main(int argc, char **argv)
{
    // Keeps the persistent profile out of the real user's data folder.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestRightButtonHook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rightbuttonhook.moc"
