// The cache cleaner with the real login and game windows: the confirmation words and the
// clearing button.
#include "clearcachefrm.h"

#include "jovgamefrm.h"
#include "jovloginfrm.h"
#include "processpaths.h"
#include "webbrowserwithui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Distinct texts for each window's page, so a saved source file can be traced to the window it
// came from.
const QString loginMarker = QStringLiteral("login page for the cleaner");
const QString gameMarker = QStringLiteral("game page for the cleaner");

// data: URLs need no server; the marker is inserted as is into the page.
QString pageUrl(const QString &marker)
{
    return QStringLiteral("data:text/html;charset=utf-8,<html><body><p>%1</p></body></html>").arg(marker);
}

// Parent folders are created first. QVERIFY returns only from this helper, so a failed open skips
// the write while the caller continues.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// True while any clearing script matching the pattern is still in the user's temporary folder.
bool clearScriptsLeft()
{
    return !QDir(userTempDir()).entryList({QStringLiteral("*_oxbow_clear_cache.sh")}, QDir::Files).isEmpty();
}

} // namespace

class TestClearCache : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void words_data();
    void words();
    void showingResetsTheBox();
    void clearButton_data();
    void clearButton();

private:
    // "none", "login" or "game": which window is the launcher's current one.
    void showScenario(const QString &scenario);
    void typeText(const QString &text);

    // Made current in initTestCase, so the relative save files land inside it.
    QTemporaryDir work;
};

void TestClearCache::initTestCase()
{
    QVERIFY(work.isValid());
    QVERIFY(QDir::setCurrent(work.path()));
    // Set before the forms exist, so anything they write to the log or parameter file stays inside
    // work.
    gTempDir = userTempDir();
    gLogFile = work.filePath(QStringLiteral("log.txt"));
    gParamFile = work.filePath(QStringLiteral("param.ini"));

    gShownOnce = true;        // no update check, no platform page
    gGameWindowPlaced = true; // the game page comes from the test
    jovloginfrm = new Tjovloginfrm;
    jovgamefrm = new Tjovgamefrm;
    clearfrm = new Tclearfrm;

    jovloginfrm->show();
    jovgamefrm->show();
    jovloginfrm->wbrwsrwth1->Navigate(pageUrl(loginMarker));
    jovgamefrm->NavigateGame(pageUrl(gameMarker));
    // Polling each page source for its marker proves both browsers finished loading before any
    // test runs.
    QTRY_VERIFY_WITH_TIMEOUT(jovloginfrm->GetPageSource(jovloginfrm->wbrwsrwth1).contains(loginMarker), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(jovloginfrm->GetPageSource(jovgamefrm->wbrwsrwth_game).contains(gameMarker), 60000);
}

// The forms are deleted in reverse order of creation, and the globals are nulled so nothing keeps
// a dangling pointer.
void TestClearCache::cleanupTestCase()
{
    delete clearfrm;
    delete jovgamefrm;
    delete jovloginfrm;
    clearfrm = nullptr;
    jovgamefrm = nullptr;
    jovloginfrm = nullptr;
}

void TestClearCache::init()
{
    // A hide/show cycle resets the confirmation box, as showingResetsTheBox checks.
    clearfrm->hide();
    clearfrm->show();
    // Removed so each row sees only the file its own typing produced.
    QFile::remove(QStringLiteral("gamesrcsave.html"));
    QFile::remove(QStringLiteral("loginsrcsave.html"));
}

void TestClearCache::showScenario(const QString &scenario)
{
    jovloginfrm->setVisible(scenario == QLatin1String("login"));
    jovgamefrm->setVisible(scenario == QLatin1String("game"));
    // Kept in step with the visible window, so "game" means both the shown window and the flag.
    gInGame = scenario == QLatin1String("game");
}

void TestClearCache::typeText(const QString &text)
{
    // Characters go in one at a time, as typing would. The box can therefore react as soon as a
    // word is complete, e.g. at the third letter of "src".
    for (const QChar c : text)
        clearfrm->edtYes->insert(QString(c));
}

// "yes" folds case only for a-z: fullwidth letters don't count, and extra letters after it still
// enable the button. A command that acts empties the box. "size" with no game window does nothing
// and stays as typed.
void TestClearCache::words_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("savedFile");
    QTest::addColumn<QRect>("gameGeometry");

    // The geometry words() sets before typing; "src in the game" checks that saving leaves it
    // unmoved.
    const QRect unmoved(100, 100, 800, 500);
    QTest::newRow("yes") << "none" << QString() << "yes" << true << "yes" << QString() << QRect();
    QTest::newRow("Yes") << "none" << QString() << "Yes" << true << "Yes" << QString() << QRect();
    QTest::newRow("YES and one more letter") << "none" << QString() << "YESs" << true << "YESs" << QString() << QRect();
    QTest::newRow("not yet yes") << "none" << QString() << "YE" << false << "YE" << QString() << QRect();
    QTest::newRow("only a-z fold") << "none" << QString() << QStringLiteral("ｙｅｓ") << false << QStringLiteral("ｙｅｓ")
                                   << QString() << QRect();
    QTest::newRow("src on the login page") << "login" << QString() << "src" << false << "" << "loginsrcsave.html" << QRect();
    QTest::newRow("src in the game") << "game" << QString() << "Src" << false << "" << "gamesrcsave.html" << unmoved;
    QTest::newRow("src with no window") << "none" << QString() << "SRC" << false << "" << QString() << QRect();
    QTest::newRow("size with no game") << "login" << QString() << "size" << false << "size" << QString() << QRect();
    // Saved keys in CRLF INI form; SIZE must apply them exactly.
    QTest::newRow("size from saved keys") << "game" << "[param]\r\ngx=40\r\ngy=30\r\ngw=900\r\ngh=600\r\n" << "SIZE"
                                          << false << "" << QString() << QRect(40, 30, 900, 600);
    // This row only fits a 1920x1080 primary screen, so it is added only there. Horizontally the
    // window is centred: (1920 - 1030) / 2 = 445.
    if (QGuiApplication::primaryScreen()->size() == QSize(1920, 1080))
        QTest::newRow("size defaults on 1920x1080") << "game" << QString() << "SIZE" << false << "" << QString()
                                                    << QRect(445, 122, 1030, 590);
}

void TestClearCache::words()
{
    QFETCH(QString, scenario);
    QFETCH(QString, param);
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    QFETCH(QString, box);
    QFETCH(QString, savedFile);
    QFETCH(QRect, gameGeometry);

    showScenario(scenario);
    // QTRY because the new geometry may not be in place at once.
    if (jovgamefrm->isVisible()) {
        jovgamefrm->setGeometry(100, 100, 800, 500);
        QTRY_COMPARE(jovgamefrm->geometry(), QRect(100, 100, 800, 500));
    }
    QFile::remove(gParamFile); // the resize above saved the keys
    if (!param.isEmpty())
        writeFile(gParamFile, param.toUtf8());

    typeText(typed);

    QCOMPARE(clearfrm->btnclear->isEnabled(), enabled);
    QCOMPARE(clearfrm->edtYes->text(), box);
    // Exactly the expected file exists; with an empty savedFile, neither may.
    for (const QString &file : {QStringLiteral("gamesrcsave.html"), QStringLiteral("loginsrcsave.html")})
        QCOMPARE(QFile::exists(file), file == savedFile);
    if (!savedFile.isEmpty()) {
        QFile saved(savedFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.startsWith("<html")); // UTF-8 without a byte-order mark
        QVERIFY(bytes.contains((savedFile.startsWith(QLatin1String("game")) ? gameMarker : loginMarker).toUtf8()));
    }
    // Rows with an invalid QRect skip the geometry check.
    if (gameGeometry.isValid())
        QTRY_COMPARE(jovgamefrm->geometry(), gameGeometry);
}

void TestClearCache::showingResetsTheBox()
{
    // Defaults before any row touches them: the browser box is off and Flash is on.
    QVERIFY(!clearfrm->chkclearIE->isChecked());
    QVERIFY(clearfrm->chkclearFlash->isChecked());
    typeText(QStringLiteral("YES"));
    QVERIFY(clearfrm->btnclear->isEnabled());

    clearfrm->hide();
    clearfrm->show();

    // After the hide/show cycle the button is disabled again and the box is empty.
    QVERIFY(!clearfrm->btnclear->isEnabled());
    QVERIFY(clearfrm->edtYes->text().isEmpty());
}

// Each checked kind adds one memo line, browser before Flash; none checked adds nothing.
void TestClearCache::clearButton_data()
{
    QTest::addColumn<bool>("browser");
    QTest::addColumn<bool>("flash");
    QTest::addColumn<QStringList>("memoLines");

    QTest::newRow("neither") << false << false << QStringList();
    QTest::newRow("browser") << true << false << QStringList{QStringLiteral("清理浏览器缓存")};
    QTest::newRow("flash") << false << true << QStringList{QStringLiteral("清理flash缓存")};
    QTest::newRow("both") << true << true << QStringList{QStringLiteral("清理浏览器缓存"), QStringLiteral("清理flash缓存")};
}

void TestClearCache::clearButton()
{
    QFETCH(bool, browser);
    QFETCH(bool, flash);
    QFETCH(QStringList, memoLines);

    clearfrm->chkclearIE->setChecked(browser);
    clearfrm->chkclearFlash->setChecked(flash);
    // The memo is not cleared between rows, so its earlier lines are taken first and expected as a
    // prefix.
    const QStringList before = clearfrm->mmoLog->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    typeText(QStringLiteral("yes"));
    QTest::mouseClick(clearfrm->btnclear, Qt::LeftButton);

    QVERIFY(!clearfrm->btnclear->isEnabled());
    QVERIFY(clearfrm->edtYes->text().isEmpty());
    // The memo keeps every earlier run's lines.
    QCOMPARE(clearfrm->mmoLog->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), before + memoLines);
    // Every script, even one with nothing to clear, runs and deletes itself.
    QTRY_VERIFY_WITH_TIMEOUT(!clearScriptsLeft(), 30000);
}

int main(int argc, char **argv)
{
    // Everything the launcher writes under the home folder (temporary directory, desktop
    // entry, browser profile, Flash folders) goes to a throw-away one.
    QTemporaryDir home;
    // Set before QApplication exists. home is declared first, so the folder is removed only after
    // the application is gone.
    qputenv("HOME", QFile::encodeName(home.path()));
    // Unset so that paths derived from these variables fall back to folders under the new HOME.
    for (const char *name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR"})
        qunsetenv(name);
    QApplication app(argc, argv);
    TestClearCache test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clearcache.moc"
