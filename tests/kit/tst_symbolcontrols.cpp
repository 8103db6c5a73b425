// The kit's symbol view, symbol button and segmented control: what a click,
// a key or a silent update does, their sizes, and the symbols they draw.

#include "kit/controls/segmentedcontrol.h"
#include "kit/controls/symbolbutton.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/drawing/symbolview.h"
#include "kit/theme/palette.h"
#include "kittesting.h"
#include "testenvironment.h"

#include <QSignalSpy>
#include <QSvgRenderer>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

// Lets a Look travel as test data: addColumn and QFETCH find a column's type through Qt's
// meta-type system.
Q_DECLARE_METATYPE(orvella::SegmentedControl::Look)

namespace {

// Counts the pixels that show exactly `colour`. QColor::rgb() leaves alpha out of the comparison,
// so alpha is tested on its own: above 200 counts and exactly 200 does not, which drops the faint
// pixels along a symbol's smoothed edges. Callers ask for a minimum count, or for zero when a
// colour must be gone.
int tintedPixels(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && pixel.rgb() == colour.rgb())
                ++count;
        }
    }
    return count;
}

} // namespace

class TestSymbolControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One table of both looks, for tests that must hold in each. Qt Test finds a test's rows by
    // the name with _data added, so a test uses this table through a small _data slot that calls
    // it.
    void looks_data()
    {
        QTest::addColumn<SegmentedControl::Look>("look");
        QTest::newRow("segments") << SegmentedControl::Look::Segments;
        QTest::newRow("tabs") << SegmentedControl::Look::Tabs;
    }

    // Only the user's choices are announced, once each, and never the one already made.
    void segmentsAnnounceOnlyTheUsersChoice_data() { looks_data(); }
    void segmentsAnnounceOnlyTheUsersChoice()
    {
        QFETCH(SegmentedControl::Look, look);
        SegmentedControl control({u"Low"_s, u"Medium"_s, u"High"_s}, QFont(), look);
        control.resize(control.sizeHint());
        control.show();
        // The spy is in place before the silent updates below, so a signal from setCurrentIndex
        // would be counted.
        QSignalSpy chosen(&control, &SegmentedControl::activated);

        control.setCurrentIndex(1);
        control.setCurrentIndex(7); // out of range: ignored
        QCOMPARE(control.currentIndex(), 1);
        QCOMPARE(chosen.size(), 0);

        // The centre comes from segmentRect, so the click lands on the third segment whatever the
        // font's widths or the look.
        QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center().toPoint());
        QCOMPARE(control.currentIndex(), 2);
        // A second click on the chosen segment and a right click elsewhere must both add nothing:
        // the count stays at one, carrying index 2.
        QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center().toPoint());
        QTest::mouseClick(&control, Qt::RightButton, {}, control.segmentRect(0).center().toPoint());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 2);

        QTest::keyClick(&control, Qt::Key_Right); // already last
        QCOMPARE(chosen.size(), 1);
        // From index 2 the first two presses go to 1 and then 0, and the third has nowhere to go.
        // With the click that makes three signals, the last one carrying 0.
        QTest::keyClick(&control, Qt::Key_Left);
        QTest::keyClick(&control, Qt::Key_Left);
        QTest::keyClick(&control, Qt::Key_Left); // already first
        QCOMPARE(control.currentIndex(), 0);
        QCOMPARE(chosen.size(), 3);
        QCOMPARE(chosen.at(2).at(0).toInt(), 0);
    }

    // The segments tile the control without gaps or overlaps, however wide it is.
    void segmentsTileTheControl_data()
    {
        QTest::addColumn<SegmentedControl::Look>("look");
        QTest::addColumn<int>("width");
        QTest::newRow("segments at their size") << SegmentedControl::Look::Segments << 0;
        QTest::newRow("tabs at their size") << SegmentedControl::Look::Tabs << 0;
        QTest::newRow("tabs in an odd width") << SegmentedControl::Look::Tabs << 301;
    }

    // A width of 0 in the table stands for the control's own size hint; 301 is used as given.
    void segmentsTileTheControl()
    {
        QFETCH(SegmentedControl::Look, look);
        QFETCH(int, width);
        SegmentedControl control({u"Briefing"_s, u"Updates"_s, u"Tune"_s, u"History"_s}, QFont(), look);
        control.resize(width > 0 ? width : control.sizeHint().width(), control.sizeHint().height());
        // The rectangles are in floating point, where right() is left plus width, so neighbours
        // that touch share the same edge value.
        for (int i = 1; i < 4; ++i)
            QCOMPARE(control.segmentRect(i).left(), control.segmentRect(i - 1).right());
        // The outer segments stay at least one pixel inside the control on both sides, so at a
        // width of 301 the last one ends at 300 or before.
        QVERIFY(control.segmentRect(0).left() >= 1);
        QVERIFY(control.segmentRect(3).right() <= control.width() - 1);
        QVERIFY(control.minimumSizeHint().width() <= control.sizeHint().width());
    }

    void symbolButtonSizes()
    {
        // Made from a font size alone, the button takes the symbol side for that size, cut to a
        // whole number, plus 4 pixels in all.
        SymbolButton beside(u"eye"_s, &Palette::muted, 11);
        const int side = int(symbolSide(11)) + 4;
        QCOMPARE(beside.sizeHint(), QSize(side, side));
        // An explicit side comes with a margin that counts on both sides: 16 + 2 * 3 = 22.
        beside.setSymbolSide(16, 3);
        QCOMPARE(beside.sizeHint(), QSize(22, 22));
        QCOMPARE(beside.focusPolicy(), Qt::TabFocus);
        // A decoration leaves the tab order and lets the mouse through to what lies beneath it.
        beside.makeDecoration();
        QCOMPARE(beside.focusPolicy(), Qt::NoFocus);
        QVERIFY(beside.testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Pressed, the symbol takes the pressed colour when one is set, else it darkens.
    void symbolButtonPressedColour()
    {
        // The button's colours depend on the scheme, so the test sets the light one itself and
        // does not rely on what ran before.
        QApplication::setPalette(qtPalette(ColorScheme::Light));
        const Palette &colours = Palette::light();
        SymbolButton button(u"star.fill"_s, &Palette::muted, 13);
        button.setSymbolSide(16, 3);
        button.resize(button.sizeHint());
        QVERIFY(tintedPixels(paintedImage(button), colours.muted) > 20);
        button.setDown(true);
        // Zero, not merely fewer: the whole symbol must change colour when pressed, with none of
        // the resting colour left.
        QCOMPARE(tintedPixels(paintedImage(button), colours.muted), 0);
        QVERIFY(tintedPixels(paintedImage(button), colours.muted.darker(130)) > 20);
        // The button is still down here, so the new pressed colour must replace the darkened one
        // at the next painting.
        button.setPressedColour(&Palette::text);
        QVERIFY(tintedPixels(paintedImage(button), colours.text) > 20);
    }

    // A view follows the scheme when it names a palette colour, and keeps a given one.
    void symbolViewColours()
    {
        QApplication::setPalette(qtPalette(ColorScheme::Dark));
        // The colour is given as a pointer to a Palette member, so the view can look it up in
        // whichever palette applies when it paints.
        SymbolView scheme(u"star.fill"_s, 24, &Palette::star);
        QCOMPARE(scheme.sizeHint(), QSize(24, 24));
        QVERIFY(tintedPixels(paintedImage(scheme), Palette::dark().star) > 50);
        SymbolView fixed(u"star.fill"_s, 24, QColor(200, 10, 10));
        QVERIFY(tintedPixels(paintedImage(fixed), QColor(200, 10, 10)) > 50);
        // A view made with a fixed colour can be turned into one that follows the palette.
        fixed.setColour(&Palette::accent);
        QVERIFY(tintedPixels(paintedImage(fixed), Palette::dark().accent) > 50);
        // The application palette outlives this test, so the light one is put back for those after
        // it.
        QApplication::setPalette(qtPalette(ColorScheme::Light));
    }

    // The symbols screens used to draw for themselves now come from the table.
    void addedSymbolsDrawAndTint_data()
    {
        QTest::addColumn<QString>("symbol");
        for (const char *symbol :
             {"chevron.down", "questionmark.circle", "xmark", "xmark.circle", "sparkles"})
            QTest::newRow(symbol) << QString::fromLatin1(symbol);
    }

    // Checks the name, then its SVG, then the tinted result, so a failure tells which stage broke.
    void addedSymbolsDrawAndTint()
    {
        QFETCH(QString, symbol);
        QVERIFY(Icons::contains(symbol));
        QVERIFY(QSvgRenderer(Icons::resourcePath(symbol)).isValid());
        const QIcon icon = Icons::tinted(symbol, 14, QColor(10, 120, 200));
        // 14 logical pixels at a ratio of 2 make a pixmap of 28 device pixels a side.
        const QPixmap pixmap = icon.pixmap(QSize(14, 14), 2.0);
        QCOMPARE(pixmap.size(), QSize(28, 28));
        QVERIFY(tintedPixels(pixmap.toImage(), QColor(10, 120, 200)) > 10);
        // An unknown name must give an icon that leaves its pixmap clear, not a block of the tint.
        QVERIFY(Icons::tinted(u"no.such.symbol"_s, 14, Qt::red)
                    .pixmap(QSize(14, 14), 2.0)
                    .toImage()
                    .pixelColor(7, 7)
                    .alpha() == 0);
    }
};

ORVELLA_TEST_MAIN(TestSymbolControls)
#include "tst_symbolcontrols.moc"
