// The embedded browser against a loopback fixture server, in a real engine.
#include "eventrecorder.h"
#include "loopbackserver.h"
#include "launcherapplication.h"
#include "webbrowserwithui.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <stdexcept>

using namespace hostui;

namespace {

// Upper bound for each QTRY wait. A passing wait returns as soon as its condition holds, so the
// large value only costs time on failure.
constexpr int kWaitMs = 30000;

// Counts the engine's context-menu requests, so a test knows one has been decided.
class CountingBrowser : public TWebBrowserWithUI
{
public:
    // Counted before the base class decides, so it rises on every right-click, whether or not a
    // menu then appears.
    int menuRequests = 0;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        ++menuRequests;
        TWebBrowserWithUI::contextMenuEvent(event);
    }
};

// Only a QMessageBox that is actually shown counts; hidden ones left over from earlier do not.
bool visibleMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(widget) && widget->isVisible())
            return true;
    return false;
}

} // namespace

// One fixture server serves every test. Each test gets a fresh shown CountingBrowser with its own
// EventRecorder, so UI settings and recorded lines never carry over from an earlier test.
class TestWebBrowserWithUI : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hostInfoFlags_data();
    void hostInfoFlags();
    void hostInfoLeavesOtherFieldsAndRefusesNull();
    void contextMenuAnswer();
    void nullOutputs();
    void scrollBarsFollowSettingsOnEveryNavigation();

    void eventOrder_data();
    void eventOrder();
    void refreshRepeatsAFailedLoad();
    void frameDocumentComplete();
    void cancelTopLevel_data();
    void cancelTopLevel();
    void cancelFrame();
    void newWindowOpensNothing();
    void statusTextOnHover();

    void documentOuterHtml();
    void silentPageShowsNoDialog();
    void contextMenuFollowsSettingAtOnce();
    void sharedProfileCarriesCookies();
    void failingHandlerDoesNotStopTheBrowser();

private:
    QString url(const QString &path) const { return FServer->url(path); }
    void loadAndWait(const QString &path);
    QPoint elementCentre(const QString &id);
    void waitForPageInput(QWidget *input);

    LoopbackServer *FServer = nullptr;
    CountingBrowser *FBrowser = nullptr;
    EventRecorder *FEvents = nullptr;
};

void TestWebBrowserWithUI::initTestCase()
{
    FServer = new LoopbackServer(QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/browser"), this);
}

// The recorder exists before any navigation, so the first load of a test is logged in full.
void TestWebBrowserWithUI::init()
{
    FBrowser = new CountingBrowser;
    FBrowser->resize(640, 480);
    FBrowser->show();
    FEvents = new EventRecorder(FBrowser);
}

// FEvents is not reset here; init replaces it along with the browser.
void TestWebBrowserWithUI::cleanup()
{
    delete FBrowser;
    FBrowser = nullptr;
}

void TestWebBrowserWithUI::loadAndWait(const QString &path)
{
    FBrowser->Navigate(url(path));
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains("DocumentComplete top " + url(path)), kWaitMs);
    FEvents->lines.clear();
}

// The page script returns [x, y] of the element's centre in viewport pixels. An empty result falls
// through value() to (0, 0).
QPoint TestWebBrowserWithUI::elementCentre(const QString &id)
{
    const QVariantList box = FBrowser->evaluate(
        QStringLiteral("(function () { var r = document.getElementById('%1').getBoundingClientRect();"
                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()").arg(id)).toList();
    return QPoint(box.value(0).toInt(), box.value(1).toInt());
}

// Rows pair the four switches with the flags GetHostInfo must report. The constructed state gives
// 0 and "all off" gives 0x0C. Flat scroll bars add 0x80, so "flat, rest off" is 0x0C | 0x80 =
// 0x8C. "all on" equals "flat, rest as constructed" because the other three switches start on.
void TestWebBrowserWithUI::hostInfoFlags_data()
{
    QTest::addColumn<bool>("scrollBars");
    QTest::addColumn<bool>("flatScrollBars");
    QTest::addColumn<bool>("contextMenu");
    QTest::addColumn<bool>("border3D");
    QTest::addColumn<uint>("flags");
    QTest::newRow("as constructed") << true << false << true << true << 0x00u;
    QTest::newRow("all off") << false << false << false << false << 0x0Cu;
    QTest::newRow("flat, rest as constructed") << true << true << true << true << 0x80u;
    QTest::newRow("all on") << true << true << true << true << 0x80u;
    QTest::newRow("flat, rest off") << false << true << false << false << 0x8Cu;
}

void TestWebBrowserWithUI::hostInfoFlags()
{
    QFETCH(bool, scrollBars);
    QFETCH(bool, flatScrollBars);
    QFETCH(bool, contextMenu);
    QFETCH(bool, border3D);
    QFETCH(uint, flags);
    TEnhancedWebBrowserUI *ui = FBrowser->UISettings();
    ui->setEnableScrollBars(scrollBars);
    ui->setEnableFlatScrollBars(flatScrollBars);
    ui->setEnableContextMenu(contextMenu);
    ui->setEnable3DBorder(border3D);

    // Both fields are pre-filled with junk, so the checks prove GetHostInfo overwrites them rather
    // than merging into them.
    DOCHOSTUIINFO info{};
    info.cbSize = 999;
    info.dwFlags = 0xFFFFFFFFu;
    QCOMPARE(FBrowser->GetHostInfo(&info), S_OK);
    QCOMPARE(info.dwFlags, flags);
    // The size comes back as 20 whatever the caller put in; here it was 999.
    QCOMPARE(info.cbSize, 20u);
}

void TestWebBrowserWithUI::hostInfoLeavesOtherFieldsAndRefusesNull()
{
    // A caller's larger structure: only the size and the flags are written.
    struct
    {
        DOCHOSTUIINFO info;
        quint32 tail;
    } bigger;
    wchar_t css[] = L"css";
    // cbSize 64 claims a larger structure. The double-click value 7, the CSS pointer and the tail
    // beyond the reported 20 bytes must all survive.
    bigger.info = {64, 0, 7, css, nullptr};
    bigger.tail = 0xABCDu;
    FBrowser->UISettings()->switchAllOff();
    QCOMPARE(FBrowser->GetHostInfo(&bigger.info), S_OK);
    QCOMPARE(bigger.info.cbSize, 20u);
    // switchAllOff yields the same 0x0C as the "all off" row.
    QCOMPARE(bigger.info.dwFlags, 0x0Cu);
    QCOMPARE(bigger.info.dwDoubleClick, 7u);
    QCOMPARE(bigger.info.pchHostCss, css);
    QCOMPARE(bigger.tail, 0xABCDu);
    // A null structure is refused with E_POINTER instead of being written to.
    QCOMPARE(FBrowser->GetHostInfo(nullptr), E_POINTER);
}

void TestWebBrowserWithUI::contextMenuAnswer()
{
    // With the menu enabled, as constructed, the answer is S_FALSE; disabled, it becomes S_OK.
    // Null arguments are accepted in both cases.
    QCOMPARE(FBrowser->ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
    FBrowser->UISettings()->setEnableContextMenu(false);
    QCOMPARE(FBrowser->ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK);
}

void TestWebBrowserWithUI::nullOutputs()
{
    QCOMPARE(FBrowser->GetDropTarget(nullptr, nullptr), S_FALSE);
    QCOMPARE(FBrowser->GetExternal(nullptr), S_OK);
    QCOMPARE(FBrowser->FilterDataObject(nullptr, nullptr), S_FALSE);

    // Each out pointer is preset to a non-null address that is never dereferenced. The later
    // checks then prove the methods clear it to null, even when they return S_FALSE.
    int dummy = 0;
    auto *dropTarget = reinterpret_cast<DropTarget *>(&dummy);
    auto *dispatch = reinterpret_cast<Dispatch *>(&dummy);
    auto *dataObject = reinterpret_cast<DataObject *>(&dummy);
    QCOMPARE(FBrowser->GetDropTarget(nullptr, &dropTarget), S_FALSE);
    QCOMPARE(FBrowser->GetExternal(&dispatch), S_OK);
    QCOMPARE(FBrowser->FilterDataObject(nullptr, &dataObject), S_FALSE);
    QVERIFY(!dropTarget);
    QVERIFY(!dispatch);
    QVERIFY(!dataObject);
}

void TestWebBrowserWithUI::scrollBarsFollowSettingsOnEveryNavigation()
{
    // The settings are applied on every navigation, not once. Scroll bars are off at this load,
    // then a page-started navigation must pick up the new value.
    FBrowser->UISettings()->switchAllOff();
    loadAndWait(QStringLiteral("/plain.html"));
    QVERIFY(!FBrowser->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));

    // A navigation the page starts itself picks up the changed setting as well.
    FBrowser->UISettings()->setEnableScrollBars(true);
    FBrowser->evaluate(QStringLiteral("document.getElementById('next').click()"));
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains("DocumentComplete top " + url("/next.html")),
                             kWaitMs);
    QVERIFY(FBrowser->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
}

// Expected sequences per outcome. A failure puts NavigateError, carrying the HTTP status or, for
// the refused port, -102, between DownloadBegin and DownloadComplete. No DocumentComplete follows.
void TestWebBrowserWithUI::eventOrder_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("expected");
    const QString plain = url("/plain.html");
    QTest::newRow("normal load") << plain
        << QStringList{"BeforeNavigate2 top " + plain, "DownloadBegin", "DownloadComplete",
                       "DocumentComplete top " + plain};
    const QString missing = url("/status?code=404");
    QTest::newRow("http 404") << missing
        << QStringList{"BeforeNavigate2 top " + missing, "DownloadBegin",
                       "NavigateError 404 " + missing, "DownloadComplete"};
    // closedPort() gives a port with no listener, so this address is refused at connect time.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackServer::closedPort());
    QTest::newRow("refused connection") << refused
        << QStringList{"BeforeNavigate2 top " + refused, "DownloadBegin",
                       "NavigateError -102 " + refused, "DownloadComplete"};
}

void TestWebBrowserWithUI::eventOrder()
{
    QFETCH(QString, address);
    QFETCH(QStringList, expected);
    // A browser that has never navigated reports ReadyState 0.
    QCOMPARE(FBrowser->ReadyState(), 0);
    FBrowser->Navigate(address);
    // The load may or may not have begun by now, so either busy or still in state 0 is accepted.
    QVERIFY(FBrowser->Busy() || FBrowser->ReadyState() == 0);
    // Waiting for DownloadComplete first gives the whole sequence time to arrive. The error rows
    // have no later event to wait on before comparing the full list.
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains(QStringLiteral("DownloadComplete")), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(FEvents->lines, expected, kWaitMs);
    // A finished load, failed ones included, ends at ReadyState 4 and not busy.
    QCOMPARE(FBrowser->ReadyState(), 4);
    QVERIFY(!FBrowser->Busy());
}

// The login watchdog recovers from errors by refreshing: the failed address is tried again.
void TestWebBrowserWithUI::refreshRepeatsAFailedLoad()
{
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackServer::closedPort());
    FBrowser->Navigate(refused);
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains(QStringLiteral("DownloadComplete")), kWaitMs);
    // Cleared so only the events of the Refresh are compared. They must repeat the refused
    // address, not fall back to an earlier page.
    FEvents->lines.clear();
    FBrowser->Refresh();
    const QStringList again{"BeforeNavigate2 top " + refused, "DownloadBegin",
                            "NavigateError -102 " + refused, "DownloadComplete"};
    QTRY_COMPARE_WITH_TIMEOUT(FEvents->lines, again, kWaitMs);
}

void TestWebBrowserWithUI::frameDocumentComplete()
{
    FBrowser->Navigate(url("/frames.html"));
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains("DocumentComplete top " + url("/frames.html")),
                             kWaitMs);
    // The frame may complete after the top page, so it gets its own wait; by then its
    // BeforeNavigate2 must already be logged.
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains("DocumentComplete frame " + url("/inner.html")),
                             kWaitMs);
    QVERIFY(FEvents->lines.contains("BeforeNavigate2 frame " + url("/inner.html")));
}

void TestWebBrowserWithUI::cancelTopLevel_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("expected");
    const QString next = url("/next.html");
    // The redirect row is the only one with more than the refused line. Its first hop was allowed
    // and downloaded, so DownloadBegin and DownloadComplete frame the refused second hop.
    const QStringList refusedOnly{"BeforeNavigate2 top " + next};
    QTest::newRow("Navigate") << "navigate" << refusedOnly;
    QTest::newRow("link click") << "click" << refusedOnly;
    QTest::newRow("script location") << "location" << refusedOnly;
    // The login window stops its browser inside the handler that refuses the boot address.
    QTest::newRow("link click, stopped in handler") << "click+stop" << refusedOnly;
    // The redirect's own load was announced, so it completes: quietly, without an error.
    const QString hop = url("/redirect?to=/next.html");
    QTest::newRow("redirect hop") << "redirect"
        << QStringList{"BeforeNavigate2 top " + hop, "DownloadBegin", "BeforeNavigate2 top " + next,
                       "DownloadComplete"};
}

void TestWebBrowserWithUI::cancelTopLevel()
{
    QFETCH(QString, how);
    QFETCH(QStringList, expected);
    loadAndWait(QStringLiteral("/plain.html"));
    FEvents->cancelUrl = url("/next.html");
    // In "+stop" rows the recorder also stops the browser from inside the refusing handler.
    FEvents->stopWhenCancelling = how.endsWith(QLatin1String("+stop"));
    if (how == QLatin1String("navigate"))
        FBrowser->Navigate(url("/next.html"));
    else if (how.startsWith(QLatin1String("click")))
        FBrowser->evaluate(QStringLiteral("document.getElementById('next').click()"));
    else if (how == QLatin1String("location"))
        FBrowser->evaluate(QStringLiteral("location.href = 'next.html'"));
    else
        FBrowser->Navigate(url("/redirect?to=/next.html"));
    // First the refused attempt must be reported, then the browser must settle. Only then are the
    // still-current page and ReadyState 4 meaningful.
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains("BeforeNavigate2 top " + url("/next.html")),
                             kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!FBrowser->Busy(), kWaitMs);
    QCOMPARE(FBrowser->url().path(), QStringLiteral("/plain.html"));
    QCOMPARE(FBrowser->ReadyState(), 4);

    // A later load of the same address is reported in full; any leftover of the refused
    // one would have arrived before it.
    FEvents->cancelUrl.clear();
    FBrowser->Navigate(url("/next.html"));
    const QString done = "DocumentComplete top " + url("/next.html");
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains(done), kWaitMs);
    // The rows are extended with a full normal load, so any late event from the refused attempt
    // shows up as an extra line and fails the exact comparison.
    expected << "BeforeNavigate2 top " + url("/next.html") << "DownloadBegin" << "DownloadComplete"
             << done;
    QCOMPARE(FEvents->lines, expected);
}

void TestWebBrowserWithUI::cancelFrame()
{
    loadAndWait(QStringLiteral("/frames.html"));
    const QString clickInner = QStringLiteral(
        "document.getElementById('inner').contentDocument.getElementById('innerlink').click()");
    const QString frameDone = "DocumentComplete frame " + url("/next.html");
    FEvents->cancelUrl = url("/next.html");
    FBrowser->evaluate(clickInner);
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains("BeforeNavigate2 frame " + url("/next.html")),
                             kWaitMs);
    // A refused frame navigation leaves the frame on its original document.
    QCOMPARE(FBrowser->evaluate(QStringLiteral(
                 "document.getElementById('inner').contentWindow.location.pathname")).toString(),
             QStringLiteral("/inner.html"));

    // Allowed the second time: exactly one frame load shows up, so the first stayed refused.
    FEvents->cancelUrl.clear();
    FBrowser->evaluate(clickInner);
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains(frameDone), kWaitMs);
    // A count of 1 means the refused first click produced no frame completion of its own.
    QCOMPARE(FEvents->lines.count(frameDone), 1);
    // Neither frame click may start a top-level download.
    QVERIFY(!FEvents->lines.contains(QStringLiteral("DownloadBegin")));
    QCOMPARE(FBrowser->url().path(), QStringLiteral("/frames.html"));
}

void TestWebBrowserWithUI::newWindowOpensNothing()
{
    loadAndWait(QStringLiteral("/plain.html"));
    const int windowsBefore = QApplication::topLevelWidgets().size();
    FBrowser->evaluate(QStringLiteral("document.getElementById('blank').click()"));
    QTRY_VERIFY_WITH_TIMEOUT(FEvents->lines.contains(QStringLiteral("NewWindow2")), kWaitMs);
    // The _blank link is reported through NewWindow2, but no top-level widget is added and the
    // page stays.
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    QCOMPARE(FBrowser->url().path(), QStringLiteral("/plain.html"));
}

void TestWebBrowserWithUI::statusTextOnHover()
{
    loadAndWait(QStringLiteral("/plain.html"));
    const QPoint centre = elementCentre(QStringLiteral("next"));
    // A freshly loaded page may drop its first input events: keep hovering until it answers.
    int step = 0;
    // The x offset alternates 0, 1, 0, 1 via step++ % 2, so every retry is a real movement; moving
    // to the same spot again might raise no new hover.
    QTRY_VERIFY_WITH_TIMEOUT((QTest::mouseMove(FBrowser->inputWidget(), centre + QPoint(step++ % 2, 0)),
                              FEvents->lines.contains("StatusTextChange " + url("/next.html"))),
                             kWaitMs);
}

void TestWebBrowserWithUI::documentOuterHtml()
{
    // Before any load the source is empty and evaluate gives an invalid QVariant rather than
    // running the script.
    QVERIFY(FBrowser->documentOuterHtml().isEmpty());
    QVERIFY(!FBrowser->evaluate(QStringLiteral("1 + 1")).isValid());
    loadAndWait(QStringLiteral("/plain.html"));
    const QString html = FBrowser->documentOuterHtml();
    QVERIFY2(html.startsWith(QLatin1String("<html>")) && html.endsWith(QLatin1String("</html>")),
             qPrintable(html));
    // Exact attribute quoting is checked, so the source must be the serialised document, not a
    // rewritten one.
    QVERIFY(html.contains(QLatin1String("<p id=\"text\">plain page</p>")));
    QCOMPARE(FBrowser->evaluate(QStringLiteral("1 + 1")).toInt(), 2);
}

void TestWebBrowserWithUI::silentPageShowsNoDialog()
{
    loadAndWait(QStringLiteral("/plain.html"));
    FBrowser->setSilent(true);
    QVERIFY(FBrowser->Silent());
    // A dialog would hold the script until the read gives up, and the answer would be empty.
    const QVariant answers = FBrowser->evaluate(
        QStringLiteral("alert('a'); String(confirm('c')) + ',' + String(prompt('p', 'd'))"));
    // Silent answers: alert returns, confirm gives true, and prompt gives null despite its default
    // "d", joined as "true,null".
    QCOMPARE(answers.toString(), QStringLiteral("true,null"));
    QVERIFY(!visibleMessageBox());
}

// A freshly shown page drops its first clicks; click until it sees one.
void TestWebBrowserWithUI::waitForPageInput(QWidget *input)
{
    // Each retry clicks at (50, 50) and reads seen.leftDown from the page; the first count above
    // zero ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(
        (QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50)),
         FBrowser->evaluate(QStringLiteral("seen.leftDown")).toInt() > 0),
        kWaitMs);
}

void TestWebBrowserWithUI::contextMenuFollowsSettingAtOnce()
{
    loadAndWait(QStringLiteral("/clicks.html"));
    QWidget *input = FBrowser->inputWidget();
    QVERIFY(input);
    // Disabled before the click, so the first right-click on this page already meets the new
    // setting.
    FBrowser->UISettings()->setEnableContextMenu(false);
    waitForPageInput(input);
    QTest::mouseClick(input, Qt::RightButton, {}, QPoint(100, 100));
    // A count of 1 proves the click was handled, so the missing popup shows it was suppressed
    // rather than not yet decided.
    QTRY_COMPARE_WITH_TIMEOUT(FBrowser->menuRequests, 1, kWaitMs);
    QVERIFY(!QApplication::activePopupWidget());

    // Switched back on, the very next right-click on the same page gets the menu.
    FBrowser->UISettings()->setEnableContextMenu(true);
    QTest::mouseClick(input, Qt::RightButton, {}, QPoint(100, 100));
    QTRY_COMPARE_WITH_TIMEOUT(FBrowser->menuRequests, 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), kWaitMs);
    // Closed so no popup stays open once the test ends.
    QApplication::activePopupWidget()->close();
}

void TestWebBrowserWithUI::sharedProfileCarriesCookies()
{
    QWebEngineProfile *profile = TWebBrowserWithUI::sharedProfile();
    // The profile must be persistent, so the cookie from /setcookie (Max-Age 3600, Path=/) is kept
    // and sent again.
    QVERIFY(!profile->isOffTheRecord());
    QCOMPARE(FBrowser->page()->profile(), profile);
    loadAndWait(QStringLiteral("/setcookie"));

    TWebBrowserWithUI second;
    QCOMPARE(second.page()->profile(), profile);
    // The query makes this target unique among the server's records, so lastHeaders reads the
    // second browser's own request.
    const QString target = QStringLiteral("/next.html?second");
    second.Navigate(url(target));
    QTRY_VERIFY_WITH_TIMEOUT(FServer->requests().contains(target), kWaitMs);
    // On failure the lower-cased head is printed to show which cookies were sent.
    QVERIFY2(FServer->lastHeaders(target).contains("fixture_cookie=kept"),
             FServer->lastHeaders(target).constData());
}

void TestWebBrowserWithUI::failingHandlerDoesNotStopTheBrowser()
{
    QStringList errors;
    // Any exception that reaches the handler is rethrown here to read its message. The test
    // expects the load to complete anyway, with exactly one message recorded.
    LauncherApplication::setExceptionHandler([&errors](QObject *, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            errors << QString::fromUtf8(e.what());
        }
    });
    connect(FBrowser, &TWebBrowserWithUI::BeforeNavigate2, this,
            [](const QString &, bool, bool *) { throw std::runtime_error("handler failed"); });
    loadAndWait(QStringLiteral("/plain.html"));
    // Reset before comparing, so the callback, which refers to the local errors list, stays
    // installed only while that list exists.
    LauncherApplication::setExceptionHandler({});
    QCOMPARE(errors, QStringList{QStringLiteral("handler failed")});
}

int main(int argc, char **argv)
{
    // Keeps the persistent profile out of the real user's data folder.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestWebBrowserWithUI test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webbrowserwithui.moc"
