/*
 * Checks the kit's two colour sets and the texts and symbol names that belong to sections and
 * channels. The HSL conversion is tested by itself with triples worked out by hand, and the
 * finished colours are then compared with hex values, so an error in the formula and an error in
 * one colour's triple show up in different tests. The other tests cover the ways to reach a
 * colour: by scheme, by channel with a fallback, and by section. Palette::light() and
 * Palette::dark() are shared objects that are only read here; the one test that needs an altered
 * palette works on a copy.
 */
#include "kit/pills/labels.h"
#include "kit/theme/palette.h"
#include "testenvironment.h"

using namespace orvella;
using namespace Qt::StringLiterals;

// Qt Test runs each private slot as a test, but a slot whose name ends in _data only fills the
// table for the slot of the same name without that ending. The test then runs once per row, so the
// two names must stay paired, and each QFETCH must repeat a column's name and type exactly.
class TestPalette : public QObject
{
    Q_OBJECT

private slots:
    // Hue is in degrees, saturation and lightness are in percent, and the expected channels run
    // from 0 to 1.
    void hslConversion_data()
    {
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("l");
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("white from grey") << 0.0 << 0.0 << 100.0 << 1.0 << 1.0 << 1.0;
        // At lightness 100 the chroma is (1 - |2 * 1 - 1|) * 0.45 = 0, so neither hue nor
        // saturation can tint the result.
        QTest::newRow("white from any hue") << 123.0 << 45.0 << 100.0 << 1.0 << 1.0 << 1.0;
        QTest::newRow("red") << 0.0 << 100.0 << 50.0 << 1.0 << 0.0 << 0.0;
        // 360 / 60 is 6, one past the last sector number, so a plain lookup over sectors 0 to 5
        // would miss it.
        QTest::newRow("360 is the last sector, same as 0") << 360.0 << 100.0 << 50.0 << 1.0 << 0.0 << 0.0;
        // On this edge red and green are both at full strength, so either neighbouring sector
        // gives the same colour.
        QTest::newRow("sector edge 60 is yellow") << 60.0 << 100.0 << 50.0 << 1.0 << 1.0 << 0.0;
        QTest::newRow("green") << 120.0 << 100.0 << 50.0 << 0.0 << 1.0 << 0.0;
        QTest::newRow("blue") << 240.0 << 100.0 << 50.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("dark magenta, last sector") << 300.0 << 100.0 << 25.0 << 0.5 << 0.0 << 0.5;
        // Chroma is (1 - |1.5 - 1|) * 0.5 = 0.25 and the base is 0.75 - 0.125 = 0.625. Hue 210
        // lies halfway through its sector, so green gets half the chroma, 0.75, and blue all of
        // it, 0.875.
        QTest::newRow("pale blue") << 210.0 << 50.0 << 75.0 << 0.625 << 0.75 << 0.875;
        // Ties the formula to a colour in use: 0.1088, 0.447893 and 0.5712 times 255 round to 28,
        // 114 and 146, which is the #1c7292 expected for light/accent below.
        QTest::newRow("accent of the light set") << 196.0 << 68.0 << 34.0 << 0.1088 << 0.447893 << 0.5712;
        // A negative hue takes the first sector; what falls outside sRGB is clamped.
        QTest::newRow("negative hue") << -60.0 << 100.0 << 50.0 << 1.0 << 0.0 << 0.0;
    }

    void hslConversion()
    {
        QFETCH(double, h);
        QFETCH(double, s);
        QFETCH(double, l);
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        const QColor c = Palette::hsl(h, s, l);
        // QColor remembers the model it was built in and its == compares that too, so the result
        // has to be plain RGB and not a colour kept as HSL.
        QCOMPARE(c.spec(), QColor::Rgb);
        // QColor stores a channel in 16 bits, in steps of about 0.000015, so a value such as 0.5
        // does not come back exactly. The tolerance covers that rounding and is still far finer
        // than one 8-bit step, about 0.004.
        QVERIFY2(qAbs(c.redF() - red) < 1e-4, qPrintable(QString::number(c.redF())));
        QVERIFY2(qAbs(c.greenF() - green) < 1e-4, qPrintable(QString::number(c.greenF())));
        QVERIFY2(qAbs(c.blueF() - blue) < 1e-4, qPrintable(QString::number(c.blueF())));
        QCOMPARE(c.alphaF(), 1.0f);
    }

    // Every named colour of both sets against an independent conversion of its triple.
    void setColours_data()
    {
        // The row name gives set and colour, which is what a failure report shows, so it has to
        // match the member read in the same row.
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("expected");
        QTest::newRow("light/bg") << Palette::light().bg << u"#fbf9f7"_s;
        QTest::newRow("light/surface") << Palette::light().surface << u"#ffffff"_s;
        QTest::newRow("light/surfaceSunk") << Palette::light().surfaceSunk << u"#f5f3ef"_s;
        QTest::newRow("light/border") << Palette::light().border << u"#e5e1dc"_s;
        QTest::newRow("light/borderStrong") << Palette::light().borderStrong << u"#d2cdc6"_s;
        QTest::newRow("light/text") << Palette::light().text << u"#25211d"_s;
        QTest::newRow("light/muted") << Palette::light().muted << u"#736b64"_s;
        QTest::newRow("light/faint") << Palette::light().faint << u"#9f9993"_s;
        QTest::newRow("light/accent") << Palette::light().accent << u"#1c7292"_s;
        QTest::newRow("light/star") << Palette::light().star << u"#dd910e"_s;
        QTest::newRow("light/overdue") << Palette::light().overdue << u"#c53b26"_s;
        QTest::newRow("light/done") << Palette::light().done << u"#327b60"_s;
        QTest::newRow("light/accentSoft") << Palette::light().accentSoft << u"#def0f7"_s;
        QTest::newRow("light/ai") << Palette::light().ai << u"#235de7"_s;
        QTest::newRow("light/claude") << Palette::light().claude << u"#d97959"_s;
        QTest::newRow("dark/bg") << Palette::dark().bg << u"#131211"_s;
        QTest::newRow("dark/surface") << Palette::dark().surface << u"#1b1a18"_s;
        QTest::newRow("dark/surfaceSunk") << Palette::dark().surfaceSunk << u"#171614"_s;
        QTest::newRow("dark/border") << Palette::dark().border << u"#2e2b29"_s;
        QTest::newRow("dark/borderStrong") << Palette::dark().borderStrong << u"#403d3a"_s;
        QTest::newRow("dark/text") << Palette::dark().text << u"#edece8"_s;
        QTest::newRow("dark/muted") << Palette::dark().muted << u"#a09a92"_s;
        QTest::newRow("dark/faint") << Palette::dark().faint << u"#777169"_s;
        QTest::newRow("dark/accent") << Palette::dark().accent << u"#51bcd6"_s;
        QTest::newRow("dark/star") << Palette::dark().star << u"#eeb83a"_s;
        QTest::newRow("dark/overdue") << Palette::dark().overdue << u"#e47058"_s;
        QTest::newRow("dark/done") << Palette::dark().done << u"#4fb08c"_s;
        QTest::newRow("dark/accentSoft") << Palette::dark().accentSoft << u"#1f3d47"_s;
        QTest::newRow("dark/ai") << Palette::dark().ai << u"#5a8ef6"_s;
        QTest::newRow("dark/claude") << Palette::dark().claude << u"#e08b6c"_s;
        // Channel colours are read through bgFor() and fgFor(), the lookups that can fall back to
        // Other. A channel lost from a map would therefore show up here as Other's colour.
        QTest::newRow("light/self/bg") << Palette::light().bgFor(Channel::Self) << u"#ece9e4"_s;
        QTest::newRow("light/self/fg") << Palette::light().fgFor(Channel::Self) << u"#61574c"_s;
        QTest::newRow("light/teams/bg") << Palette::light().bgFor(Channel::Teams) << u"#e4effb"_s;
        QTest::newRow("light/teams/fg") << Palette::light().fgFor(Channel::Teams) << u"#235895"_s;
        QTest::newRow("light/email/bg") << Palette::light().bgFor(Channel::Email) << u"#fbeeda"_s;
        QTest::newRow("light/email/fg") << Palette::light().fgFor(Channel::Email) << u"#90531d"_s;
        QTest::newRow("light/meeting/bg") << Palette::light().bgFor(Channel::Meeting) << u"#ddf3ec"_s;
        QTest::newRow("light/meeting/fg") << Palette::light().fgFor(Channel::Meeting) << u"#1e6655"_s;
        QTest::newRow("light/other/bg") << Palette::light().bgFor(Channel::Other) << u"#edebe9"_s;
        QTest::newRow("light/other/fg") << Palette::light().fgFor(Channel::Other) << u"#6e665e"_s;
        QTest::newRow("dark/self/bg") << Palette::dark().bgFor(Channel::Self) << u"#2f2b28"_s;
        QTest::newRow("dark/self/fg") << Palette::dark().fgFor(Channel::Self) << u"#b6afa5"_s;
        QTest::newRow("dark/teams/bg") << Palette::dark().bgFor(Channel::Teams) << u"#1e3248"_s;
        QTest::newRow("dark/teams/fg") << Palette::dark().fgFor(Channel::Teams) << u"#90bdea"_s;
        QTest::newRow("dark/email/bg") << Palette::dark().bgFor(Channel::Email) << u"#422f1a"_s;
        QTest::newRow("dark/email/fg") << Palette::dark().fgFor(Channel::Email) << u"#ebbe6f"_s;
        QTest::newRow("dark/meeting/bg") << Palette::dark().bgFor(Channel::Meeting) << u"#1d3a32"_s;
        QTest::newRow("dark/meeting/fg") << Palette::dark().fgFor(Channel::Meeting) << u"#6cd0af"_s;
        QTest::newRow("dark/other/bg") << Palette::dark().bgFor(Channel::Other) << u"#312e2b"_s;
        QTest::newRow("dark/other/fg") << Palette::dark().fgFor(Channel::Other) << u"#a59f97"_s;
    }

    void setColours()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, expected);
        const QColor want = QColor::fromString(expected);
        // One step of difference per channel is allowed because rounding and truncating to 8 bits
        // can disagree: 0.5712 * 255 is 145.66, which becomes 146 or 145. The message prints both
        // colours in hex.
        QVERIFY2(qAbs(colour.red() - want.red()) <= 1 && qAbs(colour.green() - want.green()) <= 1 &&
                     qAbs(colour.blue() - want.blue()) <= 1,
                 qPrintable(colour.name() + u" vs "_s + expected));
    }

    void schemeChoosesTheSet()
    {
        // Compares addresses, not colours: of() has to hand back the very object that light() or
        // dark() returns, and each of those has to return the same object on every call.
        QCOMPARE(&Palette::of(ColorScheme::Light), &Palette::light());
        QCOMPARE(&Palette::of(ColorScheme::Dark), &Palette::dark());
        // Stricter than setColours(), which would let #fefefe pass: QColor's == allows no
        // difference at all.
        QCOMPARE(Palette::light().surface, QColor(Qt::white));
    }

    // Channels are told apart by colour, so no two may share a background or a foreground within
    // one set. A set drops duplicates, so two equal colours would leave 4 entries instead of 5.
    void channelColoursAreDistinct()
    {
        for (const Palette *set : {&Palette::light(), &Palette::dark()}) {
            QSet<QRgb> backgrounds, foregrounds;
            for (const Channel channel : allCases<Channel>()) {
                backgrounds.insert(set->bgFor(channel).rgb());
                foregrounds.insert(set->fgFor(channel).rgb());
            }
            // The 5 is the number of channels; adding a channel means raising both counts.
            QCOMPARE(backgrounds.size(), 5);
            QCOMPARE(foregrounds.size(), 5);
        }
    }

    // Removes a different channel from each map, which shows that the two lookups fall back
    // independently.
    void missingChannelFallsBackToOther()
    {
        // A copy, so the shared light set stays whole and can serve as the reference in the last
        // check.
        Palette partial = Palette::light();
        partial.channelBg.remove(Channel::Teams);
        partial.channelFg.remove(Channel::Email);
        QCOMPARE(partial.bgFor(Channel::Teams), partial.bgFor(Channel::Other));
        QCOMPARE(partial.fgFor(Channel::Email), partial.fgFor(Channel::Other));
        // Email lost only its foreground, so its background must still be its own and not Other's.
        QCOMPARE(partial.bgFor(Channel::Email), Palette::light().bgFor(Channel::Email));
    }

    // Sections have no colours of their own but reuse named ones, so changing accent, star or
    // faint also changes a section.
    void sectionColours()
    {
        for (const Palette *set : {&Palette::light(), &Palette::dark()}) {
            QCOMPARE(set->section(Section::Action), set->accent);
            QCOMPARE(set->section(Section::Waiting), set->star);
            QCOMPARE(set->section(Section::Note), set->faint);
        }
    }

    // Pins the exact texts and symbol names. Everything goes into flat lists, so a failure reports
    // the index of the first difference: index 4 of the sections, for example, is the plural of
    // Waiting.
    void labels()
    {
        const QStringList sections {
            sectionLabel(Section::Action),  sectionPlural(Section::Action),  sectionSymbol(Section::Action),
            sectionLabel(Section::Waiting), sectionPlural(Section::Waiting), sectionSymbol(Section::Waiting),
            sectionLabel(Section::Note),    sectionPlural(Section::Note),    sectionSymbol(Section::Note)};
        QCOMPARE(sections,
                 QStringList({u"Action"_s, u"Actions"_s, u"checkmark.circle"_s, u"Waiting"_s, u"Waiting on"_s,
                              u"hourglass"_s, u"Note"_s, u"Notes"_s, u"note.text"_s}));
        QStringList channels;
        // Follows the order of allCases(), so reordering the channels fails this test even if no
        // text changes. Self comes first and reads "Me".
        for (const Channel channel : allCases<Channel>())
            channels << channelLabel(channel) << channelSymbol(channel);
        QCOMPARE(channels,
                 QStringList({u"Me"_s, u"person"_s, u"Teams"_s, u"bubble.left.and.bubble.right"_s, u"Email"_s,
                              u"envelope"_s, u"Meeting"_s, u"calendar"_s, u"Other"_s, u"ellipsis.circle"_s}));
    }
};

ORVELLA_TEST_MAIN(TestPalette)
#include "tst_palette.moc"
