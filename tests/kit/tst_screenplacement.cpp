// Popups and windows kept whole on the screen: below their anchor where there
// is room, above it where there is not, and moved no further than needed.

#include "kit/chrome/screenplacement.h"
#include "testenvironment.h"

using namespace orvella;

class TestScreenPlacement : public QObject
{
    Q_OBJECT

private slots:
    void popupPosition_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected");
        const QSize popup(300, 200);
        // The screen's usable area is 0,0 1000x800 in every row.
        QTest::newRow("room below") << QRect(100, 100, 80, 24) << popup << QPoint(100, 128);
        QTest::newRow("near the foot flips above") << QRect(100, 700, 80, 24) << popup << QPoint(100, 496);
        QTest::newRow("near the right edge moves left") << QRect(900, 100, 80, 24) << popup << QPoint(700, 128);
        QTest::newRow("past the left edge moves right") << QRect(-50, 100, 80, 24) << popup << QPoint(0, 128);
        // Neither side has room: it goes where there is more, then onto the screen.
        QTest::newRow("taller than either side") << QRect(100, 300, 80, 24) << QSize(300, 700) << QPoint(100, 100);
        QTest::newRow("taller than the screen") << QRect(100, 300, 80, 24) << QSize(300, 900) << QPoint(100, 0);
    }

    void popupPosition()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        const QRect area(0, 0, 1000, 800);
        const QPoint at = orvella::popupPosition(anchor, size, area, 4);
        QCOMPARE(at, expected);
        if (size.height() <= area.height())
            QVERIFY(area.contains(QRect(at, size)));
    }

    void keptOnArea_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("inside stays") << QRect(10, 10, 200, 100) << QRect(10, 10, 200, 100);
        QTest::newRow("off the bottom right") << QRect(900, 750, 200, 100) << QRect(800, 700, 200, 100);
        QTest::newRow("off the top left") << QRect(-30, -40, 200, 100) << QRect(0, 0, 200, 100);
        QTest::newRow("larger keeps its top left on") << QRect(300, 300, 1200, 900) << QRect(0, 0, 1200, 900);
        QTest::newRow("on a screen to the right") << QRect(1500, 100, 200, 100) << QRect(1300, 100, 200, 100);
    }

    void keptOnArea()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, expected);
        const QRect area(QTest::currentDataTag() == QByteArray("on a screen to the right") ? QRect(1000, 0, 500, 800)
                                                                                           : QRect(0, 0, 1000, 800));
        QCOMPARE(orvella::keptOnArea(frame, area), expected);
    }
};

ORVELLA_TEST_MAIN(TestScreenPlacement)
#include "tst_screenplacement.moc"
