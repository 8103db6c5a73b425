// The controls above the list: the search row and its filter menu, the filter
// bar and the quick-add row. Each user action writes the store once, store
// changes show without writing back, and the quick-add row adds through the
// store with the title held to its limit.

#include "app/window/list/filterbar.h"
#include "app/window/list/filtermenu.h"
#include "app/window/list/searchrow.h"
#include "kit/controls/symbolbutton.h"
#include "kit/drawing/drawing.h"
#include "kit/pickers/duedaterow.h"
#include "kit/pills/sectionchip.h"
#include "listfixture.h"
#include "model/fieldlimits.h"
#include "model/graphemes.h"
#include "renders.h"
#include "testenvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Looks only at the menu's own top level and returns the first action whose text matches exactly,
// so entries of a submenu are reached by finding the submenu's action first and calling menu() on
// it. A null result is a valid answer: the checks on "Clear filters" use it to show that the entry
// is absent.
QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// One fixture serves every test. init starts its window and cleanup closes it, but each test calls
// open() itself, which leaves room to seed items or set the clock before the list is first shown.
class TestItemListControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failed QVERIFY here makes Qt Test skip the test function, so no test runs on a window that
    // did not start.
    void init() { QVERIFY(fixture.startWindow()); }
    // Closing belongs here and not at the end of each test, because a failed check returns from
    // the test function early while cleanup still runs.
    void cleanup() { fixture.close(); }

    void typingSearchesOncePerKeystrokeAndEscapeWins()
    {
        QVERIFY(fixture.open());
        SearchRow *row = fixture.column->searchRow();
        QVERIFY(row->clearButton()->isHidden());
        // A window-wide Escape, as the new-task form installs for its Cancel.
        int cancels = 0;
        // The lambda counts into a local variable, so the shortcut is deleted further down as soon
        // as the Escape checks are done. While cancels stays 0, the search field has taken the key
        // ahead of the window.
        auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), fixture.column.get(), [&] { ++cancels; });
        QSignalSpy writes(&fixture.store->listView(), &ListViewState::searchChanged);
        // A shortcut with the default window context fires only in an active window. Without this
        // line cancels could stay 0 merely because the shortcut was never eligible.
        fixture.column->activateWindow();
        row->searchField()->setFocus();
        QTest::keyClicks(row->searchField(), u"inv"_s);
        QCOMPARE(writes.size(), 3);
        QCOMPARE(fixture.store->listView().search(), u"inv"_s);
        QVERIFY(!row->clearButton()->isHidden());

        QTest::keyClick(row->searchField(), Qt::Key_Escape);
        QCOMPARE(fixture.store->listView().search(), QString());
        QCOMPARE(row->searchField()->text(), QString());
        QCOMPARE(cancels, 0);
        // Clearing three letters is a single write, which takes the count from 3 to 4.
        QCOMPARE(writes.size(), 4);
        QVERIFY(row->clearButton()->isHidden());
        // In an empty field Escape changes nothing.
        QTest::keyClick(row->searchField(), Qt::Key_Escape);
        QCOMPARE(writes.size(), 4);
        QCOMPARE(cancels, 0);
        delete cancel;

        QTest::keyClicks(row->searchField(), u"x"_s);
        QTest::mouseClick(row->clearButton(), Qt::LeftButton);
        QCOMPARE(fixture.store->listView().search(), QString());
        // Typing "x" and clicking the clear button add one write each: 4 + 1 + 1 = 6.
        QCOMPARE(writes.size(), 6);
    }

    void sortAndDirectionWriteOnceAndFollowTheStore()
    {
        QVERIFY(fixture.open());
        SearchRow *row = fixture.column->searchRow();
        // Keeps the turn short, so that the polled rotation checks below settle soon.
        row->setTurnDuration(1);
        QCOMPARE(row->sortPicker()->currentText(), u"Date"_s);
        QSignalSpy sortWrites(&fixture.store->listView(), &ListViewState::sortFieldChanged);
        QSignalSpy directionWrites(&fixture.store->listView(), &ListViewState::sortAscendingChanged);

        // Emits the signal that a combo box sends for a user's choice and not for a change made by
        // code. Index 2 stands for Title.
        row->sortPicker()->activated(2);
        QCOMPARE(fixture.store->listView().sortField(), SortField::Title);
        QCOMPARE(sortWrites.size(), 1);
        // From elsewhere (the View menu): shown, not written back.
        fixture.store->listView().setSortField(SortField::Who);
        QCOMPARE(row->sortPicker()->currentText(), u"Who"_s);
        // The second signal comes from the setSortField call itself. A further one would mean that
        // the picker had answered the store's change with a write of its own.
        QCOMPARE(sortWrites.size(), 2);

        QCOMPARE(row->directionButton()->toolTip(), u"Ascending — click for descending"_s);
        QTest::mouseClick(row->directionButton(), Qt::LeftButton);
        QCOMPARE(fixture.store->listView().sortAscending(), false);
        QCOMPARE(directionWrites.size(), 1);
        QCOMPARE(row->directionButton()->toolTip(), u"Descending — click for ascending"_s);
        // The arrow turns over time, so the final angle is polled for.
        QTRY_COMPARE(row->directionButton()->rotation(), 180.0);
        fixture.store->listView().setSortAscending(true);
        QTRY_COMPARE(row->directionButton()->rotation(), 0.0);
        QCOMPARE(directionWrites.size(), 2);
        // With reduced motion the arrow turns at once.
        fixture.appearance.setReduceMotion(true);
        fixture.store->listView().setSortAscending(false);
        // A plain compare with no polling: the angle must already be 180 when the setter returns.
        QCOMPARE(row->directionButton()->rotation(), 180.0);
        // The fixture outlives this test, so the setting is put back for the tests that follow.
        fixture.appearance.setReduceMotion(false);
    }

    void filterMenuWritesOnceAndShowsItsState()
    {
        QVERIFY(fixture.open());
        FilterMenu *menu = fixture.column->searchRow()->filterMenu();
        QCOMPARE(menu->button()->symbol(), u"line.3.horizontal.decrease.circle"_s);
        QSignalSpy priorityWrites(&fixture.store->listView(), &ListViewState::priorityFilterChanged);
        QSignalSpy flaggedWrites(&fixture.store->listView(), &ListViewState::flaggedFilterChanged);
        QSignalSpy channelWrites(&fixture.store->listView(), &ListViewState::channelFilterChanged);

        // The menu's entries reflect the store as it was at the last rebuild. The test therefore
        // rebuilds before reading a new state and looks its actions up again instead of keeping
        // old pointers.
        menu->rebuild();
        QVERIFY(!actionNamed(menu->menu(), u"Clear filters"_s));
        QMenu *priority = actionNamed(menu->menu(), u"Priority"_s)->menu();
        QStringList choices;
        for (QAction *action : priority->actions())
            choices << action->text();
        // Medium is not offered as a filter, and the order of the entries is part of the check.
        QCOMPARE(choices, (QStringList {u"Any priority"_s, u"High"_s, u"Low"_s}));
        actionNamed(priority, u"High"_s)->trigger();
        QCOMPARE(fixture.store->listView().priorityFilter(), std::optional(Priority::High));
        QCOMPARE(priorityWrites.size(), 1);
        QCOMPARE(menu->button()->symbol(), u"line.3.horizontal.decrease.circle.fill"_s);
        // Compares a pointer to a palette member, not a colour value, so the check does not depend
        // on the light or dark scheme.
        QCOMPARE(menu->button()->colour(), &Palette::accent);

        menu->rebuild();
        QVERIFY(actionNamed(actionNamed(menu->menu(), u"Priority"_s)->menu(), u"High"_s)->isChecked());
        actionNamed(menu->menu(), u"Flagged"_s)->trigger();
        QCOMPARE(flaggedWrites.size(), 1);
        QVERIFY(fixture.store->listView().flaggedFilter());
        QMenu *channel = actionNamed(menu->menu(), u"Channel"_s)->menu();
        QCOMPARE(channel->actions().size(), 6);
        actionNamed(channel, u"Email"_s)->trigger();
        QCOMPARE(fixture.store->listView().channelFilter(), std::optional(Channel::Email));
        QCOMPARE(channelWrites.size(), 1);

        menu->rebuild();
        actionNamed(menu->menu(), u"Clear filters"_s)->trigger();
        QVERIFY(!fixture.store->listView().isFiltered());
        QCOMPARE(menu->button()->symbol(), u"line.3.horizontal.decrease.circle"_s);

        // A search alone offers "Clear filters" but leaves the symbol outlined.
        fixture.store->listView().setSearch(u"inv"_s);
        menu->rebuild();
        QVERIFY(actionNamed(menu->menu(), u"Clear filters"_s));
        QCOMPARE(menu->button()->symbol(), u"line.3.horizontal.decrease.circle"_s);
        // Three spaces count as no search, so the entry to clear filters goes away again.
        fixture.store->listView().setSearch(u"   "_s);
        menu->rebuild();
        QVERIFY(!actionNamed(menu->menu(), u"Clear filters"_s));
    }

    void hideDoneSendsOneChangePerClick()
    {
        QVERIFY(fixture.open());
        SymbolButton *button = fixture.column->searchRow()->hideDoneButton();
        QCOMPARE(button->toolTip(), u"Hide done items"_s);
        // Drops the calls made while opening, so the counts below belong to the click alone.
        fixture.service->clearRequests();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->symbol(), u"eye.slash"_s);
        QCOMPARE(button->toolTip(), u"Show done items"_s);
        QTRY_COMPARE(fixture.calls(u"updateSettings"_s), 1);
        QTRY_VERIFY(fixture.service->list().hideDone());
        // The polled check passes as soon as the first call arrives. This pause gives a second,
        // unwanted call time to show up before the count is read again.
        QTest::qWait(50);
        QCOMPARE(fixture.calls(u"updateSettings"_s), 1);
    }

    void filterBarCountsChipsAndSummary()
    {
        // Puts items into the service's list, not the store, so it has to run before open() for
        // the column to start with them.
        const auto seed = [&](const QString &id, const QString &section, bool done) {
            fixture.service->list().seedItem(
                {{u"id"_s, id}, {u"section"_s, section}, {u"status"_s, done ? u"done"_s : u"open"_s}});
        };
        seed(u"a1"_s, u"action"_s, false);
        seed(u"a2"_s, u"action"_s, false);
        seed(u"a3"_s, u"action"_s, false);
        seed(u"n1"_s, u"note"_s, false);
        seed(u"w1"_s, u"waiting"_s, true);
        seed(u"w2"_s, u"waiting"_s, true);
        QVERIFY(fixture.open());
        FilterBar *bar = fixture.column->filterBar();
        // The chips run in a fixed order that the indexes below rely on: 0 shows everything, 1 is
        // Action, 2 is Waiting and 3 is Note.
        const QList<SectionChip *> chips = bar->chips();
        QCOMPARE(chips.at(1)->count(), std::optional(3));
        QCOMPARE(chips.at(3)->count(), std::optional(1));
        // Both waiting items are done, and the badge counts open items only, so this chip has none
        // although two items were seeded.
        QVERIFY(!chips.at(2)->showsCountBadge());
        QCOMPARE(chips.at(2)->toolTip(), plainToolTip(u"Show Waiting on only"_s));
        QVERIFY(chips.at(0)->isSelected());
        QVERIFY(!bar->showsSummary());

        QSignalSpy sectionWrites(&fixture.store->listView(), &ListViewState::sectionFilterChanged);
        QTest::mouseClick(chips.at(1), Qt::LeftButton);
        fixture.settle();
        QCOMPARE(fixture.store->listView().sectionFilter(), std::optional(Section::Action));
        QVERIFY(bar->showsSummary());
        QCOMPARE(bar->summary(), u"Showing actions"_s);
        QCOMPARE(chips.at(1)->count(), std::optional(3));
        QTest::mouseClick(chips.at(3), Qt::LeftButton);
        QCOMPARE(fixture.store->listView().sectionFilter(), std::optional(Section::Note));
        // A second click on the selected chip removes the filter.
        QTest::mouseClick(chips.at(3), Qt::LeftButton);
        QCOMPARE(fixture.store->listView().sectionFilter(), std::nullopt);
        QTest::mouseClick(chips.at(0), Qt::LeftButton);
        // Action, Note and back to no filter make three writes. The last click, on chip 0, finds
        // no filter set and adds none.
        QCOMPARE(sectionWrites.size(), 3);

        // Set to false here so that the end of the test can show that the clear button leaves this
        // choice alone.
        fixture.store->listView().setShowAll(false);
        fixture.store->listView().setSearch(u"  a "_s);
        fixture.settle();
        // The summary quotes the search without its outer spaces: "  a " is shown as “a”.
        QCOMPARE(bar->summary(), u"Showing matching “a”"_s);
        QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
        fixture.settle();
        QVERIFY(!bar->showsSummary());
        QCOMPARE(fixture.column->searchRow()->searchField()->text(), QString());
        QVERIFY(!fixture.store->listView().showAll());
    }

    void quickAddSendsTrimmedValuesAndResetsAtOnce()
    {
        QVERIFY(fixture.open());
        QuickAddRow *row = fixture.column->quickAddRow();
        QTest::keyClicks(row->titleField(), u"  Call Sam "_s);
        QTest::keyClicks(row->whoField(), u" Sam "_s);
        row->setPriority(Priority::High);
        // Index 1 is the waiting section, as the sent value shows. It differs from Action, the
        // section the row returns to, so the reset below is a real change.
        row->sectionPicker()->setCurrentIndex(1);
        row->dueRow()->setDue(fixture.today().addDays(2));
        fixture.service->clearRequests();
        // The checks that follow do not wait, so the row must have cleared itself within the
        // handling of this key.
        QTest::keyClick(row->titleField(), Qt::Key_Return);
        // Empty and ready before the service has answered.
        QCOMPARE(row->titleField()->text(), QString());
        QCOMPARE(row->whoField()->text(), QString());
        QCOMPARE(row->priority(), Priority::Medium);
        QCOMPARE(row->section(), Section::Action);
        QCOMPARE(row->due(), std::nullopt);
        QTRY_COMPARE(fixture.calls(u"addItem"_s), 1);
        // The call's first argument is an object holding the fields. The who text travels under
        // the key "source".
        const QJsonObject sent = fixture.argsOf(u"addItem"_s).at(0).toObject();
        QCOMPARE(sent.value(u"title"_s).toString(), u"Call Sam"_s);
        QCOMPARE(sent.value(u"source"_s).toString(), u"Sam"_s);
        QCOMPARE(sent.value(u"priority"_s).toString(), u"high"_s);
        QCOMPARE(sent.value(u"section"_s).toString(), u"waiting"_s);
        QCOMPARE(sent.value(u"due"_s).toString(), fixture.day(2));

        // Blank titles add nothing and stay as typed.
        QTest::keyClicks(row->titleField(), u"   "_s);
        QTest::keyClick(row->titleField(), Qt::Key_Return);
        QCOMPARE(row->titleField()->text(), u"   "_s);
        // A call that should not happen cannot be polled for, so the test waits briefly and then
        // finds the count still at 1.
        QTest::qWait(50);
        QCOMPARE(fixture.calls(u"addItem"_s), 1);
    }

    void quickAddHoldsTheTitleToItsLimit()
    {
        QVERIFY(fixture.open());
        QuickAddRow *row = fixture.column->quickAddRow();
        // 199 letters, then a family emoji of several code points, then more.
        const QString family = u"👨‍👩‍👧"_s;
        // The title has 199 + 1 + 50 = 250 graphemes, since the family counts as one although it
        // takes 8 UTF-16 units. A cut at 200 units would split its first surrogate pair; a cut at
        // 200 graphemes keeps the family whole and drops every b.
        const QString title = QString(199, u'a') + family + QString(50, u'b');
        row->titleField()->setText(title);
        QTest::keyClick(row->titleField(), Qt::Key_Return);
        QTRY_COMPARE(fixture.calls(u"addItem"_s), 1);
        const QString sent = fixture.argsOf(u"addItem"_s).at(0).toObject().value(u"title"_s).toString();
        QCOMPARE(Graphemes::count(sent), qsizetype(FieldLimits::title));
        QCOMPARE(sent, QString(199, u'a') + family);
    }

    void refusedAddBringsTheValuesBack()
    {
        QVERIFY(fixture.open());
        // Scripted before Return is pressed, so the add is answered with a refusal.
        fixture.service->scriptProcedure(
            u"addItem"_s, StandInScript::respond(StandInReply::text(402, R"({"message":"Limit reached"})")));
        QuickAddRow *row = fixture.column->quickAddRow();
        QTest::keyClicks(row->titleField(), u" Buy milk "_s);
        row->setPriority(Priority::Low);
        QTest::keyClick(row->titleField(), Qt::Key_Return);
        // Typed after the row has reset but before the refusal is handled. The returning title
        // replaces this text.
        QTest::keyClicks(row->titleField(), u"typed since"_s);
        // The title comes back as it was submitted, without the outer spaces that were typed.
        QTRY_COMPARE(row->titleField()->text(), u"Buy milk"_s);
        QCOMPARE(row->priority(), Priority::Low);
        QCOMPARE(fixture.store->limitMessage(), std::optional(u"Limit reached"_s));
    }

    void priorityCyclesAndFullFormCarriesTitleAndPriority()
    {
        QVERIFY(fixture.open());
        QuickAddRow *row = fixture.column->quickAddRow();
        QList<Priority> seen;
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(row->priorityButton(), Qt::LeftButton);
            seen << row->priority();
        }
        // The cycle starts at Medium, so the first click gives High. The fourth click proves that
        // it wraps and leaves High in place for the form check below.
        QCOMPARE(seen, (QList<Priority> {Priority::High, Priority::Low, Priority::Medium, Priority::High}));
        QCOMPARE(row->priorityButton()->toolTip(), u"Priority: high. Click to change."_s);

        QSignalSpy forms(fixture.column.get(), &ItemListColumn::fullFormRequested);
        row->titleField()->setText(u"Buy milk"_s);
        row->sectionPicker()->setCurrentIndex(1);
        fixture.column->activateWindow();
        // Focus sits in the search field on purpose: Ctrl+Return has to work from anywhere in the
        // window, not just from the quick-add row.
        fixture.column->searchRow()->searchField()->setFocus();
        QTest::keyClick(fixture.column->searchRow()->searchField(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(forms.size(), 1);
        // The signal's argument is a QuickAddSeed held in a QVariant. The cast reads it in place
        // and the value is copied out, so the type must match the signal's parameter.
        const auto seed = *static_cast<const QuickAddSeed *>(forms.first().at(0).constData());
        // The section picked above is not part of the seed, which carries the title and priority
        // only.
        QCOMPARE(seed, (QuickAddSeed {u"Buy milk"_s, Priority::High}));
        QCOMPARE(fixture.calls(u"addItem"_s), 0);

        row->formAdded();
        QCOMPARE(row->titleField()->text(), QString());
        QCOMPARE(row->priority(), Priority::Medium);
        // Unlike an add made from the row itself, which returns to Action, formAdded leaves the
        // section as it was.
        QCOMPARE(row->sectionPicker()->currentText(), u"Waiting"_s);
    }

    void closingWhileAnAddRunsIsSafe()
    {
        QVERIFY(fixture.open());
        fixture.service->scriptProcedure(
            u"addItem"_s,
            StandInScript::respond(StandInReply::text(402, R"({"message":"No"})"))
                .after(std::chrono::milliseconds(150)));
        QuickAddRow *row = fixture.column->quickAddRow();
        row->titleField()->setText(u"Gone soon"_s);
        QTest::keyClick(row->titleField(), Qt::Key_Return);
        // Destroys the column, and the row with it, before the refusal can bring any values back
        // to them.
        fixture.column.reset();
        fixture.snapshot.reset();
        QTRY_COMPARE(fixture.calls(u"addItem"_s), 1);
        // The refusal still reaches the store, which outlives the row that asked for the add.
        QTRY_VERIFY(fixture.store->limitMessage().has_value());
    }

    void rendersTheControls()
    {
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        fixture.service->list().seedDemo();
        QVERIFY(fixture.open(QSize(560, 320)));
        fixture.store->listView().setSectionFilter(Section::Action);
        fixture.store->listView().setPriorityFilter(Priority::High);
        // The search contains markup characters, so the image would reveal a summary that took
        // them for rich text.
        fixture.store->listView().setSearch(u"<b>numbers</b>"_s);
        fixture.column->quickAddRow()->titleField()->setText(u"Call Sam"_s);
        fixture.settle();
        for (const auto &[scheme, suffix] :
             {std::pair {ColorScheme::Light, u"light"_s}, std::pair {ColorScheme::Dark, u"dark"_s}}) {
            fixture.setScheme(scheme);
            fixture.settle();
            // The test checks only that each image could be saved; how the controls look is left
            // to whoever opens the files. The suffix gives list-controls-light.png and
            // list-controls-dark.png.
            QVERIFY(fixture.column->grab().save(testsupport::renderPath(u"list-controls-%1.png"_s.arg(suffix))));
        }
    }

private:
    ListFixture fixture;
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
ORVELLA_TEST_MAIN(TestItemListControls)
#include "tst_itemlistcontrols.moc"
