/*
 * Checks the small widgets that label an item: badge, chips, stars, pills, links and the stripe,
 * along with the tooltip text they share. A widget is built directly, given its size hint or
 * placed in a row, and then judged by what a user would meet: its text, tooltip, accessible name,
 * width, visibility and painted pixels. Colours are read from an image of the widget at points
 * chosen to hit plain fill, and are compared with a tolerance because edges are smoothed. Links go
 * to a recording opener, so a click leaves a list to inspect.
 */
#include "kit/drawing/drawing.h"
#include "kit/pills/channelpill.h"
#include "kit/pills/focuschip.h"
#include "kit/pills/linkchip.h"
#include "kit/pills/offlinebadge.h"
#include "kit/pills/prioritystars.h"
#include "kit/pills/sectionchip.h"
#include "kit/theme/theme.h"
#include "kit/pills/sectionstripe.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"
#include "kittesting.h"
#include "recordinglinkopener.h"
#include "testenvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolTip>
#include <QSignalSpy>
#include <QTimeZone>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

// Apart from the section chips, which are handed their tint, painted colours are compared with
// Palette::light(). These tests therefore depend on the light scheme being in effect.
class TestPills : public QObject
{
    Q_OBJECT

private slots:
    void offlineBadgeLabel_data()
    {
        // Zero drops the second half of the text, one takes the singular, and larger numbers take
        // the plural. The 1200 row also fixes that no thousands separator is inserted.
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing queued") << 0 << u"Offline"_s;
        QTest::newRow("one edit") << 1 << u"Offline \u2014 1 edit saved locally"_s;
        QTest::newRow("two edits") << 2 << u"Offline \u2014 2 edits saved locally"_s;
        QTest::newRow("three edits") << 3 << u"Offline \u2014 3 edits saved locally"_s;
        QTest::newRow("many edits") << 1200 << u"Offline \u2014 1200 edits saved locally"_s;
    }

    void offlineBadgeLabel()
    {
        QFETCH(int, queued);
        QFETCH(QString, label);
        QCOMPARE(OfflineBadge::label(queued), label);
        // The constructor has to produce the same text as the static label(), so both ways are
        // checked against one expectation.
        const OfflineBadge badge(queued, std::nullopt);
        QCOMPARE(badge.text(), label);
    }

    void offlineBadgeToolTip()
    {
        // Without a time of the last sync, the tooltip explains what will happen to the queued
        // edits instead.
        OfflineBadge badge(2, std::nullopt);
        QCOMPARE(shownToolTip(badge), u"Changes will sync when the connection returns"_s);
        // 15:04 UTC is 11:04 in New York in daylight-saving time.
        badge.setState(3, QDateTime(QDate(2026, 6, 2), QTime(15, 4), QTimeZone::utc()));
        QCOMPARE(badge.text(), u"Offline \u2014 3 edits saved locally"_s);
        // The tooltip shows local time, so this expectation holds only with New York as the local
        // zone and a 12-hour locale as the default. It also shows that setState() refreshes the
        // tooltip together with the text.
        QCOMPARE(shownToolTip(badge), u"Last synced 11:04 AM"_s);
        // In January New York is five hours behind UTC, so the same 15:04 becomes 10:04. The
        // German locale changes only the time format, to 24 hours without AM; the words stay
        // English.
        QCOMPARE(OfflineBadge::toolTipText(QDateTime(QDate(2026, 1, 2), QTime(15, 4), QTimeZone::utc()),
                                           QLocale(QLocale::German, QLocale::Germany)),
                 u"Last synced 10:04"_s);
    }

    // No count and a count of zero are different inputs: both hide the badge, but zero is still
    // named in the tooltip, while no count gives "Show Waiting only". A selected chip ignores the
    // count in its tooltip and says how to undo the filter.
    void sectionChipText_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("badge");
        QTest::newRow("selected with count")
            << true << std::optional(4) << u"Showing Waiting only \u2014 click to show everything"_s << true;
        QTest::newRow("selected, zero")
            << true << std::optional(0) << u"Showing Waiting only \u2014 click to show everything"_s << false;
        // Written as an empty std::optional<int> because a value's type has to match its column
        // exactly; std::nullopt has a type of its own.
        QTest::newRow("selected, no count")
            << true << std::optional<int>() << u"Showing Waiting only \u2014 click to show everything"_s
            << false;
        QTest::newRow("count") << false << std::optional(4) << u"Waiting: 4 outstanding"_s << true;
        QTest::newRow("zero still names its count")
            << false << std::optional(0) << u"Waiting: 0 outstanding"_s << false;
        QTest::newRow("no count") << false << std::optional<int>() << u"Show Waiting only"_s << false;
    }

    void sectionChipText()
    {
        QFETCH(bool, selected);
        QFETCH(std::optional<int>, count);
        QFETCH(QString, toolTip);
        QFETCH(bool, badge);
        SectionChip chip(u"Waiting"_s, u"hourglass"_s, Palette::light().star, count, selected);
        QCOMPARE(shownToolTip(chip), toolTip);
        QCOMPARE(chip.showsCountBadge(), badge);
        // The badge makes the chip wider.
        const SectionChip bare(u"Waiting"_s, u"hourglass"_s, Palette::light().star, std::nullopt, selected);
        // The bare chip shares label, symbol and selection state, so any extra width can only come
        // from the count badge.
        QCOMPARE(chip.sizeHint().width() > bare.sizeHint().width(), badge);
    }

    // Walks one chip through its setters to show that each refreshes what depends on it. The
    // selection is cleared before the count is set, since a selected chip's tooltip would not show
    // the 7.
    void sectionChipFollowsChanges()
    {
        SectionChip chip(u"All"_s, u"checkmark.circle"_s, Palette::light().accent, std::nullopt, false);
        QCOMPARE(shownToolTip(chip), u"Show All only"_s);
        chip.setSelected(true);
        QCOMPARE(shownToolTip(chip), u"Showing All only \u2014 click to show everything"_s);
        chip.setSelected(false);
        chip.setCount(7);
        QCOMPARE(shownToolTip(chip), u"All: 7 outstanding"_s);
        chip.setSelected(true);
        chip.setTint(Palette::dark().accent);
        // This chip was never laid out, so it would still have Qt's default widget size; the pixel
        // read below assumes the natural size.
        chip.resize(chip.sizeHint());
        // Left of the symbol, in the padding: the fill, in the new tint deepened under the white.
        QVERIFY(closeColours(paintedImage(chip).pixelColor(4, chip.height() / 2),
                             fillUnderWhite(Palette::dark().accent)));
    }

    void sectionChipClick()
    {
        SectionChip chip(u"Notes"_s, u"note.text"_s, Palette::light().faint, 2, false);
        chip.resize(chip.sizeHint());
        chip.show();
        // A spy records only what is emitted after it is created, so it has to exist before the
        // click.
        QSignalSpy clicked(&chip, &QAbstractButton::clicked);
        QTest::mouseClick(&chip, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        // Clicking does not select it: the filter bar decides that.
        QVERIFY(!chip.isSelected());
    }

    void selectedChipPaintsTintAndWhite()
    {
        const QColor tint = Palette::light().accent;
        SectionChip chip(u"Action"_s, u"checkmark.circle"_s, tint, 3, true);
        chip.resize(chip.sizeHint());
        const QImage image = paintedImage(chip);
        // The middle of the left end is fill; no border colour appears at the edge.
        const QColor edge = image.pixelColor(4, chip.height() / 2);
        // Compared with the tint itself and not with fillUnderWhite(), so the light accent has to
        // come through practically unchanged.
        QVERIFY(closeColours(edge, tint));
        bool white = false;
        // Looks along the middle row for one nearly white pixel, from the symbol, the text or the
        // badge, and stops at the first. The wider tolerance of 20 allows for thin strokes that
        // smoothing keeps from reaching pure white.
        for (int x = 0; x < image.width() && !white; ++x)
            white = closeColours(image.pixelColor(x, image.height() / 2), Qt::white, 20);
        QVERIFY(white);
    }

    // Low, medium and high mean 1, 2 and 3 stars, but medium counts as the normal case and shows
    // none unless alwaysShow is set. The accessible name and tooltip are expected even then. The
    // "high" column selects the colour: overdue for high priority, faint otherwise.
    void priorityStars_data()
    {
        QTest::addColumn<Priority>("priority");
        QTest::addColumn<bool>("alwaysShow");
        QTest::addColumn<int>("stars");
        QTest::addColumn<bool>("high");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("low") << Priority::Low << false << 1 << false << u"low priority"_s
                             << u"Low priority"_s;
        QTest::newRow("low, always") << Priority::Low << true << 1 << false << u"low priority"_s
                                     << u"Low priority"_s;
        QTest::newRow("medium") << Priority::Medium << false << 0 << false << u"medium priority"_s
                                << u"Medium priority"_s;
        QTest::newRow("medium, always")
            << Priority::Medium << true << 2 << false << u"medium priority"_s << u"Medium priority"_s;
        QTest::newRow("high") << Priority::High << false << 3 << true << u"high priority"_s
                              << u"High priority"_s;
        QTest::newRow("high, always")
            << Priority::High << true << 3 << true << u"high priority"_s << u"High priority"_s;
    }

    void priorityStars()
    {
        QFETCH(Priority, priority);
        QFETCH(bool, alwaysShow);
        QFETCH(int, stars);
        QFETCH(bool, high);
        QFETCH(QString, accessible);
        QFETCH(QString, toolTip);

        QWidget row;
        // The layout belongs to the row, and adding a widget makes it a child of the row, so the
        // widgets made with new are deleted together with it.
        auto *layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        // The spacing gives the zero-star check below something to detect: if a hidden view still
        // took part in the layout, the row would be at least 10 wider.
        layout->setSpacing(10);
        auto *before = new QLabel(u"x"_s);
        auto *view = new PriorityStars(priority, alwaysShow);
        layout->addWidget(before);
        layout->addWidget(view);
        layout->addStretch();
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));

        QCOMPARE(view->starCount(), stars);
        QCOMPARE(view->accessibleName(), accessible);
        QCOMPARE(shownToolTip(*view), toolTip);
        // isVisible() is true only when the parents are shown as well, which is why the row is
        // shown first.
        QCOMPARE(view->isVisible(), stars > 0);
        if (stars == 0) {
            // Takes no room: the row is as wide as without it.
            QCOMPARE(row.sizeHint().width(), layout->contentsMargins().left() + before->sizeHint().width());
            return;
        }
        // n stars side by side, each about as tall as the row.
        const QSize size = view->sizeHint();
        // Brackets the number of stars by the proportions of the widget. With a height of 10,
        // three stars need a width from 30 to 39; 40 would leave room for a fourth.
        QVERIFY(size.width() >= stars * size.height());
        QVERIFY(size.width() < (stars + 1) * size.height());
        view->resize(size);
        const Palette &palette = Palette::light();
        // A star's edges blend into what lies behind them, so the colour is judged by the
        // strongest pixel, where the star covers the image fully.
        QVERIFY(closeColours(strongestPixel(paintedImage(*view)), high ? palette.overdue : palette.faint));
    }

    void priorityStarsAppearAndVanishWithPriority()
    {
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        // The second argument is left at its default, which behaves as false: medium starts out
        // hidden.
        auto *view = new PriorityStars(Priority::Medium);
        layout->addWidget(view);
        row.show();
        QVERIFY(!view->isVisible());
        view->setPriority(Priority::High);
        QVERIFY(view->isVisible());
        view->setPriority(Priority::Medium);
        QVERIFY(!view->isVisible());
        // The priority is still medium here, so this setting alone has to bring the view back, now
        // with two stars.
        view->setAlwaysShow(true);
        QVERIFY(view->isVisible());
        QCOMPARE(view->starCount(), 2);
        // A caller's hide wins over a priority change.
        view->hide();
        // Low has one star and would normally make the view appear, so staying hidden here can
        // only be due to the explicit hide().
        view->setPriority(Priority::Low);
        QVERIFY(!view->isVisible());
        view->show();
        QVERIFY(view->isVisible());
    }

    // A link counts as a web link when its scheme is http or https and it names a host. All other
    // rows must leave the opener untouched.
    void linkChipOpensOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://example.com/path?q=1"_s << true;
        QTest::newRow("http") << u"http://example.com"_s << true;
        // QUrl lower-cases the scheme when it parses, so this is still https.
        QTest::newRow("upper-case scheme") << u"HTTPS://Example.com/"_s << true;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("mailto") << u"mailto:someone@example.com"_s << false;
        QTest::newRow("custom scheme") << u"orvella://callback?code=1"_s << false;
        QTest::newRow("ftp") << u"ftp://example.com/file"_s << false;
        QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s << false;
        // Without a scheme QUrl reads the whole text as a path and does not assume http.
        QTest::newRow("relative") << u"example.com/page"_s << false;
        QTest::newRow("no host") << u"http://"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void linkChipOpensOnlyWebLinks()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        RecordingLinkOpener opener;
        const QUrl url(address);
        LinkChip chip(ItemLink {u"Agenda"_s, url}, opener);
        chip.resize(chip.sizeHint());
        chip.show();
        QTest::mouseClick(&chip, Qt::LeftButton);
        // Compares the whole list, so a link launched twice fails as well as one not launched.
        // This has to come before the direct open() call below, so that the list can only hold
        // what the click did.
        QCOMPARE(opener.launched, opened ? QList<QUrl> {url} : QList<QUrl> {});
        QCOMPARE(opener.open(url), opened);
    }

    void linkChipShowsTheAddressAndStaysOneLine()
    {
        RecordingLinkOpener opener;
        const QUrl url(u"https://example.com/a%20b?x=<y>"_s);
        // 300 wide letters exceed any sensible width, so the label must be cut; the one-letter
        // chip supplies the height of a single line.
        LinkChip longChip(ItemLink {QString(300, u'W'), url}, opener);
        LinkChip shortChip(ItemLink {u"W"_s, url}, opener);
        // The tooltip gives the address in encoded form: %20 stays as it is and <y> reads %3Cy%3E,
        // so no raw space or angle bracket appears.
        QCOMPARE(shownToolTip(longChip), url.toString(QUrl::FullyEncoded));
        QCOMPARE(longChip.sizeHint().height(), shortChip.sizeHint().height());
        // Squeezed, it keeps its height and cuts its label: the text runs up to
        // the padding and stops there, on one line.
        const int width = 120;
        // A layout does not shrink a widget below its minimum size hint, so that hint must not
        // depend on the full length of the label.
        QVERIFY(longChip.minimumSizeHint().width() <= width);
        longChip.resize(width, longChip.sizeHint().height());
        const QImage image = paintedImage(longChip);
        const QColor accent = Palette::light().accent;
        // Stays -1 when no text is found, which passes the first check below but fails the second.
        int rightmostInk = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Skips the faint pixels at the edges of letters, which would blur where the text
                // ends.
                if (pixel.alpha() > 96 && closeColours(pixel, accent, 40))
                    rightmostInk = std::max(rightmostInk, x);
            }
        }
        QVERIFY2(rightmostInk < width - 6, qPrintable(QString::number(rightmostInk)));
        // Cutting removes whole letters, so the text may end short of the padding by up to one W
        // and the ellipsis, plus 2 for rounding. If that advance were 20, the last ink would have
        // to lie from 92 to 113 in a chip 120 wide. The font has to be the one the chip draws its
        // label with.
        const int lastLetter = QFontMetrics(systemFont(11, QFont::Medium)).horizontalAdvance(u"W\u2026"_s);
        QVERIFY2(rightmostInk >= width - 6 - lastLetter - 2, qPrintable(QString::number(rightmostInk)));
    }

    void toolTipsAreNeverMarkup()
    {
        // Qt treats a tooltip that looks like HTML as rich text. The tags, the ampersand and the
        // quotes must all reach the reader as typed, not as bold text and a link.
        const QString text = u"<b>bold</b> & <a href=\"x\">link</a>"_s;
        QLabel label;
        label.setToolTip(plainToolTip(text));
        QCOMPARE(shownToolTip(label), text);
        // An empty tooltip means no tooltip in Qt, so empty input must not come back wrapped in
        // anything.
        QVERIFY(plainToolTip(QString()).isEmpty());
    }

    // Short tips keep one line (Qt would break them at a width of its own);
    // a long one still wraps instead of running off the screen.
    void toolTipsKeepShortTextsOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("link") << u"https://example.com/venues"_s << true;
        QTest::newRow("synced") << u"Last synced 08:02:09"_s << true;
        // 48 characters six times over, 288 in all, which is too long for a single line.
        QTest::newRow("long") << u"Keep the suggestions pending and hide the pane. "_s.repeated(6) << false;
    }

    void toolTipsKeepShortTextsOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        QWidget anchor;
        anchor.resize(40, 20);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        QToolTip::showText(anchor.mapToGlobal(QPoint(5, 5)), plainToolTip(text), &anchor);
        QWidget *tip = nullptr;
        // Polls, since the tip may not be up as soon as showText() returns. Qt's tip window is a
        // private class, so it is found by name among the top-level widgets. The typed null gives
        // both returns of the lambda the same type.
        QTRY_VERIFY((tip = [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->inherits("QTipLabel") && top->isVisible())
                    return top;
            return static_cast<QWidget *>(nullptr);
        }()));
        const int line = QFontMetrics(QToolTip::font()).height();
        // Two line heights form the limit because the tip adds margins: with a line of 16, a
        // one-line tip stays under 32 and a wrapped one reaches it. The long tip must also fit the
        // width of its screen.
        if (oneLine)
            QVERIFY2(tip->height() < 2 * line, qPrintable(QString::number(tip->height())));
        else
            QVERIFY2(tip->height() >= 2 * line && tip->width() <= tip->screen()->geometry().width(),
                     qPrintable(u"%1x%2"_s.arg(tip->width()).arg(tip->height())));
        // A tip left standing could be picked up by the next search for a visible one.
        QToolTip::hideText();
    }

    void channelPill()
    {
        ChannelPill full(Channel::Self);
        ChannelPill compact(Channel::Self, true);
        QCOMPARE(shownToolTip(full), u"Me"_s);
        QCOMPARE(shownToolTip(compact), u"Me"_s);
        // The compact pill draws no label, so the channel's name has to come from the accessible
        // name and the tooltip.
        QCOMPARE(compact.accessibleName(), u"Me"_s);
        // The compact form is the symbol with 4 of padding either side.
        QVERIFY(compact.sizeHint().width() < full.sizeHint().width());
        // Rounded up so that the symbol is never squeezed: a side of 11.5 plus 8 is 19.5, giving a
        // width of 20.
        QCOMPARE(compact.sizeHint().width(), int(std::ceil(symbolSide(9) + 8)));
        full.setChannel(Channel::Teams);
        QCOMPARE(shownToolTip(full), u"Teams"_s);
        // Resized after setChannel() because "Teams" is longer than "Me". The pixel read next lies
        // in the top padding, above the text, where only the background is painted.
        full.resize(full.sizeHint());
        QVERIFY(closeColours(paintedImage(full).pixelColor(full.width() / 2, 1),
                             Palette::light().bgFor(Channel::Teams)));
    }

    void sectionStripe()
    {
        QWidget row;
        row.setFixedHeight(40);
        auto *layout = new QHBoxLayout(&row);
        // Without margins the stripe can take the full 40 of the row's height, which the check
        // below expects.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *stripe = new SectionStripe(Section::Waiting);
        layout->addWidget(stripe);
        layout->addStretch();
        row.show();
        QCOMPARE(stripe->width(), SectionStripe::stripeWidth);
        QCOMPARE(stripe->height(), 40);
        QCOMPARE(shownToolTip(*stripe), u"Waiting"_s);
        const QColor full = paintedImage(*stripe).pixelColor(1, 20);
        QVERIFY(closeColours(full, Palette::light().star));
        QCOMPARE(full.alpha(), 255);
        stripe->setDimmed(true);
        const QColor dimmed = paintedImage(*stripe).pixelColor(1, 20);
        // Dimming changes the opacity to about a quarter, 255 * 0.25 = 63.75, with 2 allowed for
        // rounding.
        QVERIFY(qAbs(dimmed.alpha() - 64) <= 2);
    }

    void focusChip()
    {
        FocusChip chip;
        QCOMPARE(chip.accessibleName(), u"On your focus list"_s);
        // The meaning is given to assistive tools only; unlike the other chips, this one is
        // expected to have no tooltip.
        QVERIFY(chip.toolTip().isEmpty());
        chip.resize(chip.sizeHint());
        QVERIFY(
            closeColours(paintedImage(chip).pixelColor(chip.width() / 2, 1), Palette::light().accentSoft));
    }
};

ORVELLA_TEST_MAIN(TestPills)
#include "tst_pills.moc"
