// The item editor over a store on the stand-in service: its copies against
// the store's item, what Save sends, the limits as the user types, the links,
// note and footer, and its life across the store's rebuilds.

#include "app/editing/itemdetail.h"
#include "app/editing/linkseditor.h"
#include "app/editing/plaintextfield.h"
#include "editingtesting.h"
#include "kit/controls/segmentedcontrol.h"
#include "model/graphemes.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

QJsonObject linkObject(const QString &label, const QString &url)
{
    return {{u"label"_s, label}, {u"url"_s, url}};
}

// One value for each row of the edit table. The test switches on it to make the edit and check the
// matching copy, then runs the same bar and revert checks for all of them.
enum class Edit { Title, Who, DueSet, DueCleared, DuePicked, Priority, LinkAdded, LinkRemoved, Note };

} // namespace

// Lets the test table carry Edit in a column and QFETCH read it back. The macro specialises a Qt
// template, so it has to stand outside the namespace.
Q_DECLARE_METATYPE(Edit)

class TestItemDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Items are seeded before the store refreshes, so that the first load already brings them in.
    // The count at the end catches a seed the store didn't take, before a test fails on it in a
    // less obvious way.
    void init()
    {
        QVERIFY(fixture.startWindow());
        StandInList &list = fixture.service->list();
        list.seedItem({{u"id"_s, u"rich"_s},
                       {u"title"_s, u"Call Bo about the venue"_s},
                       {u"note"_s, u"Ask about Friday.\nAnd the deposit."_s},
                       {u"source"_s, u"Bo"_s},
                       {u"due"_s, u"2026-03-16"_s},
                       {u"priority"_s, u"high"_s},
                       {u"section"_s, u"waiting"_s},
                       {u"links"_s,
                        QJsonArray {linkObject(u"Venue list"_s, u"https://example.com/venues"_s),
                                    linkObject(u"Budget"_s, u"https://example.com/budget/2026"_s)}}});
        // Has neither note, source, due date nor links, so tests use it where a field must start
        // empty or a date must be set for the first time.
        list.seedItem({{u"id"_s, u"bare"_s}, {u"title"_s, u"Renew the parking permit"_s}});
        // The name in angle brackets is there for the status line, which must show it as plain
        // characters and not read it as markup.
        list.seedItem({{u"id"_s, u"suggested"_s},
                       {u"title"_s, u"Reply to Dana"_s},
                       {u"origin"_s, u"ai"_s},
                       {u"shared"_s, QJsonObject {{u"with"_s, u"Sam <b>"_s}, {u"state"_s, u"pending"_s}}}});
        // Each text is past the limit its field applies to edits: 250 characters against 200 in
        // the title, 230 against 200 in Who, and 2100 against 2000 in the note.
        list.seedItem({{u"id"_s, u"long"_s},
                       {u"title"_s, repeated(u"t"_s, 250)},
                       {u"source"_s, repeated(u"w"_s, 230)},
                       {u"note"_s, repeated(u"\U0001F44D\U0001F3FD"_s, 2100)}});
        fixture.makeStore();
        finish(fixture.store->refresh());
        QCOMPARE(fixture.store->document().items.size(), 4);
    }

    // The editor goes before the window is stopped. The record of deletions, the scripts and the
    // clipboard outlive a single test, so each is emptied here to keep the tests independent of
    // their order.
    void cleanup()
    {
        detail.reset();
        deleted.clear();
        fixture.service->clearScripts();
        QGuiApplication::clipboard()->clear();
        fixture.stopWindow();
    }

    void freshItemShowsItsValues()
    {
        ItemDetail &editor = open(u"rich"_s);
        QCOMPARE(title()->text(), u"Call Bo about the venue"_s);
        QCOMPARE(child<QLineEdit>("who")->text(), u"Bo"_s);
        QCOMPARE(child<QDateEdit>("duePicker")->date(), QDate(2026, 3, 16));
        // isVisibleTo() asks whether the widget would show if the editor did, so the answer
        // depends on the editor's own choices and not on what the window system has put on screen
        // yet.
        QVERIFY(!child<QWidget>("setDue")->isVisibleTo(&editor));
        QCOMPARE(child<SegmentedControl>("priority")->currentIndex(), 2);
        QCOMPARE(child<QLabel>("section")->text(), u"Waiting on"_s);
        QVERIFY(!child<QWidget>("origin")->isVisibleTo(&editor));
        QCOMPARE(note()->text(), u"Ask about Friday.\nAnd the deposit."_s);
        QCOMPARE(editor.findChild<LinksEditor *>()->links().size(), 2);
        QVERIFY(!editor.isDirty());
        QVERIFY(!saveBar()->isVisibleTo(&editor));
        QVERIFY(!child<QWidget>("limitCaption")->isVisibleTo(&editor));
    }

    // Most rows use the rich item. The undated item is needed for setting a first date, and its
    // empty note makes the typed text the whole of the expected copy.
    void eachEditShowsTheBarAndRevertTakesItBack_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<Edit>("edit");
        QTest::newRow("title typed") << u"rich"_s << Edit::Title;
        QTest::newRow("who typed") << u"rich"_s << Edit::Who;
        QTest::newRow("a date set on an undated item") << u"bare"_s << Edit::DueSet;
        QTest::newRow("the date cleared") << u"rich"_s << Edit::DueCleared;
        QTest::newRow("another day picked") << u"rich"_s << Edit::DuePicked;
        QTest::newRow("priority chosen") << u"rich"_s << Edit::Priority;
        QTest::newRow("a link added") << u"rich"_s << Edit::LinkAdded;
        QTest::newRow("a link removed") << u"rich"_s << Edit::LinkRemoved;
        QTest::newRow("note typed") << u"bare"_s << Edit::Note;
    }

    void eachEditShowsTheBarAndRevertTakesItBack()
    {
        QFETCH(QString, item);
        QFETCH(Edit, edit);
        ItemDetail &editor = open(item);
        // Three records are taken before the edit: the editor's copies for the comparison after
        // Revert, the store's item to show that it stays as it was, and the number of requests to
        // show that none is sent.
        const ItemCopies before = editor.copies();
        const Item stored = *fixture.store->item(item);
        const qsizetype requestsBefore = fixture.service->requests().size();
        auto *links = editor.findChild<LinksEditor *>();

        switch (edit) {
        case Edit::Title:
            title()->moveCursor(QTextCursor::End);
            QTest::keyClicks(title(), u" now"_s);
            QCOMPARE(editor.copies().title, u"Call Bo about the venue now"_s);
            break;
        case Edit::Who:
            QTest::keyClicks(child<QLineEdit>("who"), u" and Ann"_s);
            QCOMPARE(editor.copies().source, u"Bo and Ann"_s);
            break;
        case Edit::DueSet:
            // The expected day is written out, so it can't come from the calendar of the machine
            // that runs the test.
            QTest::mouseClick(child<QWidget>("setDue"), Qt::LeftButton);
            // Today, in the user's time zone.
            QCOMPARE(editor.copies().due, QDate(2026, 3, 14));
            QVERIFY(child<QWidget>("duePicker")->isVisibleTo(&editor));
            QCOMPARE(child<QDateEdit>("duePicker")->date(), QDate(2026, 3, 14));
            break;
        case Edit::DueCleared:
            QTest::mouseClick(child<QWidget>("clearDue"), Qt::LeftButton);
            QCOMPARE(editor.copies().due, std::nullopt);
            QVERIFY(child<QWidget>("setDue")->isVisibleTo(&editor));
            QVERIFY(!child<QWidget>("duePicker")->isVisibleTo(&editor));
            break;
        case Edit::DuePicked:
            child<QDateEdit>("duePicker")->setDate(QDate(2026, 3, 20));
            QCOMPARE(editor.copies().due, QDate(2026, 3, 20));
            break;
        case Edit::Priority: {
            auto *priority = child<SegmentedControl>("priority");
            // One sixth of the width is the middle of the first of three equal segments: in a
            // control 300 wide, x is 50 and the first segment ends at 100. That segment is Low,
            // index 0.
            QTest::mouseClick(priority, Qt::LeftButton, {},
                              QPoint(priority->width() / 6, priority->height() / 2));
            QCOMPARE(editor.copies().priority, Priority::Low);
            break;
        }
        case Edit::LinkAdded:
            QTest::keyClicks(child<QLineEdit>("linkLabel"), u"Map"_s);
            QTest::keyClicks(child<QLineEdit>("linkAddress"), u"https://example.com/map"_s);
            // Return in the address field adds the link just as the button does. Both fields must
            // be empty afterwards, so the next link starts afresh.
            QTest::keyClick(child<QLineEdit>("linkAddress"), Qt::Key_Return);
            QCOMPARE(editor.copies().links.size(), 3);
            QCOMPARE(editor.copies().links.last(), (ItemLink {u"Map"_s, QUrl(u"https://example.com/map"_s)}));
            QVERIFY(links->newLabel().isEmpty() && links->newAddress().isEmpty());
            break;
        case Edit::LinkRemoved:
            // The number in the object name is the row's position from zero, so this removes the
            // venue list and Budget moves up to first place.
            QTest::mouseClick(child<QWidget>("removeLink0"), Qt::LeftButton);
            QCOMPARE(editor.copies().links.size(), 1);
            QCOMPARE(editor.copies().links.first().label, u"Budget"_s);
            break;
        case Edit::Note:
            QTest::keyClicks(note(), u"Bring the form"_s);
            QCOMPARE(editor.copies().note, u"Bring the form"_s);
            break;
        }
        QVERIFY(editor.isDirty());
        QVERIFY(saveBar()->isVisibleTo(&editor));
        // The store's item is untouched until Save.
        QCOMPARE(*fixture.store->item(item), stored);

        QTest::mouseClick(child<QPushButton>("revert"), Qt::LeftButton);
        QVERIFY(!editor.isDirty());
        QVERIFY(!saveBar()->isVisibleTo(&editor));
        // The copies are compared as a whole, then the widgets one by one, because a revert could
        // put the values right and still leave old text in a field.
        QCOMPARE(editor.copies(), before);
        QCOMPARE(title()->text(), before.title);
        QCOMPARE(note()->text(), before.note);
        QCOMPARE(child<QLineEdit>("who")->text(), before.source);
        QCOMPARE(links->links(), before.links);
        // Covers both date edits in one line: the picker must be gone again after a date was set
        // on the undated item, and back after the date of the rich item was cleared.
        QCOMPARE(child<QWidget>("duePicker")->isVisibleTo(&editor), before.due.has_value());
        // Neither editing nor reverting may reach the service, so the number of requests has to be
        // the same as before the edit.
        QCOMPARE(fixture.service->requests().size(), requestsBefore);
    }

    // Being dirty is a comparison with the item's values and not a memory of having been touched.
    // Setting a date and clearing it leads back to no date, so nothing is left to save.
    void aDateSetThenClearedIsNoEdit()
    {
        ItemDetail &editor = open(u"bare"_s);
        QTest::mouseClick(child<QWidget>("setDue"), Qt::LeftButton);
        QVERIFY(editor.isDirty());
        QTest::mouseClick(child<QWidget>("clearDue"), Qt::LeftButton);
        QVERIFY(!editor.isDirty());
        QVERIFY(!saveBar()->isVisibleTo(&editor));
    }

    void saveSendsOneUpdateWithTheEdits()
    {
        ItemDetail &editor = open(u"rich"_s);
        title()->selectAll();
        QTest::keyClicks(title(), u"Call Bo today"_s);
        auto *priority = child<SegmentedControl>("priority");
        // Half the width falls in the middle segment, which is Medium, while the item starts as
        // High.
        QTest::mouseClick(priority, Qt::LeftButton, {},
                          QPoint(priority->width() / 2, priority->height() / 2));
        QTest::mouseClick(child<QWidget>("clearDue"), Qt::LeftButton);
        // Has to come before the save: the clock must already have moved when the reload stamps
        // its time, or the wait couldn't tell the new stamp from the old one.
        expectReload();
        QTest::mouseClick(child<QPushButton>("save"), Qt::LeftButton);

        // The store shows the change at once, so the bar goes before the service answers.
        QVERIFY(!saveBar()->isVisibleTo(&editor));
        // Read without waiting, since the store takes the change over before the service has
        // answered. The service's own copy is awaited separately further down.
        QCOMPARE(fixture.store->item(u"rich"_s)->title, u"Call Bo today"_s);
        QTRY_COMPARE(callsOf(*fixture.service, u"updateItem"_s).size(), 1);
        const QJsonArray args = callsOf(*fixture.service, u"updateItem"_s).first().args();
        QCOMPARE(args.at(0).toString(), u"rich"_s);
        const QJsonObject fields = args.at(1).toObject();
        QCOMPARE(fields.value(u"title"_s).toString(), u"Call Bo today"_s);
        QCOMPARE(fields.value(u"priority"_s).toString(), u"medium"_s);
        // A cleared date is sent as an explicit null. A key left out would read as Undefined, for
        // which isNull() is false, so this check fails if the date is merely not mentioned.
        QVERIFY(fields.value(u"due"_s).isNull());
        // What the user left alone goes back as the item has it.
        QCOMPARE(fields.value(u"note"_s).toString(), u"Ask about Friday.\nAnd the deposit."_s);
        QCOMPARE(fields.value(u"source"_s).toString(), u"Bo"_s);
        QCOMPARE(fields.value(u"links"_s).toArray(),
                 (QJsonArray {linkObject(u"Venue list"_s, u"https://example.com/venues"_s),
                              linkObject(u"Budget"_s, u"https://example.com/budget/2026"_s)}));

        QTRY_COMPARE(fixture.service->list().item(u"rich"_s)->value(u"title"_s).toString(),
                     u"Call Bo today"_s);
        waitForReload();
        QVERIFY(!editor.isDirty());
        // Counted again after the reload, since the editor has been handed a new copy of the item
        // by then and must not answer that with a second update.
        QCOMPARE(callsOf(*fixture.service, u"updateItem"_s).size(), 1);
    }

    void theTitleIsSentTrimmedTheNoteAsTyped()
    {
        ItemDetail &editor = open(u"bare"_s);
        title()->selectAll();
        // Inserted as text because it ends in a line break, and a Return key press in the title
        // would save instead.
        title()->insertPlainText(u"  Renew it \t\n"_s);
        QTest::keyClicks(note(), u"  "_s);
        expectReload();
        editor.save();
        waitForReload();
        QCOMPARE(callsOf(*fixture.service, u"updateItem"_s).size(), 1);
        const QJsonObject fields = callsOf(*fixture.service, u"updateItem"_s).first().args().at(1).toObject();
        // The title loses the spaces, the tab and the line break at its ends. The note's two
        // spaces go out unchanged, so whitespace alone counts as a note.
        QCOMPARE(fields.value(u"title"_s).toString(), u"Renew it"_s);
        QCOMPARE(fields.value(u"note"_s).toString(), u"  "_s);
        QVERIFY(fields.value(u"source"_s).isNull());
        // The copies are not reset: the field keeps what the user typed.
        QCOMPARE(title()->text(), u"  Renew it \t\n"_s);
    }

    void emptiedNoteAndWhoAreSentAsNone()
    {
        ItemDetail &editor = open(u"rich"_s);
        note()->selectAll();
        QTest::keyClick(note(), Qt::Key_Delete);
        child<QLineEdit>("who")->selectAll();
        QTest::keyClick(child<QLineEdit>("who"), Qt::Key_Delete);
        QVERIFY(editor.isDirty());
        expectReload();
        editor.save();
        waitForReload();
        QCOMPARE(callsOf(*fixture.service, u"updateItem"_s).size(), 1);
        const QJsonObject fields = callsOf(*fixture.service, u"updateItem"_s).first().args().at(1).toObject();
        // An emptied text is sent as null and not as an empty string, so the item ends up with no
        // note and no source. As with the date, a key left out would fail here.
        QVERIFY(fields.value(u"note"_s).isNull());
        QVERIFY(fields.value(u"source"_s).isNull());
    }

    // Blank here takes in line breaks, the line separator and no-break spaces, alone or mixed with
    // ordinary spaces and tabs. In each row the button is off.
    void blankTitlesCannotBeSaved_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("three spaces") << u"   "_s;
        QTest::newRow("tabs and no-break spaces") << u"\t\u00a0"_s;
        QTest::newRow("only line breaks") << u"\n\n"_s;
        QTest::newRow("line separator and spaces") << u" \u2028 "_s;
    }

    void blankTitlesCannotBeSaved()
    {
        QFETCH(QString, typed);
        ItemDetail &editor = open(u"rich"_s);
        title()->selectAll();
        title()->insertPlainText(typed);
        QVERIFY(editor.isDirty());
        QVERIFY(saveBar()->isVisibleTo(&editor));
        QVERIFY(!child<QPushButton>("save")->isEnabled());
        QVERIFY(child<QPushButton>("revert")->isEnabled());
        // A disabled button stops clicks only, so the direct call and the Return key are tried as
        // well. Both must come to nothing by a check of their own.
        editor.save();
        QTest::keyClick(title(), Qt::Key_Return);
        // There is no event to wait for when nothing is sent, so a stray update gets 50 ms to
        // arrive before the calls are counted.
        QTest::qWait(50);
        QCOMPARE(callsOf(*fixture.service, u"updateItem"_s).size(), 0);
        QCOMPARE(fixture.store->item(u"rich"_s)->title, u"Call Bo about the venue"_s);
    }

    void returnInTheTitleSaves()
    {
        open(u"bare"_s);
        title()->moveCursor(QTextCursor::End);
        QTest::keyClicks(title(), u" soon"_s);
        expectReload();
        QTest::keyClick(title(), Qt::Key_Return);
        // The store has the new title as soon as the key press returns. The wait that follows is
        // for the service's part, so that one update can be counted.
        QCOMPARE(fixture.store->item(u"bare"_s)->title, u"Renew the parking permit soon"_s);
        waitForReload();
        QCOMPARE(callsOf(*fixture.service, u"updateItem"_s).size(), 1);
    }

    // Typed and kept are numbers of characters as the user sees them. The limits are 200 for title
    // and Who, 80 for a link's label, 1000 for its address and 2000 for the note. 250 thumbs are
    // 1000 code units, and the 200 that stay are 800.
    void limitsCountWhatTheUserSees_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("caption");
        const QString thumb = u"\U0001F44D\U0001F3FD"_s; // four code units, one character
        const QString accent = u"e\u0301"_s; // two code units, one character
        const QString flag = u"\U0001F1EB\U0001F1F7"_s;
        QTest::newRow("title pasted 250 emoji") << u"title"_s << thumb << 250 << 200 << true;
        // The caption belongs to the title alone and shows once the limit is reached, not just
        // when something was cut. Exactly 200 shows it, and 199 in the next row doesn't.
        QTest::newRow("title of exactly 200 combined letters") << u"title"_s << accent << 200 << 200 << true;
        QTest::newRow("title of 199 flags") << u"title"_s << flag << 199 << 199 << false;
        QTest::newRow("title, 200 plain letters as code units") << u"title"_s << u"a"_s << 201 << 200 << true;
        QTest::newRow("who of 201") << u"who"_s << accent << 201 << 200 << false;
        QTest::newRow("who of 200 emoji kept") << u"who"_s << thumb << 200 << 200 << false;
        QTest::newRow("link label of 90") << u"linkLabel"_s << flag << 90 << 80 << false;
        QTest::newRow("link address past 1000") << u"linkAddress"_s << accent << 1001 << 1000 << false;
        QTest::newRow("note of 2001") << u"note"_s << thumb << 2001 << 2000 << false;
        QTest::newRow("note of 2000 kept") << u"note"_s << accent << 2000 << 2000 << false;
    }

    void limitsCountWhatTheUserSees()
    {
        QFETCH(QString, field);
        QFETCH(QString, unit);
        QFETCH(int, typed);
        QFETCH(int, kept);
        QFETCH(bool, caption);
        ItemDetail &editor = open(u"bare"_s);
        const QString text = repeated(unit, typed);
        QString inField;
        // The column holds the object name of the field. Title and note are multi-line fields and
        // the others are line edits, so the two kinds are found and filled by different calls.
        if (field == u"title" || field == u"note") {
            auto *edit = editor.findChild<PlainTextField *>(field);
            edit->selectAll();
            // The whole text goes in as one edit, as a paste does, so the limit must cut a long
            // insert and not merely refuse further keys.
            edit->insertPlainText(text);
            inField = edit->text();
            QCOMPARE(field == u"title" ? editor.copies().title : editor.copies().note, inField);
        } else {
            auto *edit = editor.findChild<QLineEdit *>(field);
            edit->selectAll();
            edit->insert(text);
            inField = edit->text();
        }
        // Comparing with whole repeated units also shows that the cut falls between characters:
        // half a flag or a letter without its accent would differ.
        QCOMPARE(inField, repeated(unit, kept));
        QCOMPARE(child<QWidget>("limitCaption")->isVisibleTo(&editor), caption);
        if (field == u"who")
            QCOMPARE(editor.copies().source, inField);
    }

    void deletingOneCharacterHidesTheCaption()
    {
        ItemDetail &editor = open(u"bare"_s);
        title()->selectAll();
        title()->insertPlainText(repeated(u"x"_s, 250));
        QVERIFY(child<QWidget>("limitCaption")->isVisibleTo(&editor));
        QVERIFY(child<QWidget>("limitCaption")
                    ->findChildren<QLabel *>()
                    .constFirst()
                    ->text()
                    .contains(u"Limit reached — 200 characters."_s));
        title()->moveCursor(QTextCursor::End);
        // The 250 letters were cut to 200, so one deletion leaves 199. That is below the limit,
        // and the caption has to go.
        QTest::keyClick(title(), Qt::Key_Backspace);
        QCOMPARE(Graphemes::count(title()->text()), 199);
        QVERIFY(!child<QWidget>("limitCaption")->isVisibleTo(&editor));
    }

    void storedTextOverTheLimits()
    {
        // The title is shown cut, with the caption; shown in part is no
        // edit, and Save of another change sends the title whole.
        ItemDetail &editor = open(u"long"_s);
        QCOMPARE(title()->text(), repeated(u"t"_s, 200));
        QVERIFY(child<QWidget>("limitCaption")->isVisibleTo(&editor));
        QVERIFY(!editor.isDirty());
        // The note written elsewhere is shown whole and is no edit of its own.
        QCOMPARE(note()->text(), repeated(u"\U0001F44D\U0001F3FD"_s, 2100));
        QCOMPARE(editor.copies().note, note()->text());
        // So is a Who text written elsewhere.
        QCOMPARE(child<QLineEdit>("who")->text(), repeated(u"w"_s, 230));
        QCOMPARE(editor.copies().source, repeated(u"w"_s, 230));
        editor.revert();
        // Revert must not cut the stored note either. 2100 characters of four code units each make
        // 8400.
        QCOMPARE(note()->text().size(), 2100 * 4);

        title()->moveCursor(QTextCursor::End);
        // Edits the title alone, so the save has something to send while the long note stays
        // untouched. The note must then go out with all 2100 characters.
        QTest::keyClick(title(), Qt::Key_Backspace);
        expectReload();
        editor.save();
        waitForReload();
        QCOMPARE(callsOf(*fixture.service, u"updateItem"_s).size(), 1);
        const QJsonObject fields = callsOf(*fixture.service, u"updateItem"_s).first().args().at(1).toObject();
        QCOMPARE(fields.value(u"note"_s).toString(), repeated(u"\U0001F44D\U0001F3FD"_s, 2100));

        // Once the user edits the note, its limit applies.
        note()->moveCursor(QTextCursor::End);
        QTest::keyClicks(note(), u"!"_s);
        // The added character makes 2101, and the edit brings the note down to 2000. This differs
        // from the stored 2100, so the editor is dirty.
        QCOMPARE(Graphemes::count(note()->text()), 2000);
        QVERIFY(editor.isDirty());
    }

    // A title kept longer than the field, renamed elsewhere while the user
    // edits another field: the field shows the new title's start, and Save
    // sends the new title whole.
    void aLongTitleChangedElsewhereIsSentWhole()
    {
        ItemDetail &editor = open(u"long"_s);
        // An edit in another field makes the editor dirty, so the refresh below meets unsaved work
        // and not a clean form.
        QTest::mouseClick(child<QWidget>("setDue"), Qt::LeftButton);
        const QString renamed = repeated(u"r"_s, 260);
        // Changes the service's own object directly, as if someone else had renamed the task. The
        // store learns of it from the refresh, and the editor from the host's connection in
        // open().
        fixture.service->list().findItem(u"long"_s)->insert(u"title"_s, renamed);
        fixture.service->list().bump();
        finish(fixture.store->refresh());
        QCOMPARE(title()->text(), repeated(u"r"_s, 200));
        QVERIFY(editor.isDirty());

        expectReload();
        editor.save();
        waitForReload();
        const QList<RecordedRequest> calls = callsOf(*fixture.service, u"updateItem"_s);
        QCOMPARE(calls.size(), 1);
        const QJsonObject fields = calls.first().args().at(1).toObject();
        // All 260 characters are expected, though the field shows 200. Sending what the field
        // holds would shorten a title the user never edited.
        QCOMPARE(fields.value(u"title"_s).toString(), renamed);
        QCOMPARE(fields.value(u"due"_s).toString(), u"2026-03-14"_s);
        QCOMPARE(fields.value(u"source"_s).toString(), repeated(u"w"_s, 230));
    }

    void linksRowsAndTheAddRow()
    {
        ItemDetail &editor = open(u"rich"_s);
        auto *links = editor.findChild<LinksEditor *>();
        auto *add = child<QPushButton>("addLink");
        QVERIFY(!add->isEnabled());
        // A label of spaces counts as no label, so a good address alone doesn't enable the button.
        // The next step does the opposite, with a good label and an address that isn't a web link.
        QTest::keyClicks(child<QLineEdit>("linkLabel"), u"   "_s);
        QTest::keyClicks(child<QLineEdit>("linkAddress"), u"https://example.com/x"_s);
        QVERIFY(!add->isEnabled());
        child<QLineEdit>("linkLabel")->setText(u"Copy"_s);
        child<QLineEdit>("linkAddress")->setText(u"ftp://example.com/x"_s);
        QVERIFY(!add->isEnabled());
        // Return must refuse what the button refuses. The list stays at two, and the typed address
        // is kept so that the user can correct it.
        QTest::keyClick(child<QLineEdit>("linkAddress"), Qt::Key_Return);
        QCOMPARE(links->links().size(), 2);
        QCOMPARE(links->newAddress(), u"ftp://example.com/x"_s); // the typed text stays

        // The same address again is a link of its own; the list is then full.
        child<QLineEdit>("linkAddress")->setText(u"\thttps://example.com/venues "_s);
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(links->links().size(), 3);
        QCOMPARE(links->links().at(2), (ItemLink {u"Copy"_s, QUrl(u"https://example.com/venues"_s)}));
        // Three links are the most an item takes. The row for a new one disappears at three and
        // comes back when one is removed.
        QVERIFY(!child<QWidget>("linkLabel")->isVisibleTo(&editor));
        const auto counts = editor.findChildren<QLabel *>();
        QVERIFY(std::any_of(counts.begin(), counts.end(), [](QLabel *l) { return l->text() == u"3 of 3"; }));

        // Removing the later of two rows with one address keeps the first with its label.
        QTest::mouseClick(child<QWidget>("removeLink2"), Qt::LeftButton);
        QCOMPARE(links->links().size(), 2);
        QCOMPARE(links->links().at(0).label, u"Venue list"_s);
        QVERIFY(child<QWidget>("linkLabel")->isVisibleTo(&editor));
        // With the third link gone the list equals the stored one again, so the editor counts as
        // unedited.
        QVERIFY(!editor.isDirty());
    }

    void linkChipsOpenOnlyWebLinks()
    {
        open(u"rich"_s);
        const auto chips = detail->findChildren<QAbstractButton *>();
        QAbstractButton *chip = nullptr;
        for (QAbstractButton *button : chips) {
            // Matches on the class name reported by the meta object, with its namespace. The loop
            // runs on after a match, so with two links the last chip found is the one clicked.
            if (button->metaObject()->className() == QByteArray("orvella::LinkChip"))
                chip = button;
        }
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
        QCOMPARE(fixture.links.launched.size(), 1);
    }

    void copyTakesTheNoteAsTyped()
    {
        ItemDetail &editor = open(u"bare"_s);
        auto *copy = child<QAbstractButton>("copyNote");
        QVERIFY(!copy->isEnabled());
        QTest::keyClicks(note(), u"   "_s);
        // Spaces are enough to enable the button, in line with a note that is kept and sent as
        // typed.
        QVERIFY(copy->isEnabled());
        QTest::keyClicks(note(), u"unsaved"_s);
        QTest::mouseClick(copy, Qt::LeftButton);
        // The clipboard gets the text in the field, with its leading spaces and the part not yet
        // saved, and copying doesn't change whether the editor is dirty.
        QCOMPARE(QGuiApplication::clipboard()->text(), u"   unsaved"_s);
        QVERIFY(editor.isDirty());
    }

    void markAsDoneKeepsTheEdits()
    {
        ItemDetail &editor = open(u"rich"_s);
        QTest::keyClicks(child<QLineEdit>("who"), u"!"_s);
        auto *toggle = child<QPushButton>("toggleDone");
        QCOMPARE(toggle->text(), u"Mark as done"_s);
        expectReload();
        QTest::mouseClick(toggle, Qt::LeftButton);
        // The label turns at once, because the store's change reaches the editor through the
        // host's connection before the service has answered.
        QCOMPARE(toggle->text(), u"Mark as not done"_s);
        waitForReload();
        QCOMPARE(callsOf(*fixture.service, u"setItemStatus"_s).size(), 1);
        QCOMPARE(callsOf(*fixture.service, u"setItemStatus"_s).first().args(),
                 (QJsonArray {u"rich"_s, true}));
        // The status went through a call of its own, and the item has been handed to the editor
        // again since. The typed name must survive that, still unsaved, and must not have been
        // sent along.
        QCOMPARE(editor.copies().source, u"Bo!"_s);
        QVERIFY(saveBar()->isVisibleTo(&editor));
        QCOMPARE(callsOf(*fixture.service, u"updateItem"_s).size(), 0);
    }

    void sharedMarksAndSending()
    {
        ItemDetail &editor = open(u"suggested"_s);
        QVERIFY(child<QWidget>("origin")->isVisibleTo(&editor));
        QVERIFY(!child<QWidget>("sendTo")->isVisibleTo(&editor));
        auto *status = child<QLabel>("sharedStatus");
        QCOMPARE(status->text(), u"Sent to Sam <b> — not accepted yet"_s);
        QCOMPARE(status->textFormat(), Qt::PlainText);

        QStringList sent;
        connect(&editor, &ItemDetail::sendRequested, this, [&sent](const Item &item) { sent << item.id(); });
        // The same editor now shows an item with no share and no suggested origin, so marks from
        // the previous item would show up here if they weren't cleared.
        show(u"bare"_s);
        QVERIFY(!child<QWidget>("origin")->isVisibleTo(&editor));
        auto *send = child<QPushButton>("sendTo");
        QVERIFY(send->isVisibleTo(&editor));
        QCOMPARE(editor.sendAnchor(), send);
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(sent, QStringList {u"bare"_s});
    }

    void anItemNotYetOnTheServiceCannotBeSent()
    {
        ItemDetail &editor = open(u"bare"_s);
        Item local = *fixture.store->item(u"bare"_s);
        // Built anew because the id is given to the constructor. The local- prefix is what an item
        // carries until the service has given it an id.
        local = Item(u"local-8b1c"_s, local.title, local.priority, local.links, local.section, local.channel,
                     local.status, local.origin, local.createdAt());
        // Goes straight to the editor, since the store has no such item. Showing the stored item
        // again must enable the button once more.
        editor.setItem(local);
        QVERIFY(!child<QPushButton>("sendTo")->isEnabled());
        show(u"bare"_s);
        QVERIFY(child<QPushButton>("sendTo")->isEnabled());
    }

    void deleteAsksFirst()
    {
        ItemDetail &editor = open(u"rich"_s);
        title()->selectAll();
        QTest::keyClicks(title(), u"Edited"_s);

        QTest::mouseClick(child<QPushButton>("delete"), Qt::LeftButton);
        AlertDialog *box = editor.deleteConfirmation();
        QVERIFY(box);
        QCOMPARE(box->title(), u"Delete this task?"_s);
        QCOMPARE(
            box->message(),
            u"It stays in your history so your AI agent won't suggest it again, but it leaves the list."_s);
        QTest::mouseClick(box->findChild<QPushButton *>(u"keep"_s), Qt::LeftButton);
        // The question may go away a moment after the click, so its end is awaited. Keeping the
        // task must not have called the delete callback.
        QTRY_VERIFY(!editor.deleteConfirmation());
        QVERIFY(deleted.isEmpty());

        // Asks a second time, which also shows that an earlier refusal doesn't block a new
        // question.
        QTest::mouseClick(child<QPushButton>("delete"), Qt::LeftButton);
        QVERIFY(editor.deleteConfirmation());
        QTest::mouseClick(editor.deleteConfirmation()->findChild<QPushButton *>(u"confirmDelete"_s),
                          Qt::LeftButton);
        QCOMPARE(deleted.size(), 1);
        // The store's copy, not the edited one.
        QCOMPARE(deleted.first().title, u"Call Bo about the venue"_s);
    }

    void anotherItemDropsTheQuestionAndTheEdits()
    {
        ItemDetail &editor = open(u"rich"_s);
        QTest::keyClicks(child<QLineEdit>("who"), u"!"_s);
        QTest::mouseClick(child<QPushButton>("delete"), Qt::LeftButton);
        QVERIFY(editor.deleteConfirmation());

        show(u"bare"_s);
        // Changing to another item withdraws the open question, or a later confirmation could be
        // given for a task that is no longer on show.
        QTRY_VERIFY(!editor.deleteConfirmation());
        QVERIFY(deleted.isEmpty());
        QVERIFY(!editor.isDirty());
        QCOMPARE(child<QLineEdit>("who")->text(), QString());
        QCOMPARE(title()->text(), u"Renew the parking permit"_s);
    }

    void survivesTheStoresRebuildsWhileTheUserTypes()
    {
        ItemDetail &editor = open(u"rich"_s);
        title()->moveCursor(QTextCursor::End);
        QTest::keyClicks(title(), u" and"_s);
        QTextCursor cursor = title()->textCursor();
        // A position inside the text, because replacing a field's text would move the cursor away
        // from it. The Who field gets the same treatment with position 1.
        cursor.setPosition(4);
        title()->setTextCursor(cursor);
        QTest::keyClicks(child<QLineEdit>("who"), u" B"_s);
        child<QLineEdit>("who")->setCursorPosition(1);
        // Takes the focus away from both edited fields, so their text must be kept because it was
        // edited and not because the cursor is in them.
        note()->setFocus();

        // Someone else changes the item; the refresh hands the editor the new copy.
        QJsonObject *stored = fixture.service->list().findItem(u"rich"_s);
        stored->insert(u"title"_s, u"Call Bo (moved)"_s);
        // The service now differs in a field the user edited and in one left alone, so one refresh
        // tests both rules: title kept, priority taken over.
        stored->insert(u"priority"_s, u"low"_s);
        fixture.service->list().bump();
        finish(fixture.store->refresh());
        QCOMPARE(editor.item()->title, u"Call Bo (moved)"_s);

        // The fields the user typed in keep the text and the cursor; the
        // priority, left alone, takes the new value.
        QCOMPARE(title()->text(), u"Call Bo about the venue and"_s);
        QCOMPARE(title()->textCursor().position(), 4);
        QCOMPARE(child<QLineEdit>("who")->text(), u"Bo B"_s);
        QCOMPARE(child<QLineEdit>("who")->cursorPosition(), 1);
        QCOMPARE(child<SegmentedControl>("priority")->currentIndex(), 0);
        QCOMPARE(editor.copies().priority, Priority::Low);
        QVERIFY(editor.isDirty());

        // Revert takes the new values.
        editor.revert();
        QCOMPARE(title()->text(), u"Call Bo (moved)"_s);
        QCOMPARE(child<SegmentedControl>("priority")->currentIndex(), 0);
        QVERIFY(!editor.isDirty());

        // A change elsewhere that now matches the copies hides the bar by itself.
        QTest::keyClicks(child<QLineEdit>("who"), u"x"_s);
        QVERIFY(editor.isDirty());
        // Revert left "Bo" in the field and the user typed an x, so the copy reads "Box". Once the
        // store's item says the same, no difference remains and the editor is clean without a
        // save.
        fixture.service->list().findItem(u"rich"_s)->insert(u"source"_s, u"Box"_s);
        fixture.service->list().bump();
        finish(fixture.store->refresh());
        QVERIFY(!editor.isDirty());
    }

    void closedWhileSaving()
    {
        open(u"rich"_s);
        // The 200 ms delay ensures that the update is still unanswered when the editor is
        // destroyed.
        fixture.service->scriptProcedure(u"updateItem"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(200)));
        QTest::keyClicks(child<QLineEdit>("who"), u"!"_s);
        expectReload();
        detail->save();
        detail.reset();
        // The edit runs to its end without the editor.
        waitForReload();
        // Both ends are checked: the service took the update and the store still has it after its
        // reload, though the editor that started it no longer exists.
        QCOMPARE(fixture.service->list().item(u"rich"_s)->value(u"source"_s).toString(), u"Bo!"_s);
        QCOMPARE(fixture.store->item(u"rich"_s)->source, u"Bo!"_s);
    }

    void render()
    {
        ItemDetail &editor = open(u"rich"_s);
        QVERIFY(renderInBothSchemes(editor, u"detail"_s));
        QTest::keyClicks(child<QLineEdit>("who"), u" and Ann"_s);
        title()->moveCursor(QTextCursor::End);
        // Adds 250 characters to a title of 23, well past the limit of 200, so the picture shows
        // the caption and the save bar together.
        title()->insertPlainText(repeated(u" long"_s, 50));
        QVERIFY(renderInBothSchemes(editor, u"detail-dirty"_s));
        show(u"suggested"_s);
        QVERIFY(renderInBothSchemes(editor, u"detail-suggested"_s));
    }

private:
    ItemDetail &open(const QString &id)
    {
        // The delete callback just records the item. Nothing is removed from the store, so a test
        // can look at what the editor handed over.
        detail =
            std::make_unique<ItemDetail>(fixture.context(), [this](const Item &item) { deleted << item; });
        detail->resize(440, 820);
        // The host: the store's current copy of the selected item after every change.
        QObject::connect(fixture.store.get(), &Store::documentChanged, detail.get(), [this] {
            // An item the store no longer has is passed over, and the editor keeps the last copy
            // it was given. The editor is also the connection's context object, so the updates end
            // when it is destroyed.
            if (const auto item = fixture.store->item(shown))
                detail->setItem(*item);
        });
        show(id);
        detail->show();
        return *detail;
    }

    // The id is noted first, so that later document changes feed the editor this item and not the
    // previous one. It must be an item in the store, since the result is dereferenced unchecked.
    void show(const QString &id)
    {
        shown = id;
        detail->setItem(*fixture.store->item(id));
    }

    // The store ends each edit with a reload, which stamps the clock's time:
    // moved on before the edit, the clock tells when that reload has landed.
    void expectReload() { fixture.clock.advance(1); }
    // Waits until the last sync carries the clock's current time. If the first load was stamped at
    // t and the clock then moved to t plus 1, only a later reload matches. Without that step the
    // old stamp would match at once and the wait would prove nothing.
    void waitForReload() { QTRY_COMPARE(fixture.store->lastSyncedAt(), std::optional(fixture.clock.now())); }

    template<typename W>
    W *child(const char *name) const
    {
        return namedChild<W>(*detail, name);
    }

    PlainTextField *title() const { return child<PlainTextField>("title"); }
    PlainTextField *note() const { return child<PlainTextField>("note"); }
    QWidget *saveBar() const { return child<QWidget>("saveBar"); }

    WindowFixture fixture;
    // Declared after the fixture, so it is destroyed first and doesn't outlive the store it is
    // connected to.
    std::unique_ptr<ItemDetail> detail;
    QString shown;
    QList<Item> deleted;
};

ORVELLA_TEST_MAIN(TestItemDetail)
#include "tst_itemdetail.moc"
