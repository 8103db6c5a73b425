// The item editor's and the new-task form's rules, without pixels: when the
// copies count as edited, what Save sends, which typed links are links, and
// the words that depend on a value.

#include "api/smartinsertrecords.h"
#include "app/editing/draftseed.h"
#include "app/editing/editingtexts.h"
#include "app/editing/itemcopies.h"
#include "builders.h"
#include "editingtesting.h"
#include "model/graphemes.h"
#include "testenvironment.h"

#include <QTest>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Checks the values behind the editor and the new-task form against literal expectations, without
// creating a widget. ItemCopies::of() takes copies of an item under ItemEditLimits, differsFrom()
// compares them with an item, and changes() gives what would be sent, or nothing when the title is
// blank. Links, wording and draft seeds are checked by direct calls. A slot whose name ends in
// _data fills the table for the slot of the same name, which Qt Test then runs once per row. The
// class has no fields, so the slots share no state and can run in any order.
Item richItem()
{
    Item item = makeItem(u"i-1"_s, u"Call Bo"_s);
    // The optional fields are filled so that clearing one of them in eachCopyCounts() is a real
    // change.
    item.note = u"Ask about Friday"_s;
    item.source = u"Bo"_s;
    item.due = QDate(2026, 3, 14);
    item.priority = Priority::High;
    // Two links with different labels and addresses: the reordering case needs two, and swapping
    // equal ones would change nothing.
    item.links = {link(u"Doc"_s, u"https://a.example/doc"_s), link(u"Sheet"_s, u"https://a.example/s"_s)};
    return item;
}

} // namespace

class TestItemDetailRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshCopiesAreClean()
    {
        const Item item = richItem();
        const ItemCopies copies = ItemCopies::of(item, ItemEditLimits {});
        QVERIFY(!copies.differsFrom(item));

        // No note and no source read as empty copies, and those are not edits.
        const Item bare = makeItem(u"i-2"_s, u"Bare"_s);
        const ItemCopies empty = ItemCopies::of(bare, ItemEditLimits {});
        // QString treats null and empty as equal, so these two lines accept either. The
        // differsFrom() check after them shows that an empty copy matches an absent note or
        // source.
        QCOMPARE(empty.note, QString());
        QCOMPARE(empty.source, QString());
        QVERIFY(!empty.differsFrom(bare));
    }

    void eachCopyCounts_data()
    {
        // The number picks a case in eachCopyCounts(). A row without a matching case leaves the
        // copies untouched, so it fails there instead of passing unnoticed.
        QTest::addColumn<int>("field");
        QTest::newRow("title") << 0;
        QTest::newRow("note emptied") << 1;
        QTest::newRow("source emptied") << 2;
        QTest::newRow("due cleared") << 3;
        QTest::newRow("due moved a day") << 4;
        QTest::newRow("priority") << 5;
        QTest::newRow("a link's label") << 6;
        QTest::newRow("links reordered") << 7;
        QTest::newRow("a link removed") << 8;
    }

    void eachCopyCounts()
    {
        QFETCH(int, field);
        const Item item = richItem();
        ItemCopies copies = ItemCopies::of(item, ItemEditLimits {});
        switch (field) {
        case 0:
            // The comparison uses the text as typed: "Call Bo " counts as edited even though
            // changes() would trim it back to "Call Bo".
            copies.title += u" "_s;
            break;
        case 1:
            copies.note.clear();
            break;
        case 2:
            copies.source.clear();
            break;
        case 3:
            copies.due.reset();
            break;
        case 4:
            // The arrow needs a due date to be present, which richItem() supplies: 14 March
            // becomes 15 March.
            copies.due = copies.due->addDays(1);
            break;
        case 5:
            copies.priority = Priority::Low;
            break;
        case 6:
            copies.links[0].label = u"Docs"_s;
            break;
        case 7:
            // The list keeps the same two links, so a comparison that ignored order would miss
            // this edit.
            std::swap(copies.links[0], copies.links[1]);
            break;
        case 8:
            copies.links.removeLast();
            break;
        }
        QVERIFY(copies.differsFrom(item));
    }

    void comparedWithTheItemAsItIsNow()
    {
        // The store's copy moved on; the editor's copies did not.
        Item item = richItem();
        // The copies are const and only the item changes below, so both answers come from the item
        // passed in: "Call Bo" differs from "Call Bo back" and matches again once the title is
        // restored.
        const ItemCopies copies = ItemCopies::of(item, ItemEditLimits {});
        item.title = u"Call Bo back"_s;
        QVERIFY(copies.differsFrom(item));
        item.title = u"Call Bo"_s;
        QVERIFY(!copies.differsFrom(item));
    }

    // Texts longer than a field shows: the fields get their starts, read
    // from the start alone, and a field left as it was given stands for the
    // whole text, so Save of another change never cuts it. A field edited
    // sends what it holds.
    void overLongTextsAreShownFromTheirStartAndKeptWhole()
    {
        // Each repeat is one visible character made of two UTF-16 units, so the title holds 500
        // units. A cut at 200 units would leave 100 characters, not the 200 expected below.
        Item item = makeItem(u"i-3"_s, repeated(u"e\u0301"_s, 250));
        // A thumb with its skin tone is two code points and four UTF-16 units, so a cut counted in
        // either could part the two. The 8100 repeats must stay above the note limit times
        // shownMultiple, or nothing would be cut.
        item.note = repeated(u"\U0001F44D\U0001F3FD"_s, 8100);
        item.source = repeated(u"x"_s, 830);
        const ItemEditLimits limits;
        ItemCopies copies = ItemCopies::of(item, limits);
        QCOMPARE(copies.title, repeated(u"e\u0301"_s, 200));
        QCOMPARE(copies.note, repeated(u"\U0001F44D\U0001F3FD"_s, ItemEditLimits::note * limits.shownMultiple));
        QCOMPARE(copies.source, repeated(u"x"_s, limits.sourceMax * limits.shownMultiple));
        // The shown starts are shorter than the item's texts, yet a field nobody touched must not
        // count as an edit.
        QVERIFY(!copies.differsFrom(item));

        // Changes something other than the texts, so that there is an edit to save while the three
        // shortened fields are as they were given. This needs makeItem() to start with a priority
        // other than Low.
        copies.priority = Priority::Low;
        QVERIFY(copies.differsFrom(item));
        std::optional<ItemChanges> changes = copies.changes();
        QVERIFY(changes);
        // The 250 characters of the item are sent, not the 200 in the field.
        QCOMPARE(changes->title, item.title);
        QCOMPARE(changes->note, item.note);
        QCOMPARE(changes->source, item.source);
        QCOMPARE(changes->priority, Priority::Low);

        copies.note = u"Short now."_s;
        copies.title += u"!"_s;
        changes = copies.changes();
        QVERIFY(changes);
        QCOMPARE(changes->note, std::optional(u"Short now."_s));
        // Once edited, the title is the field's text alone: 200 characters and the mark, with the
        // last 50 of the item's title gone. The source, still untouched, goes whole.
        QCOMPARE(changes->title, repeated(u"e\u0301"_s, 200) + u"!"_s);
        QCOMPARE(changes->source, item.source);

        // Put back as it was given, a field stands for the whole text again.
        copies.title = repeated(u"e\u0301"_s, 200);
        // What counts is the text the field holds now, not whether it was ever edited: the 200
        // given characters stand for the 250 again.
        QCOMPARE(copies.wholeTitle(), item.title);

        // A text within what a field shows is given whole.
        Item shorter = makeItem(u"i-4"_s, u"Call Bo"_s);
        shorter.note = repeated(u"n"_s, 2100);
        const ItemCopies whole = ItemCopies::of(shorter, limits);
        QCOMPARE(whole.note, *shorter.note);
        // With the full text in the field there is no longer version to hold on to.
        QVERIFY(!whole.keptNote);
    }

    void whatSaveSends_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("sentTitle");
        QTest::addColumn<std::optional<QString>>("sentNote");
        QTest::addColumn<std::optional<QString>>("sentSource");

        // A row's values must have exactly the column's type, so "none" is a typed empty optional
        // here and not std::nullopt.
        const std::optional<QString> none;
        QTest::newRow("spaces around the title go")
            << u" Call Bo "_s << u"n"_s << u"s"_s << true << u"Call Bo"_s << std::optional(u"n"_s)
            << std::optional(u"s"_s);
        QTest::newRow("line breaks and tabs around the title go, inner ones stay")
            << u"\t\nCall\nBo \r\n"_s << u"n"_s << u"s"_s << true << u"Call\nBo"_s << std::optional(u"n"_s)
            << std::optional(u"s"_s);
        QTest::newRow("note and who of spaces are sent as typed")
            << u"T"_s << u"   "_s << u" \t"_s << true << u"T"_s << std::optional(u"   "_s)
            << std::optional(u" \t"_s);
        QTest::newRow("empty note and who are sent as none")
            << u"T"_s << QString() << QString() << true << u"T"_s << none << none;
        // The last three values are not read when nothing is sent, but a row still has to fill
        // each column.
        QTest::newRow("three spaces: nothing")
            << u"   "_s << u"n"_s << u"s"_s << false << QString() << none << none;
        QTest::newRow("only line breaks: nothing")
            << u"\n\r\n\u2028"_s << u"n"_s << u"s"_s << false << QString() << none << none;
    }

    void whatSaveSends()
    {
        QFETCH(QString, title);
        QFETCH(QString, note);
        QFETCH(QString, source);
        QFETCH(bool, sent);
        // Starting from richItem() gives due, priority and links real values, so the last three
        // checks can show that they pass through unchanged.
        ItemCopies copies = ItemCopies::of(richItem(), ItemEditLimits {});
        copies.title = title;
        copies.note = note;
        copies.source = source;
        // canSave() and changes() must agree on each title, so that saving is offered exactly when
        // there is something to send.
        QCOMPARE(copies.canSave(), sent);
        const std::optional<ItemChanges> changes = copies.changes();
        QCOMPARE(changes.has_value(), sent);
        // The optional is empty for these rows, so reading through it below would be undefined.
        if (!sent)
            return;
        QTEST(changes->title, "sentTitle");
        QTEST(changes->note, "sentNote");
        QTEST(changes->source, "sentSource");
        QCOMPARE(changes->due, copies.due);
        QCOMPARE(changes->priority, copies.priority);
        QCOMPARE(changes->links, copies.links);
    }

    void typedLinks_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("keptLabel");
        QTest::addColumn<QString>("keptAddress");
        QTest::newRow("https") << u"Doc"_s << u"https://a.b/x"_s << true << u"Doc"_s << u"https://a.b/x"_s;
        QTest::newRow("http") << u"Doc"_s << u"http://a.b"_s << true << u"Doc"_s << u"http://a.b"_s;
        // The scheme is matched without regard to case and reads back in small letters.
        QTest::newRow("scheme in capitals")
            << u"Doc"_s << u"HTTPS://a.b/x"_s << true << u"Doc"_s << u"https://a.b/x"_s;
        // The address starts with a no-break space, which is trimmed like an ordinary one.
        QTest::newRow("spaces and tabs trimmed")
            << u" Doc\t"_s << u"\u00a0https://a.b "_s << true << u"Doc"_s << u"https://a.b"_s;
        QTest::newRow("label of spaces") << u"   "_s << u"https://a.b"_s << false << QString() << QString();
        QTest::newRow("no label, no stand-in for it")
            << QString() << u"https://a.b"_s << false << QString() << QString();
        QTest::newRow("empty address") << u"Doc"_s << QString() << false << QString() << QString();
        QTest::newRow("no scheme") << u"Doc"_s << u"a.b"_s << false << QString() << QString();
        QTest::newRow("ftp") << u"Doc"_s << u"ftp://a.b"_s << false << QString() << QString();
        QTest::newRow("mailto") << u"Doc"_s << u"mailto:x@y.z"_s << false << QString() << QString();
        QTest::newRow("file") << u"Doc"_s << u"file:///etc/passwd"_s << false << QString() << QString();
        QTest::newRow("javascript") << u"Doc"_s << u"javascript:alert(1)"_s << false << QString()
                                    << QString();
        // The scheme alone is not enough: this address has an allowed one but names no host.
        QTest::newRow("no host") << u"Doc"_s << u"https://"_s << false << QString() << QString();
        QTest::newRow("space in the host") << u"Doc"_s << u"https://a b"_s << false << QString() << QString();
        // Titles lose line breaks at their ends, but here a single trailing one makes the whole
        // address refused.
        QTest::newRow("line break is not trimmed")
            << u"Doc"_s << u"https://a.b\n"_s << false << QString() << QString();
    }

    void typedLinks()
    {
        QFETCH(QString, label);
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        const std::optional<ItemLink> parsed = parsedNewLink(label, address);
        QCOMPARE(parsed.has_value(), accepted);
        if (!accepted)
            return;
        QTEST(parsed->label, "keptLabel");
        // Compared through url(), so the expected column holds the address as QUrl writes it, not
        // as it was typed.
        QTEST(parsed->url().toString(), "keptAddress");
    }

    void sharedStatus_data()
    {
        QTest::addColumn<SharedState>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("pending") << SharedState::Pending << u"Sent to Sam — not accepted yet"_s;
        QTest::newRow("accepted") << SharedState::Accepted << u"Sam has this"_s;
        QTest::newRow("declined") << SharedState::Declined << u"Sam said no — it is yours again"_s;
        QTest::newRow("done claimed") << SharedState::DoneClaimed << u"Sam says this is done"_s;
    }

    void sharedStatus()
    {
        QFETCH(SharedState, state);
        QTEST(EditingTexts::sharedStatus(WireSharedMark {u"Sam"_s, state}), "text");
    }

    void words()
    {
        QCOMPARE(EditingTexts::limitReached(200), u"Limit reached — 200 characters."_s);
        QCOMPARE(EditingTexts::linkCount(2, 3), u"2 of 3"_s);
        QCOMPARE(EditingTexts::linksAttached(1), u"1 link attached"_s);
        QCOMPARE(EditingTexts::linksAttached(3), u"3 links attached"_s);
        // Labels are joined in list order, and the addresses are left out.
        QCOMPARE(EditingTexts::linkLabels({link(u"A"_s, u"https://a.b"_s), link(u"B"_s, u"https://b.c"_s),
                                           link(u"C"_s, u"https://c.d"_s)}),
                 u"A, B, C"_s);
        QCOMPARE(EditingTexts::sectionName(Section::Action), u"Action item"_s);
        QCOMPARE(EditingTexts::sectionName(Section::Waiting), u"Waiting on"_s);
        QCOMPARE(EditingTexts::sectionName(Section::Note), u"Note"_s);
        // The words name what a click will do, not the present state, so an open item offers "Mark
        // as done".
        QCOMPARE(EditingTexts::toggleTitle(ItemStatus::Open), u"Mark as done"_s);
        QCOMPARE(EditingTexts::toggleTitle(ItemStatus::Done), u"Mark as not done"_s);
    }

    void addedInTheUsersZoneAndLocale()
    {
        // 09:00 UTC is 04:00 in New York, where the tests run.
        const QDateTime created = QDateTime::fromString(u"2026-03-01T09:00:00Z"_s, Qt::ISODate);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // Daylight saving has not begun on 1 March, so New York is five hours behind UTC. The
        // expected time is formatted by the same locale because the space before AM depends on
        // Qt's locale data.
        QCOMPARE(EditingTexts::added(created, us),
                 u"Mar 1, 2026, "_s + us.toString(QTime(4, 0), QLocale::ShortFormat));
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(EditingTexts::added(created, german), u"1. M\u00e4rz 2026, 04:00"_s);
    }

    void seeds()
    {
        // A blank seed carries its limits but does not apply them: 150 characters stay although
        // titleMax is 140. fromSmartDraft() below does cut.
        const DraftSeed blank = DraftSeed::blank(repeated(u"a"_s, 150), Priority::High);
        QCOMPARE(blank.title.size(), 150); // the quick-add text as typed
        QCOMPARE(blank.priority, Priority::High);
        QCOMPARE(blank.section, Section::Action);
        QVERIFY(blank.note.isEmpty() && blank.source.isEmpty() && !blank.due && blank.links.isEmpty());
        QCOMPARE(blank.notice, std::nullopt);
        QCOMPARE(blank.titleMax, 140);
        QCOMPARE(blank.sourceMax, 80);

        const SmartDraft draft {
            .title = repeated(u"\U0001F1EB\U0001F1F7"_s, 150),
            .details = u"Details"_s,
            .who = repeated(u"o\u0308"_s, 90),
            .due = QDate(2026, 4, 2),
            .section = Section::Waiting,
            .priority = Priority::Low,
            .links = {link(u"A"_s, u"https://a.b"_s)},
        };
        const DraftSeed seeded = DraftSeed::fromSmartDraft(draft, u"Drafted from your clipboard"_s);
        // A flag is two code points and four UTF-16 units but counts as one character: 140 of the
        // 150 stay and ten move to the note. Cutting at 140 units would keep just 35 flags.
        QCOMPARE(seeded.title, repeated(u"\U0001F1EB\U0001F1F7"_s, 140));
        // Likewise 80 of the 90 stay, and the other ten follow the title's remainder in the note,
        // each part on its own line before the details.
        QCOMPARE(seeded.source, repeated(u"o\u0308"_s, 80));
        // What the limits cut off leads the note, so nothing of the draft is lost.
        QCOMPARE(seeded.note,
                 repeated(u"\U0001F1EB\U0001F1F7"_s, 10) + u'\n' + repeated(u"o\u0308"_s, 10) +
                     u"\nDetails"_s);
        QCOMPARE(seeded.due, QDate(2026, 4, 2));
        QCOMPARE(seeded.section, Section::Waiting);
        QCOMPARE(seeded.priority, Priority::Low);
        QCOMPARE(seeded.links, draft.links);
        QCOMPARE(seeded.notice, u"Drafted from your clipboard"_s);

        // With nothing cut off and no details, the note must be truly empty, without line breaks
        // left over from joining the parts.
        const DraftSeed bare = DraftSeed::fromSmartDraft(
            SmartDraft {u"T"_s, {}, {}, {}, Section::Note, Priority::Medium, {}}, std::nullopt);
        QVERIFY(bare.note.isEmpty() && bare.source.isEmpty());
    }
};

ORVELLA_TEST_MAIN(TestItemDetailRules)
#include "tst_itemdetail_rules.moc"
