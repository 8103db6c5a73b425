/*
 * Checks the help pages and the parts they are built from: text, order of blocks, wrapping,
 * scrolling, link callbacks and colours. Much of the expected text comes from the same model
 * tables the pages present, while the order of blocks is written as a string of letters and
 * compared with what shape() reads from the page. From there cardsOf() and rowsOf() lead down from
 * a page to its cards and to the action rows in them. Tests that measure, click or grab pixels
 * first give the view a size and show it, because its layout is not settled before that. Each test
 * builds its own views, so no state passes between them.
 */
#include "kit/controls/divider.h"
#include "kit/help/briefinghelpview.h"
#include "kit/help/helpactionrow.h"
#include "kit/help/helpcard.h"
#include "kit/help/helplabel.h"
#include "kit/help/helplinkbutton.h"
#include "kit/help/helpnoteview.h"
#include "kit/help/mcpsetuphelpview.h"
#include "kit/help/updateshelpview.h"
#include "kit/theme/theme.h"
#include "model/briefinghelp.h"
#include "model/updateshelp.h"
#include "testenvironment.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

using OptionalText = std::optional<QString>;

// The kind of each block of a page: N note, C card, D divider, other: '?'.
QString shape(const HelpPage &page)
{
    QString text;
    // The letters follow the order of blocks(), so a letter's position in the string is also the
    // index to use with blocks().at().
    for (QWidget *block : page.blocks()) {
        if (qobject_cast<HelpNoteView *>(block))
            text += u'N';
        else if (qobject_cast<HelpCard *>(block))
            text += u'C';
        else if (qobject_cast<Divider *>(block))
            text += u'D';
        else
            text += u'?';
    }
    return text;
}

// Leaves out whatever else the card holds, such as its opening note, and keeps the order of the
// rows. The pointers are good only as long as the card lives.
QList<HelpActionRow *> rowsOf(const HelpCard *card)
{
    QList<HelpActionRow *> rows;
    for (QWidget *widget : card->content()) {
        if (auto *row = qobject_cast<HelpActionRow *>(widget))
            rows << row;
    }
    return rows;
}

// Keeps page order, so a card's index can be matched with the index of its group in the model.
QList<HelpCard *> cardsOf(const HelpPage &page)
{
    QList<HelpCard *> cards;
    for (QWidget *block : page.blocks()) {
        if (auto *card = qobject_cast<HelpCard *>(block))
            cards << card;
    }
    return cards;
}

// Every label of a page shows its text as typed, never as markup, and in full.
void verifyPlainAndWrapped(const QWidget &page)
{
    // The search goes through the whole tree below the page, so labels inside cards and rows are
    // included. A failed check here returns from this helper only; the test is marked as failed,
    // but its caller carries on.
    const auto labels = page.findChildren<QLabel *>();
    // Without this, a page with no labels would pass, since the loop would have nothing to check.
    QVERIFY(!labels.isEmpty());
    for (const QLabel *label : labels) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // A hidden label has no settled geometry, so its height says nothing. It follows that the
        // page must be on screen when this is called, or the height check is skipped for all of
        // its labels.
        if (label->wordWrap() && label->isVisible())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
    }
}

} // namespace

class TestHelpViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row, also after a failed one, so no test starts with an
    // application palette left behind by another.
    void cleanup() { QApplication::setPalette(QPalette()); }

    // Only the exact text "right" gives the right arrow. Any other value that is present counts as
    // left, including an empty string and "Right" with a capital; no value at all means no caption
    // and no glyph.
    void actionRowSwipeCaption_data()
    {
        QTest::addColumn<OptionalText>("swipe");
        QTest::addColumn<OptionalText>("caption");
        QTest::addColumn<int>("glyph"); // -1: none
        QTest::newRow("absent") << OptionalText() << OptionalText() << -1;
        QTest::newRow("right") << OptionalText(u"right"_s) << OptionalText(u"Swipe right"_s)
                               << int(Glyph::ArrowRight);
        QTest::newRow("left") << OptionalText(u"left"_s) << OptionalText(u"Swipe left"_s)
                              << int(Glyph::ArrowLeft);
        // The optional holds a value here, though that value is an empty string, so this is a
        // different case from "absent".
        QTest::newRow("empty") << OptionalText(QString()) << OptionalText(u"Swipe left"_s)
                               << int(Glyph::ArrowLeft);
        QTest::newRow("other case") << OptionalText(u"Right"_s) << OptionalText(u"Swipe left"_s)
                                    << int(Glyph::ArrowLeft);
        QTest::newRow("unknown") << OptionalText(u"up"_s) << OptionalText(u"Swipe left"_s)
                                 << int(Glyph::ArrowLeft);
    }

    void actionRowSwipeCaption()
    {
        QFETCH(OptionalText, swipe);
        QFETCH(OptionalText, caption);
        QFETCH(int, glyph);
        const HelpActionRow row(u"Reject"_s, u"Strikes one line out."_s, swipe);
        QCOMPARE(row.label(), u"Reject"_s);
        QCOMPARE(row.does(), u"Strikes one line out."_s);
        QCOMPARE(row.swipeCaption(), caption);
        const std::optional<Glyph> shown = row.swipeGlyph();
        // Folds the optional into the int column of the table, where -1 stands for no glyph.
        QCOMPARE(shown ? int(*shown) : -1, glyph);
        // Without a swipe the row holds the chip and the description only.
        QCOMPARE(row.findChildren<QLabel *>().size(), swipe ? 2 : 1);
        QCOMPARE(row.findChildren<GlyphView *>().size(), swipe ? 1 : 0);
    }

    void longTextWrapsAndTheCardGrows()
    {
        // Twelve copies of the sentence are far too long for one line at either width used below,
        // so the text has to wrap in both.
        const QString longText = u"A very long explanation of what the button does. "_s.repeated(12);
        auto *row = new HelpActionRow(u"Accept all"_s, longText, std::nullopt);
        HelpCard card({new HelpNoteView(u"What you can do"_s, longText), row});
        QCOMPARE(row->does(), longText);
        // A layout asks for heightForWidth() only when this is true; otherwise the card would keep
        // one height and cut off wrapped text.
        QVERIFY(card.hasHeightForWidth());
        const int narrow = card.heightForWidth(280);
        const int wide = card.heightForWidth(700);
        // The same text needs more lines at 280 than at 700, so the narrow card must be the taller
        // one.
        QVERIFY2(narrow > wide, qPrintable(u"%1 vs %2"_s.arg(narrow).arg(wide)));

        card.resize(280, narrow);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        verifyPlainAndWrapped(card);
        // The 14 is the card's padding. The row's bottom has to stay above it, which shows that
        // the height computed for 280 really was enough for the wrapped text.
        QVERIFY(row->geometry().bottom() <= card.height() - 14);
    }

    void cardWithOnlyANoteKeepsItsPanel()
    {
        auto *note = new HelpNoteView(u"Lonely"_s, u"A card with no rows."_s);
        HelpCard card({note});
        card.resize(320, card.heightForWidth(320));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(note->geometry().topLeft(), QPoint(14, 14));
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height. A
        // note 72 high at y 14 ends at 85, so in a card 100 high the gap is 100 - 85 - 1 = 14.
        QCOMPARE(card.height() - note->geometry().bottom() - 1, 14);
        // The panel is painted: its fill shows in the padding, its outline at the edge.
        const QImage image = card.grab().toImage();
        const Palette &colours = Palette::light();
        // x = 7 is the middle of the left padding of 14, clear of both the outline and the note.
        // The point on the next line is the middle of the top edge, away from the corners.
        QCOMPARE(image.pixelColor(7, card.height() / 2).rgb(), colours.surfaceSunk.rgb());
        QCOMPARE(image.pixelColor(card.width() / 2, 0).rgb(), colours.border.rgb());
    }

    void briefingHelpLayout_data()
    {
        QTest::addColumn<bool>("showsSwipes");
        QTest::addColumn<QString>("shape");
        // Blocks 0 to 2 are the intro, 4 is the heading of the groups, 5 to 8 are the cards, and 3
        // and 9 are the dividers. With swipes one more note comes in at 10 and pushes the closing
        // notes back.
        QTest::newRow("without swipes") << false << u"NNNDNCCCCDNN"_s;
        QTest::newRow("with swipes") << true << u"NNNDNCCCCDNNN"_s;
    }

    void briefingHelpLayout()
    {
        QFETCH(bool, showsSwipes);
        QFETCH(QString, shape);
        BriefingHelpView view(showsSwipes);
        // QFETCH declares a local variable called shape, which hides the helper, so the call needs
        // the leading colons.
        QCOMPARE(::shape(view), shape);

        const QList<QWidget *> blocks = view.blocks();
        // The casts below are used without a null check because the shape was compared first: a
        // wrong kind of block at one of these positions has already ended the test.
        QCOMPARE(qobject_cast<HelpNoteView *>(blocks.at(0))->title(), BriefingHelp::intro().at(0).title);
        QCOMPARE(qobject_cast<HelpNoteView *>(blocks.at(4))->title(), BriefingHelp::groupsHeading().title);
        // After the second divider: the swiping note only when asked for, then the closing notes.
        const auto *afterDivider = qobject_cast<HelpNoteView *>(blocks.at(10));
        QCOMPARE(afterDivider->title(),
                 showsSwipes ? BriefingHelp::swiping().title : BriefingHelp::outro().at(0).title);
        QCOMPARE(qobject_cast<HelpNoteView *>(blocks.last())->title(), BriefingHelp::outro().last().title);

        // One card per group, in the table's order: its note, then its buttons.
        const QList<HelpCard *> cards = cardsOf(view);
        // Must hold before the loop, which uses one index for both lists.
        QCOMPARE(cards.size(), BriefingHelp::groups().size());
        for (int i = 0; i < cards.size(); ++i) {
            const BriefingHelp::Group &group = BriefingHelp::groups().at(i);
            const auto *note = qobject_cast<HelpNoteView *>(cards.at(i)->content().first());
            QVERIFY(note);
            QCOMPARE(note->title(), group.title);
            QCOMPARE(note->text(), group.what);
            const QList<HelpActionRow *> rows = rowsOf(cards.at(i));
            QCOMPARE(rows.size(), group.actions.size());
            for (int j = 0; j < rows.size(); ++j) {
                const HelpAction &action = group.actions.at(j);
                QCOMPARE(rows.at(j)->label(), action.label);
                QCOMPARE(rows.at(j)->does(), action.does);
                // A caption needs both a page that shows swipes and an action that has one. Only
                // its presence is compared here; actionRowSwipeCaption() covers the wording.
                QCOMPARE(rows.at(j)->swipeCaption().has_value(), showsSwipes && action.swipe.has_value());
            }
        }
    }

    void updatesHelpLayout_data()
    {
        QTest::addColumn<bool>("showsSwipes");
        QTest::addColumn<QString>("shape");
        QTest::newRow("without swipes") << false << u"NNNNDNCNNNDNCDNNN"_s;
        // The extra note comes at 13, straight after the second card and before the last divider.
        // On the briefing page it comes after the divider.
        QTest::newRow("with swipes") << true << u"NNNNDNCNNNDNCNDNNN"_s;
    }

    void updatesHelpLayout()
    {
        QFETCH(bool, showsSwipes);
        QFETCH(QString, shape);
        UpdatesHelpView view(showsSwipes);
        QCOMPARE(::shape(view), shape);

        const auto *anchored = qobject_cast<HelpNoteView *>(view.block(UpdatesHelpView::actionsAnchor));
        QVERIFY(anchored);
        QCOMPARE(anchored->title(), UpdatesHelp::actionsHeading().title);

        const QList<HelpCard *> cards = cardsOf(view);
        // The first card lists the kinds of change and the second the buttons; the two loops below
        // rely on this order.
        QCOMPARE(cards.size(), 2);
        QStringList kinds, kindCaptions, actions, captions;
        for (const HelpActionRow *row : rowsOf(cards.at(0))) {
            kinds << row->label();
            if (row->swipeCaption())
                kindCaptions << *row->swipeCaption();
        }
        for (const HelpActionRow *row : rowsOf(cards.at(1))) {
            actions << row->label();
            // A row without a caption adds an empty string, so captions stays in step with
            // actions. For the kinds above, only captions that exist are collected, so that list
            // must end up empty.
            captions << row->swipeCaption().value_or(QString());
        }
        QCOMPARE(kinds, QStringList({u"Add"_s, u"Done"_s, u"Change"_s, u"Remove"_s, u"Rule"_s}));
        QVERIFY(kindCaptions.isEmpty()); // the kinds are badges, never gestures
        QCOMPARE(actions,
                 QStringList({u"Reject"_s, u"Undo"_s, u"Accept all"_s, u"Accept"_s, u"Reject all"_s,
                              u"Close"_s, u"Later"_s}));
        if (showsSwipes) {
            // Only the first two actions, Reject and Undo, have a gesture; the five empty entries
            // belong to the rest.
            QCOMPARE(captions, QStringList({u"Swipe left"_s, u"Swipe right"_s, {}, {}, {}, {}, {}}));
        } else {
            QCOMPARE(captions, QStringList(7, QString()));
        }
    }

    void updatesHelpScrollsToActions()
    {
        UpdatesHelpView view(false);
        // An anchor that no block has is reported as false.
        QVERIFY(!view.scrollTo(u"nowhere"_s));
        // A height of 400 is less than the page needs, so there is something to scroll.
        view.resize(520, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Lets pending layout work finish, so that the 0 checked next is where the page settles
        // and not just its state before the first layout.
        QCoreApplication::processEvents();
        QCOMPARE(view.verticalScrollBar()->value(), 0); // it opens at its top

        QVERIFY(view.scrollTo(UpdatesHelpView::actionsAnchor));
        QWidget *target = view.block(UpdatesHelpView::actionsAnchor);
        const int top = target->mapTo(view.viewport(), QPoint(0, 0)).y();
        QVERIFY(view.verticalScrollBar()->value() > 0);
        // The heading reaches the top of the viewport unless too little content follows it. In
        // that case the bar stops at its maximum and the heading stays lower down.
        QVERIFY2(top == 0 || view.verticalScrollBar()->value() == view.verticalScrollBar()->maximum(),
                 qPrintable(QString::number(top)));
    }

    void scrollAskedForBeforeShowingHappensOnShow()
    {
        UpdatesHelpView view(false);
        // The answer is already true although the view has no final size yet, so the page has to
        // remember the request and carry it out later.
        QVERIFY(view.scrollTo(UpdatesHelpView::actionsAnchor));
        view.resize(520, 400);
        view.show();
        QWidget *target = view.block(UpdatesHelpView::actionsAnchor);
        // The scroll happens while events are handled after show(), so the position is polled
        // until it is 0 or the time runs out.
        QTRY_COMPARE(target->mapTo(view.viewport(), QPoint(0, 0)).y(), 0);
    }

    void mcpSetupLinksCallBack()
    {
        QList<McpSetupHelp::Destination> opened;
        // The callback writes to opened by reference. The list is declared before the view, so it
        // is still there for as long as the view can call back.
        McpSetupHelpView view([&opened](McpSetupHelp::Destination destination) { opened << destination; });
        view.resize(520, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        const QList<HelpLinkButton *> links = view.linkButtons();
        QCOMPARE(links.size(), 2);
        // Counting the buttons in the widget tree as well shows that linkButtons() leaves none
        // out.
        QCOMPARE(view.findChildren<HelpLinkButton *>().size(), 2);
        QCOMPARE(links.at(0)->text(), u"Open Connections"_s);
        QCOMPARE(links.at(0)->accessibleName(), u"Open Connections"_s);
        QCOMPARE(links.at(1)->text(), u"See prompts"_s);
        QCOMPARE(links.at(1)->accessibleName(), u"See prompts"_s);

        // Under step 1, and under the third try note.
        const QList<QWidget *> blocks = view.blocks();
        // Block 0 is the lead, so step 1 is block 1. The tries are blocks 8 to 10, which makes 10
        // the third.
        QVERIFY(blocks.at(1)->isAncestorOf(links.at(0)));
        QVERIFY(blocks.at(10)->isAncestorOf(links.at(1)));
        QVERIFY(blocks.last()->findChildren<HelpLinkButton *>().isEmpty()); // the trouble note has none

        QTest::mouseClick(links.at(0), Qt::LeftButton);
        QCOMPARE(opened, QList<McpSetupHelp::Destination>({McpSetupHelp::Destination::Connections}));
        // The second link sits far down the page, so it is scrolled into the viewport before the
        // mouse presses it.
        view.ensureWidgetVisible(links.at(1));
        QTest::mouseClick(links.at(1), Qt::LeftButton);
        QCOMPARE(opened,
                 QList<McpSetupHelp::Destination>(
                     {McpSetupHelp::Destination::Connections, McpSetupHelp::Destination::Prompts}));
        // From the keyboard as well.
        links.at(1)->setFocus();
        QTest::keyClick(links.at(1), Qt::Key_Space);
        // Two clicks and one key press make three calls; a key press that fired twice would give
        // four.
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.last(), McpSetupHelp::Destination::Prompts);
    }

    void mcpSetupPageOrder()
    {
        McpSetupHelpView view(nullptr);
        const QList<QWidget *> blocks = view.blocks();
        // lead, five steps, divider, heading, three tries, divider, trouble
        QCOMPARE(blocks.size(), 13);
        QCOMPARE(qobject_cast<QLabel *>(blocks.at(0))->text(), McpSetupHelp::lead());
        QVERIFY(qobject_cast<Divider *>(blocks.at(6)));
        QCOMPARE(qobject_cast<QLabel *>(blocks.at(7))->text(), u"Try it"_s);
        QVERIFY(qobject_cast<Divider *>(blocks.at(11)));
        QCOMPARE(blocks.at(12)->findChild<HelpNoteView *>()->title(), McpSetupHelp::trouble().title);
        // The note is nested inside the block, not the block itself, so it has to be looked up
        // with findChild().
        QVERIFY(blocks.at(12)->findChild<HelpNoteView *>()->text().contains(
            u" at https://claude.ai in a browser"_s));
        // Without a callback the buttons are still there, and a press changes nothing.
        QCOMPARE(view.linkButtons().size(), 2);
        // The spy proves that the press arrived, so the unchanged page below is not just the
        // result of a click that got lost.
        QSignalSpy pressed(view.linkButtons().first(), &QAbstractButton::clicked);
        view.linkButtons().first()->click();
        QCOMPARE(pressed.size(), 1);
        // Compares the pointers, so a page that had rebuilt its blocks would fail even if it
        // looked the same.
        QCOMPARE(view.blocks(), blocks);
        QVERIFY(view.linkButtons().first()->isEnabled());
    }

    void stepBadgesKeepTheirSize()
    {
        McpSetupHelpView view(nullptr);
        view.resize(300, 500); // narrow: the step bodies wrap over many lines
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QList<StepBadge *> badges = view.findChildren<StepBadge *>();
        QCOMPARE(badges.size(), 5);
        for (int i = 0; i < badges.size(); ++i) {
            // Relies on findChildren() returning the badges in the order in which the steps were
            // added.
            QCOMPARE(badges.at(i)->number(), i + 1);
            // The text next to a badge grows tall at this width, and a badge without a fixed size
            // could be stretched along with it.
            QCOMPARE(badges.at(i)->size(), QSize(24, 24));
        }
        verifyPlainAndWrapped(view);
    }

    void pagesShowPlainText()
    {
        BriefingHelpView briefing(true);
        UpdatesHelpView updates(true);
        McpSetupHelpView setup(nullptr);
        // The three pointers have different types, so the list needs its element type spelled out;
        // it cannot be deduced from the braces.
        for (HelpPage *page : std::initializer_list<HelpPage *> {&briefing, &updates, &setup}) {
            page->resize(420, 600);
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page));
            verifyPlainAndWrapped(*page);
            // A bar that is always there keeps the text width the same whether or not the page
            // overflows, so the text does not wrap anew when a bar appears.
            QCOMPARE(page->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        const HelpNoteView markup(u"<b>Title</b>"_s, u"<i>body</i> &amp;"_s);
        QCOMPARE(markup.titleLabel()->textFormat(), Qt::PlainText);
        // The tags and the entity come back unchanged: nothing is stripped, decoded or escaped on
        // the way in.
        QCOMPARE(markup.text(), u"<i>body</i> &amp;"_s);
    }

    // A page follows the scheme of the window it is shown in, whatever the
    // application's palette says, and recolours when that window's changes.
    void schemeChangeRecolours()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new BriefingHelpView(false);
        layout->addWidget(view);
        window.resize(420, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *note = qobject_cast<HelpNoteView *>(view->blocks().first());
        QCOMPARE(note->titleLabel()->palette().color(QPalette::WindowText), Palette::light().text);
        QCOMPARE(note->textLabel()->palette().color(QPalette::WindowText), Palette::light().muted);
        // The point (3, 3) lies in the corner of the viewport, before any text starts, so it shows
        // the page's background.
        QCOMPARE(QRgb(view->viewport()->grab().toImage().pixel(3, 3)), Palette::light().bg.rgb());

        // Only the window gets the dark palette. The page and its labels have to pick up the
        // change as children of that window.
        window.setPalette(qtPalette(ColorScheme::Dark));
        QCoreApplication::processEvents();
        // The application is still light, so the dark colours found below can only have come from
        // the window.
        QCOMPARE(colorScheme(QApplication::palette()), ColorScheme::Light);
        QCOMPARE(note->titleLabel()->palette().color(QPalette::WindowText), Palette::dark().text);
        QCOMPARE(note->textLabel()->palette().color(QPalette::WindowText), Palette::dark().muted);
        QCOMPARE(QRgb(view->viewport()->grab().toImage().pixel(3, 3)), Palette::dark().bg.rgb());
    }
};

ORVELLA_TEST_MAIN(TestHelpViews)
#include "tst_helpviews.moc"
