// The game window's numbers: frame zones, default place per screen, layout.
#include "gamegeometry.h"

#include <QTest>

class TestGameGeometry : public QObject {
    Q_OBJECT

private slots:
    void hitTestZone_data();
    void hitTestZone();
    void defaultPlace_data();
    void defaultPlace();
    void layoutOf1024x600();
};

void TestGameGeometry::hitTestZone_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("zone");
    // A 200 x 100 window.
    QTest::newRow("origin") << QPoint(0, 0) << int(HTTOPLEFT);
    // A point in the 10 × 10 corner square is a corner even where it also lies on an edge; (9, 9)
    // is its last pixel, and (10, 0) is already the top edge.
    QTest::newRow("corner wins over left edge") << QPoint(2, 5) << int(HTTOPLEFT);
    QTest::newRow("last corner pixel") << QPoint(9, 9) << int(HTTOPLEFT);
    QTest::newRow("top edge") << QPoint(10, 0) << int(HTTOP);
    QTest::newRow("top right") << QPoint(199, 0) << int(HTTOPRIGHT);
    QTest::newRow("bottom left") << QPoint(0, 99) << int(HTBOTTOMLEFT);
    QTest::newRow("bottom right") << QPoint(199, 99) << int(HTBOTTOMRIGHT);
    QTest::newRow("bottom right corner start") << QPoint(190, 90) << int(HTBOTTOMRIGHT);
    QTest::newRow("left edge") << QPoint(1, 10) << int(HTLEFT);
    QTest::newRow("right edge") << QPoint(199, 10) << int(HTRIGHT);
    QTest::newRow("right edge inner pixel") << QPoint(197, 10) << int(HTRIGHT);
    QTest::newRow("bottom edge") << QPoint(10, 99) << int(HTBOTTOM);
    QTest::newRow("just inside the frame") << QPoint(10, 10) << int(HTNOWHERE);
    // On a 200-wide window, the right frame is x 197 to 199, so 196 is inside.
    QTest::newRow("right of the frame's inner edge") << QPoint(196, 10) << int(HTNOWHERE);
    QTest::newRow("middle") << QPoint(100, 50) << int(HTNOWHERE);
    // Coordinates equal to the width or height are outside the window.
    QTest::newRow("outside, right and bottom excluded") << QPoint(200, 100) << int(HTNOWHERE);
}

void TestGameGeometry::hitTestZone()
{
    QFETCH(QPoint, point);
    QFETCH(int, zone);
    QCOMPARE(::hitTestZone(point, QSize(200, 100)), zone);
}

void TestGameGeometry::defaultPlace_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("place");
    // The rows imply two rules. At 1366 or more wide, the side margin is 128, else 50: for 1920,
    // 1920 − 256 = 1664. At 960 or more tall, the top is 50 and the height is the screen less 200,
    // else 20 and less 80: for 1080, 1080 − 200 = 880.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(128, 50, 1664, 880);
    QTest::newRow("1366x768: width rule from 1366") << QSize(1366, 768) << QRect(128, 20, 1110, 688);
    QTest::newRow("1280x1024: height rule from 960") << QSize(1280, 1024) << QRect(50, 50, 1180, 824);
    QTest::newRow("1365x959: just below both") << QSize(1365, 959) << QRect(50, 20, 1265, 879);
}

void TestGameGeometry::defaultPlace()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, place);
    QCOMPARE(defaultGameRect(screen), place);
}

void TestGameGeometry::layoutOf1024x600()
{
    // The browser starts at y 23 with a 3-pixel border: 1024 − 6 = 1018 wide and 600 − 23 − 3 =
    // 574 high. Button lefts step down by 18 from 1004.
    const GameLayout layout = computeGameLayout(QSize(1024, 600), 23, 18);
    QCOMPARE(layout.browser, QRect(3, 23, 1018, 574));
    QCOMPARE(layout.closeLeft, 1004);
    QCOMPARE(layout.maxLeft, 986);
    // Maximize and restore share one slot.
    QCOMPARE(layout.restoreLeft, 986);
    QCOMPARE(layout.minLeft, 968);
    QCOMPARE(layout.trayLeft, 950);
    QCOMPARE(layout.menuLeft, 932);
    // Left 32, top 1, right 948 and bottom 22 excluded.
    QCOMPARE(layout.titleDblClickRect, QRect(32, 1, 916, 21));
    QVERIFY(layout.titleDblClickRect.contains(QPoint(947, 21)));
    QVERIFY(!layout.titleDblClickRect.contains(QPoint(948, 10)));
    QVERIFY(!layout.titleDblClickRect.contains(QPoint(40, 22)));
}

QTEST_APPLESS_MAIN(TestGameGeometry)
#include "tst_gamegeometry.moc"
