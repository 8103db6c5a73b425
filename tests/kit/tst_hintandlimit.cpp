/*
 * Checks a dismissible hint banner and a length limit that counts user-perceived characters rather
 * than UTF-16 units. The banner tests build real widgets, find their parts through child lookups,
 * then compare signals, geometry, palette colours and a rendered pixel. The limit is tested first
 * as plain functions over a table of Unicode cases, then attached to a line edit that is typed
 * into, inserted into and set from code. Each test creates its own widgets, so no state passes
 * between them.
 */
#include "kit/controls/screenhint.h"
#include "kit/text/limitedtext.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <cstdlib>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// Reads the colour from the widget's resolved palette, not from painted pixels, so it sees colours
// inherited from a parent as well as those set on the widget itself.
QColor textColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// Finds the button by its accessible name, so changing that name makes this return null and also
// makes helpLine() take the dismiss button for the help line.
QAbstractButton *gotIt(ScreenHint &hint)
{
    for (auto *button : hint.findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == u"Got it"_s)
            return button;
    }
    return nullptr;
}

// Returns the first button that is not the dismiss button, or null if there is none. The tests use
// null as proof that a hint offers no help, so a further button in the banner would upset them.
QAbstractButton *helpLine(ScreenHint &hint)
{
    for (auto *button : hint.findChildren<QAbstractButton *>()) {
        if (button->accessibleName() != u"Got it"_s)
            return button;
    }
    return nullptr;
}

} // namespace

class TestHintAndLimit : public QObject
{
    Q_OBJECT

private slots:
    void hintWithoutHelp()
    {
        ScreenHint hint(u"<b>Your briefing</b>"_s, u"Read it each morning."_s, ScreenHint::Help::None);
        hint.show();
        QSignalSpy help(&hint, &ScreenHint::helpRequested);
        QVERIFY(!hint.offersHelp());
        QVERIFY(!helpLine(hint));
        const auto labels = hint.findChildren<QLabel *>();
        // The count is checked before at() is used, because at() requires a valid index. The tests
        // rely on the order too: label 0 is the title and label 1 the line below it.
        QCOMPARE(labels.size(), 2);
        // Shown as written, never as markup.
        QCOMPARE(labels.at(0)->textFormat(), Qt::PlainText);
        QCOMPARE(labels.at(0)->text(), u"<b>Your briefing</b>"_s);
        QCOMPARE(labels.at(1)->textFormat(), Qt::PlainText);
        QCOMPARE(textColour(labels.at(1)), Palette::light().muted);
        // Without help the line is a plain label, so clicking it must not emit helpRequested.
        QTest::mouseClick(labels.at(1), Qt::LeftButton);
        QCOMPARE(help.size(), 0);
    }

    void hintWithHelp()
    {
        ScreenHint hint(u"Your briefing"_s, u"What do these cards mean?"_s, ScreenHint::Help::Offered);
        hint.resize(hint.sizeHint());
        hint.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hint));
        QSignalSpy help(&hint, &ScreenHint::helpRequested);
        QSignalSpy dismiss(&hint, &ScreenHint::dismissRequested);
        QAbstractButton *line = helpLine(hint);
        QVERIFY(line);
        QCOMPARE(textColour(line), Palette::light().accent);
        QTest::mouseClick(line, Qt::LeftButton);
        QCOMPARE(help.size(), 1);
        QCOMPARE(dismiss.size(), 0);

        // The two signals are counted separately: dismissing raises its own count to 1 and leaves
        // the help count at 1 from the earlier click.
        QTest::mouseClick(gotIt(hint), Qt::LeftButton);
        QCOMPARE(dismiss.size(), 1);
        QCOMPARE(help.size(), 1);
        // The screen decides whether the banner goes.
        QVERIFY(hint.isVisible());
    }

    void hintWrapsWithGotItOnTop()
    {
        const QString longLine = u"This line explains the screen in more words than fit beside the button, "
                                 "so it has to wrap onto several lines."_s;
        // Both modes are run because the wrapping line is a label in one and a button in the
        // other.
        for (const auto help : {ScreenHint::Help::None, ScreenHint::Help::Offered}) {
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            // The hints are created without a parent. Adding them to the window's layout makes the
            // window their owner, so they are deleted with it at the end of each pass.
            auto *hint = new ScreenHint(u"Title"_s, longLine, help);
            auto *shortHint = new ScreenHint(u"Title"_s, u"Short."_s, help);
            layout->addWidget(hint);
            layout->addWidget(shortHint);
            // The stretch takes up the spare height, so the hints are not pulled taller and their
            // heights can be compared.
            layout->addStretch();
            window.resize(320, 400);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(hint->width() <= 320);
            QAbstractButton *button = gotIt(*hint);
            QCOMPARE(button->y(), 10);
            // right() is the last column inside the button, not the one after it. In a hint 300
            // wide it may be at most 286, which leaves columns 287 to 299 free.
            QVERIFY(button->geometry().right() <= hint->width() - 14);
            // The long line takes at least two more lines than the short one.
            const int lineHeight = (help == ScreenHint::Help::None ? hint->findChildren<QLabel *>().at(1)
                                                                   : static_cast<QWidget *>(helpLine(*hint)))
                                       ->fontMetrics()
                                       .height();
            // Both hints have the same title, mode and width, so the wrapped line accounts for the
            // difference. With a line height of 16 and a short hint of 50, the long one must be at
            // least 82 tall.
            QVERIFY2(hint->height() >= shortHint->height() + 2 * lineHeight,
                     qPrintable(u"%1 %2 %3"_s.arg(hint->height()).arg(shortHint->height()).arg(lineHeight)));
        }
    }

    void hintFollowsTheScheme()
    {
        QWidget container;
        // The palette is set on the container alone; the hints have to derive their colours from
        // what they inherit.
        container.setPalette(qtPalette(ColorScheme::Dark));
        auto *layout = new QVBoxLayout(&container);
        auto *plain = new ScreenHint(u"Title"_s, u"Line"_s, ScreenHint::Help::None);
        auto *linked = new ScreenHint(u"Title"_s, u"Line"_s, ScreenHint::Help::Offered);
        layout->addWidget(plain);
        layout->addWidget(linked);
        container.show();
        QCoreApplication::processEvents();
        QCOMPARE(textColour(plain->findChildren<QLabel *>().at(0)), Palette::dark().text);
        QCOMPARE(textColour(plain->findChildren<QLabel *>().at(1)), Palette::dark().muted);
        QCOMPARE(textColour(helpLine(*linked)), Palette::dark().accent);

        // Switching the scheme under live widgets checks that colours are worked out again on a
        // palette change, not just once at construction.
        container.setPalette(qtPalette(ColorScheme::Light));
        QCoreApplication::processEvents();
        QCOMPARE(textColour(plain->findChildren<QLabel *>().at(1)), Palette::light().muted);
        QCOMPARE(textColour(helpLine(*linked)), Palette::light().accent);
    }

    // The banner's edge is drawn in the border colour, not in the accent the
    // keyboard's ring is drawn in, in either scheme.
    void hintEdgeIsNoFocusRing()
    {
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            const Palette &colours = scheme == ColorScheme::Light ? Palette::light() : Palette::dark();
            QWidget container;
            container.setPalette(qtPalette(scheme));
            auto *layout = new QVBoxLayout(&container);
            auto *hint = new ScreenHint(u"New to briefings?"_s, u"Line"_s, ScreenHint::Help::Offered);
            layout->addWidget(hint);
            container.resize(400, 120);
            container.show();
            QCoreApplication::processEvents();
            const QImage shown = hint->grab().toImage();
            // The middle of the top row lies on the edge and away from the corners. Taking the
            // position from the image's own width keeps it in the middle when the grab has more
            // pixels than the widget has units.
            const QColor edge = shown.pixelColor(shown.width() / 2, 0);
            // Adds up the differences of the three channels and accepts up to 24, which allows for
            // slight blending. Being 8 off in each channel passes (24); being 9 off in each fails
            // (27).
            const auto near = [](const QColor &a, const QColor &b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) <= 24;
            };
            QVERIFY2(!near(edge, colours.accent), qPrintable(edge.name()));
            QVERIFY2(near(edge, colours.border), qPrintable(edge.name() + u" against "_s + colours.border.name()));
        }
    }

    // Qt Test runs this before characters() and calls that once per row. Each row gives a text,
    // its full count, a limit and the leading part that limit keeps.
    void characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        QTest::newRow("empty") << QString() << 0 << 5 << QString();
        QTest::newRow("at the limit") << u"hello"_s << 5 << 5 << u"hello"_s;
        QTest::newRow("one over") << u"hello!"_s << 6 << 5 << u"hello"_s;
        QTest::newRow("limit zero") << u"abc"_s << 3 << 0 << QString();
        // The o and its diaeresis count once: Z, ö, e would be wrong here, as the mark follows the
        // e, giving Z, o, ë, space, a, n, d. That is 7 characters in 8 UTF-16 units, and a limit
        // of 3 keeps 4 units.
        QTest::newRow("combining accent is one") << u"Zoe\u0308 and"_s << 7 << 3 << u"Zoe\u0308"_s;
        QTest::newRow("stacked marks") << u"a\u0301\u0323\u0302b"_s << 2 << 1 << u"a\u0301\u0323\u0302"_s;
        // Four emoji held together by three joiners take 11 UTF-16 units yet count as one; the
        // exclamation mark is the second character.
        QTest::newRow("family emoji is one")
            << u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466!"_s << 2 << 1
            << u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s;
        QTest::newRow("skin tone") << u"a\U0001F44D\U0001F3FDb"_s << 3 << 2 << u"a\U0001F44D\U0001F3FD"_s;
        QTest::newRow("flags") << u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"_s << 2 << 1
                               << u"\U0001F1EB\U0001F1F7"_s;
        // Indicators must be paired from the first one after the emoji. Pairing from a wrong start
        // would split the flag.
        QTest::newRow("flag right after an emoji")
            << u"\U0001F469\U0001F1F5\U0001F1F9"_s << 2 << 1 << u"\U0001F469"_s;
        QTest::newRow("flag after an emoji, cut after it")
            << u"\U0001F469\U0001F1F5\U0001F1F9x"_s << 3 << 2 << u"\U0001F469\U0001F1F5\U0001F1F9"_s;
        // Indicators pair from the left, so the first two form a flag and the third stands alone,
        // which makes 2.
        QTest::newRow("three indicators")
            << u"\U0001F1F5\U0001F1F9\U0001F1F5"_s << 2 << 1 << u"\U0001F1F5\U0001F1F9"_s;
        QTest::newRow("Hangul syllable from jamo")
            << u"\u1100\u1161\u11A8x"_s << 2 << 1 << u"\u1100\u1161\u11A8"_s;
        QTest::newRow("CR LF is one") << u"a\r\nb"_s << 3 << 2 << u"a\r\n"_s;
    }

    void characters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(int, limit);
        QFETCH(QString, kept);
        QCOMPARE(LimitedText::characterCount(text), qsizetype(count));
        QCOMPARE(LimitedText::leading(text, limit), kept);
    }

    void fieldIsCutAfterEachChange()
    {
        QLineEdit field;
        field.setText(u"already too long"_s);
        // The field is the parent and so owns the limit, which is deleted along with it.
        auto *limit = new LimitedText(5, &field);
        QCOMPARE(limit->parent(), &field);
        // A text that was too long before stays until it next changes.
        QCOMPARE(field.text(), u"already too long"_s);

        field.clear();
        field.show();
        QTest::keyClicks(&field, u"abcde"_s);
        QCOMPARE(field.text(), u"abcde"_s);
        QTest::keyClicks(&field, u"f"_s);
        QCOMPARE(field.text(), u"abcde"_s);

        field.clear();
        QTest::keyClicks(&field, u"abcd"_s);
        // The insertion arrives as a single change. After abcd there is room for one more
        // character, so the e is kept with its accent, and the emoji and xyz are dropped.
        field.insert(u"e\u0301\U0001F44D\U0001F3FDxyz"_s); // as a paste does
        QCOMPARE(field.text(), u"abcde\u0301"_s);

        // Text set from code is cut as well: two flags and three digits make 5 characters,
        // although they take 11 UTF-16 units.
        field.setText(u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA12345"_s);
        QCOMPARE(field.text(), u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA123"_s);
        // Cutting shortens the text, so the cursor must not be left beyond its new end.
        QVERIFY(field.cursorPosition() <= field.text().size());
    }
};

// The class is declared in a source file, so the moc output is included below to supply the
// meta-object through which Qt Test finds the private slots.
ORVELLA_TEST_MAIN(TestHintAndLimit)
#include "tst_hintandlimit.moc"
