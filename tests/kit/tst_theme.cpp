/*
 * Checks the look shared by the whole kit: the palette that follows the desktop's scheme, the
 * contrast of its colours, the style that draws scroll bars and tool bar chevrons, the fonts, and
 * the symbols. Colour and font rules are checked by calculation, drawing by painting into images
 * and reading the pixels back. The application's palette and font are shared by all the tests
 * here, so a test that changes one puts it back before it ends. The first test relies on this
 * state as well, since it expects the application to start out light.
 */
#include "fakeappearance.h"
#include "kit/controls/screenhint.h"
#include "kit/drawing/icons.h"
#include "kit/help/helplabel.h"
#include "kit/help/helpnoteview.h"
#include "kit/pills/labels.h"
#include "kit/pills/sectionchip.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "kit/theme/themebinder.h"
#include "pooledthreads.h"
#include "testenvironment.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QSvgRenderer>

#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Counts the palette changes a view is told about.
class Probe : public QWidget
{
public:
    // Counts events, not differing colours, so a palette handed over twice for one switch would
    // show up as 2.
    int paletteChanges = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            ++paletteChanges;
        // QWidget still gets the event, so the probe reacts to a change as a plain widget does.
        QWidget::changeEvent(event);
    }
};

} // namespace

// Needed for the ColorScheme column of the readable colours table.
Q_DECLARE_METATYPE(orvella::ColorScheme)

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    // Takes one widget from light to dark and back, checking at each step the application's
    // palette, the widget's own and the number of changes it was told of.
    void bindingFollowsTheDesktop()
    {
        // Must be the light palette: the checks below expect the binder to leave it alone at first
        // and to return to an equal one after the dark spell.
        const QPalette started = QApplication::palette();
        QCOMPARE(colorScheme(started), ColorScheme::Light);
        FakeAppearance appearance(ColorScheme::Light);
        Probe probe;
        probe.show();
        {
            // The binder works on the appearance it is given, so it sits in an inner scope and is
            // gone before the appearance and before the starting palette is put back.
            ThemeBinder binder(appearance);
            // A starting palette that agrees is kept as it is.
            QCOMPARE(QApplication::palette(), started);
            // The addresses are compared because paletteOf gives a reference to one of the two
            // shared palettes, not a copy that merely has equal colours.
            QCOMPARE(&paletteOf(probe), &Palette::light());

            appearance.setColorScheme(ColorScheme::Dark);
            // The binder has taken the new scheme by the time setColorScheme returns; only the
            // widgets have to wait for the event loop.
            QCOMPARE(binder.scheme(), ColorScheme::Dark);
            // Qt hands the new palette to the widgets from the event loop.
            QCoreApplication::processEvents();
            QCOMPARE(colorScheme(probe), ColorScheme::Dark);
            QCOMPARE(&paletteOf(probe), &Palette::dark());
            // The kit's palette and the QPalette that Qt's own drawing uses must agree, or plain
            // widgets would stand out from the kit's.
            QCOMPARE(probe.palette().color(QPalette::Window), Palette::dark().bg);
            // One switch makes exactly one change for a widget, so views that rebuild on it do so
            // once.
            QCOMPARE(probe.paletteChanges, 1);

            appearance.setColorScheme(ColorScheme::Light);
            // Checked before the events are processed: the application's palette changes at once,
            // and the way back gives a palette equal to the first.
            QCOMPARE(QApplication::palette(), started);
            QCoreApplication::processEvents();
            QCOMPARE(&paletteOf(probe), &Palette::light());
            QCOMPARE(probe.paletteChanges, 2);
        }
        QApplication::setPalette(started);
    }

    // Nothing changes after the binder is made, so it has to apply a dark desktop from its
    // constructor and not wait for a change to be announced.
    void darkDesktopAtStart()
    {
        const QPalette started = QApplication::palette();
        FakeAppearance appearance(ColorScheme::Dark);
        {
            ThemeBinder binder(appearance);
            QCOMPARE(colorScheme(QApplication::palette()), ColorScheme::Dark);
        }
        QApplication::setPalette(started);
    }

    void containerCanShowTheOtherScheme()
    {
        QWidget container;
        // Set on the container alone. The chip inherits it as a child, and its scheme is read from
        // its own palette, so one part of a window can be dark while the application stays light.
        container.setPalette(qtPalette(ColorScheme::Dark));
        // The container owns the chip and deletes it, being its parent.
        auto *chip = new SectionChip(u"All"_s, u"checkmark.circle"_s, Qt::red, 1, false, &container);
        QCOMPARE(colorScheme(*chip), ColorScheme::Dark);
        QCOMPARE(colorScheme(qtPalette(ColorScheme::Light)), ColorScheme::Light);
    }

    // The roles styles draw control edges with stand at 3:1 against the window.
    void controlEdgesInBothSchemes()
    {
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            const QPalette palette = qtPalette(scheme);
            const QColor window = palette.color(QPalette::Window);
            QCOMPARE(window, Palette::of(scheme).bg);
            // Both roles are checked since a style may draw an edge with either. The ratio is at
            // least 3 in each scheme, against that scheme's own window colour.
            for (const auto role : {QPalette::Mid, QPalette::Dark}) {
                QVERIFY2(contrastRatio(palette.color(role), window) >= 3.0,
                         qPrintable(u"role %1: %2"_s.arg(int(role)).arg(
                             contrastRatio(palette.color(role), window))));
            }
            // Text has to be read and not just seen, so it is held to 4.5 where the edges need 3.
            QVERIFY(contrastRatio(palette.color(QPalette::Text), palette.color(QPalette::Base)) >= 4.5);
        }
        // Fixed points of the formula: white against black is (1 + 0.05) / (0 + 0.05) = 21, the
        // order of the two colours does not matter, and a colour against itself gives 1.
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(contrastRatio(QColor(120, 30, 200), QColor(120, 30, 200)), 1.0);
    }

    // A colour moved to a contrast keeps its hue and saturation, reaches the
    // ratio, goes no further than it must, and is left alone when it already reads.
    void contrastKeepsTheHue_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("against");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("light amber on white") << Palette::light().star << QColor(Qt::white) << 4.5;
        QTest::newRow("light cyan under white") << Palette::dark().accent << QColor(Qt::white) << 4.5;
        QTest::newRow("grey on near-black") << Palette::dark().faint << Palette::dark().surface << 4.5;
        QTest::newRow("grey on cream, secondary") << Palette::light().faint << Palette::light().bg << 3.0;
        QTest::newRow("already readable") << Palette::light().text << Palette::light().bg << 4.5;
    }

    // The ratio is checked first, then that the hue and saturation survived, and last that the
    // colour moved no further than it had to.
    void contrastKeepsTheHue()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, against);
        QFETCH(qreal, ratio);
        const QColor moved = withContrast(colour, against, ratio);
        QVERIFY2(contrastRatio(moved, against) >= ratio, qPrintable(moved.name()));
        // A colour that already meets the ratio must come back exactly as it went in, so the
        // checks on a moved colour do not apply to it.
        if (contrastRatio(colour, against) >= ratio) {
            QCOMPARE(moved, colour);
            return;
        }
        // Compared in HSL, where a move in lightness alone leaves the other two parts as they
        // were. The hue is checked only above a saturation of 0.05, as that of a near grey means
        // little and jumps with rounding.
        const QColor was = colour.toHsl();
        const QColor now = moved.toHsl();
        // Through 8-bit channels the hue and saturation drift by a little at most.
        if (was.hslSaturationF() > 0.05f)
            QVERIFY2(std::abs(was.hslHueF() - now.hslHueF()) < 0.02f, qPrintable(moved.name()));
        QVERIFY2(std::abs(was.hslSaturationF() - now.hslSaturationF()) < 0.06f, qPrintable(moved.name()));
        // A step back towards the original would miss the ratio.
        const float back = now.lightnessF() + (now.lightnessF() < was.lightnessF() ? 0.01f : -0.01f);
        // The same colour 0.01 of lightness nearer to where it began. If a colour went from 0.60
        // down to 0.42, 0.43 must fail the ratio; if it went up from 0.40 to 0.55, 0.54 must. The
        // result can thus overshoot the crossing point by less than 0.01.
        const QColor lessMoved = QColor::fromHslF(now.hslHueF(), now.hslSaturationF(), back);
        QVERIFY2(contrastRatio(lessMoved, against) < ratio, qPrintable(moved.name()));
    }

    // The colours built for reading in each set: white on the fills of
    // prominent buttons and banners, placeholders on every ground, and the
    // fill that marks a chosen segment against its track and the window.
    void readableColoursInBothSets_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::Light;
        QTest::newRow("dark") << ColorScheme::Dark;
    }

    // The limits are the kit's own constants, so a change to either moves these checks with it.
    void readableColoursInBothSets()
    {
        QFETCH(ColorScheme, scheme);
        const Palette &p = Palette::of(scheme);
        // Any of these tints may be used as a fill with white on it, greys included, so
        // fillUnderWhite has to bring each one to the readable ratio.
        for (const QColor &tint : {p.accent, p.overdue, p.star, p.ai, p.done, p.faint, p.muted})
            QVERIFY2(contrastRatio(fillUnderWhite(tint), Qt::white) >= readableContrast, qPrintable(tint.name()));
        for (const QColor &ground : {p.surface, p.surfaceSunk, p.bg})
            QVERIFY2(contrastRatio(placeholderText(p), ground) >= readableContrast, qPrintable(ground.name()));
        // Qt draws placeholders from this role, so it must hold the same colour that was just
        // checked.
        QCOMPARE(qtPalette(scheme).color(QPalette::PlaceholderText), placeholderText(p));
        // The chosen fill is bound from two sides: it has to stand out from each ground and still
        // carry white text. On a dark ground these pull against each other, as a lighter fill
        // shows better but makes white harder to read.
        for (const QColor &ground : {p.surfaceSunk, p.bg, p.surface})
            QVERIFY2(contrastRatio(selectedFill(p), ground) >= visibleContrast, qPrintable(ground.name()));
        QVERIFY(contrastRatio(selectedFill(p), Qt::white) >= readableContrast);
    }

    void edgeStyleOnlyTakesFusionsPlace()
    {
        // QStyleFactory hands ownership to the caller, hence the unique_ptr.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
        const std::unique_ptr<QStyle> windows(QStyleFactory::create(u"Windows"_s));
        const ControlEdgeStyle edges;
        // Only Fusion is to be replaced. Another platform style is left alone, and so is an edge
        // style already in place, which is not taken for Fusion a second time.
        QVERIFY(ControlEdgeStyle::replaces(fusion.get()));
        QVERIFY(!ControlEdgeStyle::replaces(windows.get()));
        QVERIFY(!ControlEdgeStyle::replaces(&edges));
    }

    // A long scroll bar is drawn from kept pictures of its track, handle and
    // arrows, pixel for pixel as Fusion draws it, whatever the handle's
    // place, the pointer, the press or the screen's density: drawn again in a
    // look it has shown, no picture is drawn anew and the painter hands
    // nothing to its pooled threads. A short bar, a scaled one and one away
    // from its widget's origin still look as Fusion draws them.
    void longScrollBarsAreDrawnFromKeptPictures()
    {
        // One Fusion style is the reference and one edge style is used for every drawing below, so
        // the pictures it keeps in the first round are there for the second.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
        const ControlEdgeStyle edges;
        struct Look
        {
            // One way a bar can appear. `scale` is a scaling of the painter and `ratio` the
            // density of the image painted on; the ratio comes last with a default so that only
            // the dense rows name it.
            const char *name;
            Qt::Orientation orientation;
            int length;
            int value;
            QStyle::State state;
            QStyle::SubControls active;
            qreal scale;
            QPoint at;
            qreal ratio = 1;
        };
        const QStyle::State on = QStyle::State_Enabled | QStyle::State_Active;
        const QList<Look> looks {
            {"at the top", Qt::Vertical, 500, 0, on, QStyle::SC_None, 1, {}},
            {"a page down", Qt::Vertical, 500, 100, on, QStyle::SC_None, 1, {}},
            {"in the middle", Qt::Vertical, 500, 450, on, QStyle::SC_None, 1, {}},
            {"at the bottom", Qt::Vertical, 500, 900, on, QStyle::SC_None, 1, {}},
            {"the handle pressed", Qt::Vertical, 500, 450, on | QStyle::State_Sunken, QStyle::SC_ScrollBarSlider, 1,
             {}},
            {"the pointer on the handle", Qt::Vertical, 500, 450, on | QStyle::State_MouseOver,
             QStyle::SC_ScrollBarSlider, 1, {}},
            {"the pointer on the down arrow", Qt::Vertical, 500, 450, on | QStyle::State_MouseOver,
             QStyle::SC_ScrollBarAddLine, 1, {}},
            {"disabled", Qt::Vertical, 500, 450, QStyle::State_None, QStyle::SC_None, 1, {}},
            {"across", Qt::Horizontal, 400, 300, on, QStyle::SC_None, 1, {}},
            {"another length", Qt::Vertical, 320, 450, on, QStyle::SC_None, 1, {}},
            {"short", Qt::Vertical, 60, 450, on, QStyle::SC_None, 1, {}},
            {"scaled", Qt::Vertical, 500, 450, on, QStyle::SC_None, 1.5, {}},
            {"away from its origin", Qt::Vertical, 500, 450, on, QStyle::SC_None, 1, QPoint(2, 4)},
            {"on a screen of twice the density", Qt::Vertical, 240, 450, on, QStyle::SC_None, 1, {}, 2},
            {"the handle pressed, twice the density", Qt::Vertical, 240, 450, on | QStyle::State_Sunken,
             QStyle::SC_ScrollBarSlider, 1, {}, 2},
        };
        // Paints one look into a fresh image with the given style. Both styles get the same
        // option, ground and painter set-up, so any difference in the images comes from the style.
        const auto draw = [](const QStyle &style, const Look &look) {
            QStyleOptionSlider bar;
            bar.orientation = look.orientation;
            // The direction is told twice, in `orientation` and in the state flags, and the two
            // must agree as a style may read either.
            bar.state = look.state | (look.orientation == Qt::Horizontal ? QStyle::State_Horizontal
                                                                           : QStyle::State_None);
            bar.rect = QRect(look.at, look.orientation == Qt::Vertical ? QSize(14, look.length) : QSize(look.length, 14));
            bar.palette = QApplication::palette();
            bar.minimum = 0;
            // A range of 900 with a page of 100 makes the handle about 100 / (900 + 100), a tenth
            // of its groove, so it has room to move between the rows' values.
            bar.maximum = 900;
            bar.pageStep = 100;
            bar.singleStep = 10;
            bar.sliderPosition = bar.sliderValue = look.value;
            bar.subControls = QStyle::SC_All;
            bar.activeSubControls = look.active;
            // The size is in device pixels: at a ratio of 2 the image is 880 by 1080 and still 440
            // by 540 to the painter.
            QImage image(QSize(440, 540) * look.ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(look.ratio);
            // An opaque ground that is neither black nor white, so that see-through parts are
            // compared as they blend.
            image.fill(QColor(210, 200, 190));
            QPainter painter(&image);
            // As the bar's own widget paints it: nothing outside the bar shows.
            painter.translate(3, 5);
            // Scaled after the move, so the offset of 3 and 5 stays the same at a scale of 1.5.
            painter.scale(look.scale, look.scale);
            painter.setClipRect(bar.rect);
            style.drawComplexControl(QStyle::CC_ScrollBar, &bar, &painter, nullptr);
            return image;
        };
        // The first round fills the store of pictures, and each look must already match Fusion
        // while its pictures are being made.
        for (const Look &look : looks)
            QVERIFY2(draw(edges, look) == draw(*fusion, look), look.name);
        // Above zero shows that pictures are in use at all; without this the unchanged count at
        // the end would prove nothing.
        const int drawn = edges.scrollBars().picturesDrawn();
        QVERIFY(drawn > 0);
        // The second round repeats every look with the store filled.
        for (const Look &look : looks) {
            QImage shown;
            // Threads woken by the direct drawing just before may still be settling.
            const auto drawnAlone = [&] {
                // Made before the drawing so that it is counting while the bar is painted. The
                // image is kept in `shown` for the comparison below.
                const PooledThreadWakeups woken;
                shown = draw(edges, look);
                return woken.count() == 0;
            };
            // QTRY_VERIFY2 may evaluate its condition several times. `alone` remembers a success,
            // so the bar is not drawn again once it has been drawn without waking a thread.
            bool alone = false;
            // The looks that must come from kept pictures: at least 96 long, unscaled and at the
            // origin. The short, scaled and shifted rows take the other branch, where only the
            // result counts.
            if (look.length >= 96 && look.scale == 1 && look.at.isNull())
                QTRY_VERIFY2(alone || (alone = drawnAlone()), look.name);
            else
                shown = draw(edges, look);
            QVERIFY2(shown == draw(*fusion, look), look.name);
        }
        // No look needed a new picture in the second round, not even those drawn several times
        // while waiting for the threads to settle.
        QCOMPARE(edges.scrollBars().picturesDrawn(), drawn);
    }

    // A tool bar's overflow chevron is ours, drawn in the scheme's button
    // text when painted: a change of scheme redraws it in the new colour.
    void overflowChevronFollowsTheScheme()
    {
        const QPalette started = QApplication::palette();
        // The checks return from the function when they fail, so a guard restores the palette on
        // every way out.
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        const ControlEdgeStyle style;
        // Fetched once, before any change of palette. The same icon must then give both colours,
        // so neither the colour nor a finished pixmap may be fixed when it is made.
        const QIcon chevron = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        QVERIFY(!style.standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).isNull());
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            QApplication::setPalette(qtPalette(scheme));
            const QColor ink = QApplication::palette().color(QPalette::ButtonText);
            const QImage image = chevron.pixmap(QSize(16, 16)).toImage();
            int inked = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Pixels on the smoothed edges are partly clear and may be off the exact
                    // colour through rounding, so only the solid ones are compared.
                    if (pixel.alpha() == 255) {
                        QCOMPARE(pixel.rgb(), ink.rgb());
                        ++inked;
                    }
                }
            }
            // A blank icon would pass the loop without a single comparison; this asks for at least
            // five solid pixels.
            QVERIFY2(inked > 4, qPrintable(QString::number(inked)));
        }
    }

    // One ramp: every text style and size comes from the application font,
    // the desktop's base size standing for the 13-point body.
    void typeRampFollowsTheApplicationFont_data()
    {
        QTest::addColumn<qreal>("basePoints");
        QTest::newRow("10 pt desktop") << 10.0;
        QTest::newRow("9 pt desktop") << 9.0;
        QTest::newRow("16 pt desktop") << 16.0;
    }

    void typeRampFollowsTheApplicationFont()
    {
        QFETCH(qreal, basePoints);
        const QFont started = QApplication::font();
        // Restores the application's font even when a check returns early, so the next row starts
        // from the desktop's own font again.
        const auto restore = qScopeGuard([&started] { QApplication::setFont(started); });
        QFont base = started;
        base.setPointSizeF(basePoints);
        QApplication::setFont(base);

        // Body stands at 13 in the ramp, so the base size comes back unchanged for it and for
        // systemFont(13).
        QCOMPARE(textStyleFont(TextStyle::Body).pointSizeF(), basePoints);
        QCOMPARE(textStyleFont(TextStyle::Body).family(), base.family());
        QCOMPARE(systemFont(13).pointSizeF(), basePoints);
        // Other sizes scale by their share of 13. With a base of 10 points, Title2 is 10 * 17 /
        // 13, about 13.08, and LargeTitle is 20; with a base of 9 they are about 11.77 and 18.
        QCOMPARE(textStyleFont(TextStyle::Title2).pointSizeF(), basePoints * 17 / 13);
        QCOMPARE(textStyleFont(TextStyle::LargeTitle).pointSizeF(), basePoints * 26 / 13);
        // Headline differs from Body by weight alone, and a weight passed in takes the place of
        // the style's own.
        QCOMPARE(textStyleFont(TextStyle::Headline).weight(), QFont::DemiBold);
        QCOMPARE(textStyleFont(TextStyle::Headline).pointSizeF(), basePoints);
        QCOMPARE(textStyleFont(TextStyle::Caption, QFont::Bold).weight(), QFont::Bold);

        // Nothing smaller than the desktop's small font, or than its base
        // where it names no smaller one.
        const int floor =
            std::min(QFontInfo(base).pixelSize(),
                     QFontInfo(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont)).pixelSize());
        // Asks for the font really used: a font set in points has no pixel size of its own, and
        // rounding or substitution can change what appears.
        const auto pixels = [](const QFont &font) {
            return QFontInfo(font).pixelSize();
        };
        // The small styles stay between the floor and Body, and may equal either, since on a small
        // base there can be no whole pixel between them.
        for (const TextStyle style : {TextStyle::Callout, TextStyle::Subheadline, TextStyle::Footnote,
                                      TextStyle::Caption, TextStyle::Caption2}) {
            QVERIFY(pixels(textStyleFont(style)) >= floor);
            QVERIFY(pixels(textStyleFont(style)) <= pixels(textStyleFont(TextStyle::Body)));
        }
        // Scaled alone, 8 would come to 8 * 10 / 13, about 6.15 points on a base of 10, so the
        // floor has to hold it up. The fixed-width font is allowed one pixel less.
        QVERIFY(pixels(systemFont(8)) >= floor);
        QVERIFY(pixels(monospacedFont(8)) >= floor - 1);
        // Strictly larger in whole pixels at every base size: two headings that rounded to the
        // same size could not be told apart.
        QVERIFY(pixels(textStyleFont(TextStyle::LargeTitle)) > pixels(textStyleFont(TextStyle::Title1)));
        QVERIFY(pixels(textStyleFont(TextStyle::Title1)) > pixels(textStyleFont(TextStyle::Title2)));
        QVERIFY(pixels(textStyleFont(TextStyle::Title2)) > pixels(textStyleFont(TextStyle::Title3)));
        QVERIFY(pixels(textStyleFont(TextStyle::Title3)) > pixels(textStyleFont(TextStyle::Body)));
    }

    // The hint banner and the help views write the subheadline style in the same font.
    void hintAndHelpShareTheRamp()
    {
        const ScreenHint hint(u"Title"_s, u"The line"_s, ScreenHint::Help::None);
        const HelpNoteView note(u"Title"_s, u"The text"_s);
        const QList<QLabel *> hintLabels = hint.findChildren<QLabel *>();
        // Without help the banner has just its title and its line. The count also keeps the loop
        // below from passing on an empty list.
        QCOMPARE(hintLabels.size(), 2);
        const QFont subheadline = textStyleFont(TextStyle::Subheadline);
        // Only the size is compared, so the labels are free to differ in weight.
        QCOMPARE(note.textLabel()->font().pointSizeF(), subheadline.pointSizeF());
        for (const QLabel *label : hintLabels)
            QCOMPARE(label->font().pointSizeF(), subheadline.pointSizeF());
    }

    // Every symbol the kit names has a drawing that loads.
    void symbolTable()
    {
        QStringList named {u"arrow.clockwise"_s, u"wifi.slash"_s, u"link"_s, u"star.fill"_s, u"checkmark"_s};
        // Sections and channels are taken from their full lists, so a case added later is checked
        // here without a change to this test.
        for (const Section section : allCases<Section>())
            named << sectionSymbol(section);
        for (const Channel channel : allCases<Channel>())
            named << channelSymbol(channel);
        // as_const keeps the loop from detaching the list, which is not const.
        for (const QString &symbol : std::as_const(named)) {
            QVERIFY2(Icons::contains(symbol), qPrintable(symbol));
            QVERIFY2(!Icons::themeName(symbol).isEmpty(), qPrintable(symbol));
            QVERIFY2(QSvgRenderer(Icons::resourcePath(symbol)).isValid(), qPrintable(symbol));
            QVERIFY(!Icons::icon(symbol).isNull());
        }
        // The other way round: symbols in the table that no name above reaches must load too.
        for (const QString &symbol : Icons::symbols())
            QVERIFY2(QSvgRenderer(Icons::resourcePath(symbol)).isValid(), qPrintable(symbol));
        // An unknown name is reported as missing and gives a null icon.
        QVERIFY(!Icons::contains(u"no.such.symbol"));
        QVERIFY(Icons::icon(u"no.such.symbol").isNull());
    }

    void symbolsAreTinted()
    {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            // The painter's scope ends before the pixels are read, so the painting is finished by
            // then.
            QPainter painter(&image);
            Icons::paint(painter, u"star.fill", QRectF(0, 0, 24, 24), QColor(200, 10, 10));
            // An unknown symbol must paint nothing: painted second over the same square, any green
            // would show in the centre.
            Icons::paint(painter, u"no.such.symbol", QRectF(0, 0, 24, 24), Qt::green);
        }
        const QColor centre = image.pixelColor(12, 12);
        QCOMPARE(centre.alpha(), 255);
        QCOMPARE(centre.rgb(), QColor(200, 10, 10).rgb());
        // The corner lies outside the star, so a clear pixel there shows that the tint fills the
        // shape and not its whole square.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
};

ORVELLA_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
