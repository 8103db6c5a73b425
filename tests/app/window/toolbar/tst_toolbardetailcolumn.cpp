// What the detail column shows, first match wins, and how its Back bar,
// forms and panes come and go.

#include "app/context/panerouter.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "platform/spawn.h"
#include "testenvironment.h"
#include "toolbartesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Checks how the detail column chooses its content from three inputs: the draft flag in the window
// state, the router's screen and the store's selection. Tests write these directly or go through
// the toolbar, the Back button and the form, then read the column's kind and the widget behind it.
// A stronger input covers a weaker one without clearing it, which is why a pane can return after
// Cancel. Widgets are replaced as the content changes, so tests fetch them from the column again
// after each change unless they are checking that very identity.
Q_DECLARE_METATYPE(orvella::PaneContent::Kind)

namespace {

// Keeps "nothing selected" apart from "an id is selected that no item has". The two reach the
// column as different values but must end at the same placeholder.
enum class Selected { None, Present, Missing };

// Varies only the title and keeps every other field fixed, so two drafts made here differ in
// nothing else. The name Ana and the Waiting section are read back from the form later.
SmartDraft draftTitled(const QString &title)
{
    return SmartDraft {title, u"Details"_s, u"Ana"_s, QDate(2026, 12, 24), Section::Waiting, Priority::High,
                       {}};
}

} // namespace

// Lets the data table carry the enum through addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Selected)

class TestToolbarDetailColumn : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { fixture.finishWindow(); }

    // Each row takes away what won in the row before: first the form, then the pane, then the
    // item, and last the selection itself.
    void precedence_data()
    {
        QTest::addColumn<bool>("draftOpen");
        QTest::addColumn<std::optional<PaneScreen>>("screen");
        QTest::addColumn<Selected>("selected");
        QTest::addColumn<PaneContent::Kind>("shows");
        using K = PaneContent::Kind;
        QTest::newRow("form over pane and item")
            << true << std::optional(PaneScreen::AI) << Selected::Present << K::Draft;
        QTest::newRow("pane over item")
            << false << std::optional(PaneScreen::Rules) << Selected::Present << K::Screen;
        QTest::newRow("item") << false << std::optional<PaneScreen>() << Selected::Present << K::Item;
        QTest::newRow("selection of no item")
            << false << std::optional<PaneScreen>() << Selected::Missing << K::Placeholder;
        QTest::newRow("no selection")
            << false << std::optional<PaneScreen>() << Selected::None << K::Placeholder;
    }

    void precedence()
    {
        QFETCH(bool, draftOpen);
        QFETCH(std::optional<PaneScreen>, screen);
        QFETCH(Selected, selected);
        QFETCH(PaneContent::Kind, shows);
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        DetailColumn &column = *fixture.column;
        // The real id is looked up in the fixture's list by title, while "gone" is an id that
        // belongs to no item.
        store.listView().setSelection(selected == Selected::Present
                                          ? std::optional(itemNamed(store, u"Call Ana"_s)->id())
                                          : selected == Selected::Missing ? std::optional(u"gone"_s)
                                                                          : std::nullopt);
        // The inputs are written from weakest to strongest, so each one has to displace what
        // already shows. In the first row the column goes from the item to the AI pane and then to
        // the form.
        fixture.router->setScreen(screen);
        window.state().setDraftOpen(draftOpen);
        QCOMPARE(column.kind(), shows);
        switch (shows) {
        case PaneContent::Kind::Draft:
            QVERIFY(column.draftPane());
            break;
        case PaneContent::Kind::Screen:
            QVERIFY(column.pane());
            QVERIFY(column.backButton());
            break;
        case PaneContent::Kind::Item:
            QCOMPARE(column.itemDetail()->item()->title, u"Call Ana"_s);
            // The editor allows 200 characters in a title, while the new-task form tested further
            // down allows 140. The two limits are separate.
            QCOMPARE(column.itemDetail()->limits().titleMax, 200);
            break;
        case PaneContent::Kind::Placeholder: {
            // In the row with the missing item the selection is still set, yet no editor may be
            // built for it.
            QVERIFY(!column.itemDetail());
            // The labels are found by object name, so those names have to stay the same in the
            // column.
            auto *title = column.content()->findChild<QLabel *>(u"emptyTitle"_s);
            QCOMPARE(title->text(), u"Nothing selected"_s);
            QCOMPARE(column.content()->findChild<QLabel *>(u"emptyDescription"_s)->text(),
                     u"Pick something on the left to see its details."_s);
            break;
        }
        }
    }

    // Cancel on a form over the AI pane brings the pane back on the same tab.
    void formOverAPaneAndBack()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        DetailColumn &column = *fixture.column;
        int built = 0;
        // Stands in for the real AI pane and counts how often one is built. It has to be set
        // before the router names the screen, because the pane is built at that moment.
        column.setPaneFactory(PaneScreen::AI, [&built](DetailColumn &) {
            ++built;
            return new QLabel(u"AI pane"_s);
        });
        // The chosen tab lives in the window state and not in the pane, which is how it outlasts
        // the pane being thrown away and built again.
        window.state().setAiTab(AIPaneTab::Credits);
        fixture.router->setScreen(PaneScreen::AI);
        QCOMPARE(built, 1);
        window.toolbar()->newTask();
        QCOMPARE(column.kind(), PaneContent::Kind::Draft);
        // The form covers the pane, but the router still holds the screen; that is what Cancel
        // falls back to.
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::AI));
        column.draftPane()->cancel();
        QCOMPARE(column.kind(), PaneContent::Kind::Screen);
        QCOMPARE(built, 2); // built anew
        QCOMPARE(window.state().aiTab(), AIPaneTab::Credits);
    }

    void back_data()
    {
        QTest::addColumn<PaneScreen>("screen");
        QTest::addColumn<bool>("setupOpen");
        QTest::addColumn<QString>("help");
        QTest::addColumn<std::optional<PaneScreen>>("after");
        QTest::addColumn<bool>("setupAfter");
        // Back returns to the AI pane and keeps the set-up mark, so the steps are still open
        // there.
        QTest::newRow("connections from the set-up steps")
            << PaneScreen::Connections << true << u"Back to the setup steps"_s
            << std::optional(PaneScreen::AI) << true;
        QTest::newRow("connections from a menu")
            << PaneScreen::Connections << false << u"Back to the selected task"_s
            << std::optional<PaneScreen>() << false;
        // The mark is on here as well, but the steps belong to the screen being left. Back
        // therefore clears both the screen and the mark.
        QTest::newRow("AI with its set-up steps") << PaneScreen::AI << true << u"Back to the selected task"_s
                                                  << std::optional<PaneScreen>() << false;
    }

    void back()
    {
        QFETCH(PaneScreen, screen);
        QFETCH(bool, setupOpen);
        QFETCH(QString, help);
        QFETCH(std::optional<PaneScreen>, after);
        QFETCH(bool, setupAfter);
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        DetailColumn &column = *fixture.column;
        PaneRouter &router = *fixture.router;
        router.setAiSetupOpen(setupOpen);
        // Connections has two ways in. Coming from the set-up steps also sets an anchor, here
        // "prompts", while naming the screen on the router sets none.
        if (screen == PaneScreen::Connections && setupOpen)
            column.openFromSetup(McpSetupHelp::Destination::Prompts);
        else
            router.setScreen(screen);
        if (screen == PaneScreen::Connections)
            QCOMPARE(router.connectionsAnchor(), setupOpen ? std::optional(u"prompts"_s) : std::nullopt);
        QCOMPARE(column.backButton()->toolTip(), help);
        // The column is opened before the click so that the last check means something: Back
        // changes what the column shows but does not hide it.
        window.state().setPaneOpen(true);
        column.backButton()->click();
        QCOMPARE(router.screen(), after);
        QCOMPARE(router.aiSetupOpen(), setupAfter);
        // The anchor has to go as well, or the next visit to Connections would start with a stale
        // one.
        QCOMPARE(router.connectionsAnchor(), std::nullopt);
        QVERIFY(window.state().paneOpen());
    }

    void aiPaneWaysOut()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        DetailColumn &column = *fixture.column;
        PaneRouter &router = *fixture.router;
        column.openFromSetup(McpSetupHelp::Destination::Prompts);
        // The call before left the "prompts" anchor behind. This destination has none, so it has
        // to clear the old one and not just leave it unset.
        column.openFromSetup(McpSetupHelp::Destination::Connections);
        QCOMPARE(router.connectionsAnchor(), std::nullopt);
        router.setScreen(PaneScreen::AI);
        column.openPeople();
        QCOMPARE(router.screen(), std::optional(PaneScreen::People));
        // A stamp is planted first, so that deferring without one has to overwrite it. The same
        // call also leaves the pane, which empties the router's screen.
        window.state().setDeferredStamp(QDateTime::currentDateTimeUtc());
        column.deferUpdate(std::nullopt);
        QCOMPARE(window.state().deferredStamp(), std::nullopt);
        QCOMPARE(router.screen(), std::nullopt);
    }

    // A later draft with the same title keeps the form and its edits; another title builds it afresh.
    void prefilledFormIdentity()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        MainWindowState &state = window.state();
        DetailColumn &column = *fixture.column;
        // The draft is set before the form opens, so the form is built with its values already in
        // place.
        state.setSmartDraft(draftTitled(u"Book flights"_s));
        state.setDraftOpen(true);
        // Kept for comparing identity: the same pointer later means the form was not rebuilt.
        DraftPane *first = column.draftPane();
        QCOMPARE(first->values().source, u"Ana"_s);
        QCOMPARE(first->values().section, Section::Waiting);
        auto *who = first->findChild<QLineEdit *>(u"who"_s);
        QVERIFY(who);
        // Typing adds to what is there, so without clearing the field would not end up as just
        // "Sam".
        who->clear();
        QTest::keyClicks(who, u"Sam"_s);
        QCOMPARE(first->values().source, u"Sam"_s);
        SmartDraft same = draftTitled(u"Book flights"_s);
        // Only the details differ, and the title alone decides whether the form is kept. The new
        // draft still says Ana, so finding "Sam" shows that the edit was not overwritten.
        same.details = u"Other"_s;
        state.setSmartDraft(same);
        QCOMPARE(column.draftPane(), first);
        QCOMPARE(first->values().source, u"Sam"_s);
        state.setSmartDraft(draftTitled(u"Renew passport"_s));
        QVERIFY(column.draftPane() != first);
        QCOMPARE(column.draftPane()->values().title, u"Renew passport"_s);

        // Done or Cancel on it clears the draft and its notice.
        state.setSmartNotice(u"Note"_s);
        column.draftPane()->cancel();
        QVERIFY(!state.draftOpen());
        QCOMPARE(state.smartDraft(), std::nullopt);
        QCOMPARE(state.smartNotice(), std::nullopt);
    }

    void blankFormFromTheQuickAddRow()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        MainWindowState &state = window.state();
        DetailColumn &column = *fixture.column;
        // All four quick-add fields are filled, but the form takes only the title and the
        // priority.
        state.setNewTitle(u"Water the plants"_s);
        state.setNewPriority(Priority::High);
        state.setNewWho(u"Ana"_s);
        state.setNewSection(Section::Note);
        state.setDraftOpen(true);
        DraftSeed values = column.draftPane()->values();
        QCOMPARE(values.title, u"Water the plants"_s);
        QCOMPARE(values.priority, Priority::High);
        // Action and an empty name are the form's own defaults; the Note section and "Ana" from
        // the row must not leak in.
        QCOMPARE(values.section, Section::Action);
        QCOMPARE(values.source, QString());
        QCOMPARE(values.due, std::nullopt);
        QCOMPARE(values.titleMax, 140);
        QCOMPARE(values.sourceMax, 80);

        column.draftPane()->cancel();
        // Cancel leaves the quick-add row as it was, so the typed title is not lost. Only a
        // completed add resets it, to an empty title and Medium priority.
        QCOMPARE(state.newTitle(), u"Water the plants"_s);
        QCOMPARE(state.newPriority(), Priority::High);

        state.setDraftOpen(true);
        column.draftPane()->add();
        // Adding finishes later, through the event loop, so the form is polled until it closes.
        // The row is compared only after that.
        QTRY_VERIFY(!state.draftOpen());
        QCOMPARE(state.newTitle(), QString());
        QCOMPARE(state.newPriority(), Priority::Medium);
        QTRY_VERIFY(itemNamed(store, u"Water the plants"_s));
    }

    // A pane that goes while its work runs is left alone when the work ends.
    void paneClosedMidRequest()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        // The slow answer keeps the refresh running while the form takes the pane's place.
        fixture.service->script(u"GET"_s, u"api/store/version"_s, StandInScript::delayBy(300ms));
        fixture.column->setPaneFactory(PaneScreen::People, [](DetailColumn &column) {
            auto *pane = new QLabel(u"People"_s);
            // The work starts while the pane is being built and is handed the pane itself, so the
            // pane can go before the work is done.
            spawn(pane, column.context().store.refresh(false));
            return pane;
        });
        fixture.router->setScreen(PaneScreen::People);
        // A QPointer turns null when its widget is destroyed, which a plain pointer would not
        // show. The wait below allows for a deletion that happens later in the event loop.
        QPointer<QWidget> pane = fixture.column->pane();
        window.toolbar()->newTask();
        QTRY_VERIFY(!pane);
        // The test has to outlast the request. Returning earlier would end it before the moment it
        // is about, when the work finishes without its pane.
        QTRY_VERIFY(!fixture.store->isLoading());
    }
};

ORVELLA_TEST_MAIN(TestToolbarDetailColumn)
#include "tst_toolbardetailcolumn.moc"
