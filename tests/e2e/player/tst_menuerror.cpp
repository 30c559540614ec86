// An error raised by a menu item's handler, picked with the mouse or the keyboard, reaches the
// launcher application's handler: the menu is gone, no box appears, and the window behind it
// still takes the player's clicks. (No handler of the real menus raises, so a menu of our own
// stands in for them.)
#include "launcherapplication.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

class TestMenuError : public QObject
{
    Q_OBJECT

private slots:
    void failingItemLeavesNothingBehind_data();
    void failingItemLeavesNothingBehind();
};

void TestMenuError::failingItemLeavesNothingBehind_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("clicked") << false;
    QTest::newRow("chosen with the keyboard") << true;
}

void TestMenuError::failingItemLeavesNothingBehind()
{
    QFETCH(bool, byKeyboard);
    int discarded = 0;
    LauncherApplication::setExceptionHandler([&discarded](QObject *, std::exception_ptr) { ++discarded; });

    QWidget window;
    auto *button = new QPushButton(QStringLiteral("play"), &window);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QMenu menu(&window);
    QAction *failing = menu.addAction(QStringLiteral("清理缓存"));
    connect(failing, &QAction::triggered, this, [] { throw std::runtime_error("cannot write the script"); });
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    if (byKeyboard) {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    } else {
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(failing).center());
    }

    QTRY_COMPARE(discarded, 1);
    QTRY_VERIFY(!menu.isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(top == &window || !top->isVisible(), qPrintable(top->metaObject()->className()));

    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    LauncherApplication::setExceptionHandler({});
}

int main(int argc, char **argv)
{
    LauncherApplication app(argc, argv);
    TestMenuError test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menuerror.moc"
