// The toolbar's controls: what each shows and what pressing it writes.

#include "app/context/panerouter.h"
#include "app/window/busytoolbutton.h"
#include "app/window/maintoolbar.h"
#include "app/window/toolbartexts.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "testenvironment.h"
#include "toolbartesting.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Opens a full window on a prepared fixture and works the toolbar from both sides: a press has to
// write to the window state, the pane router or the store, and a change written there by other
// code has to show on the buttons. Each test creates its store first, signed in or signed out,
// then opens the window, and only then takes the toolbar from it. The fixture's store, router and
// column are the ones behind that window, so tests write to them directly to play the part of
// other controls.
Q_DECLARE_METATYPE(orvella::AIPaneTab)

class TestToolbarButtons : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;

private Q_SLOTS:
    // Runs before every test function and every data row, so no row sees the window or store of
    // another. When the check fails, Qt Test skips the test function instead of running it on a
    // half-made fixture.
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { fixture.finishWindow(); }

    void aiAssistant_data()
    {
        QTest::addColumn<int>("lines"); // -1: no update pending
        QTest::addColumn<std::optional<QString>>("agent");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("tinted");
        QTest::addColumn<QString>("help");
        QTest::addColumn<AIPaneTab>("tab");
        QTest::newRow("nothing pending") << -1 << std::optional<QString>() << u"AI Assistant"_s << false
                                         << u"Briefings, updates, credits and tuning"_s << AIPaneTab::Briefing;
        // Zero lines is still a pending update: the label and colour stay as they were, but the
        // help text and tab change. The angle brackets in the name give the tooltip check
        // something to escape.
        QTest::newRow("pending without lines")
            << 0 << std::optional(u"Helper <b>bot</b>"_s) << u"AI Assistant"_s << false
            << u"Helper <b>bot</b> suggests some changes"_s << AIPaneTab::Updates;
        // Without an agent name the help text falls back to "Your AI agent". Three lines give the
        // label "3 suggested" and the tint.
        QTest::newRow("three lines, no agent") << 3 << std::optional<QString>() << u"3 suggested"_s << true
                                               << u"Your AI agent suggests some changes"_s << AIPaneTab::Updates;
    }

    // The label counts lines; the help text and the tab need only a pending update.
    void aiAssistant()
    {
        QFETCH(int, lines);
        QFETCH(std::optional<QString>, agent);
        QFETCH(QString, label);
        QFETCH(bool, tinted);
        QFETCH(QString, help);
        QFETCH(AIPaneTab, tab);
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        // The offer comes after the window is open, so the button has to follow a change while it
        // is showing. For -1 no offer is made at all.
        if (lines >= 0)
            fixture.offerUpdate(lines, agent);
        MainToolbar *toolbar = window.toolbar();
        QToolButton *ai = toolbar->aiButton();
        QCOMPARE(ai->text(), label);
        QCOMPARE(ToolbarTexts::aiHelp(fixture.store->proposal()), help);
        // Shown as plain text: the agent's name is the service's.
        QCOMPARE(ai->toolTip(), u"<qt>"_s + help.toHtmlEscaped() + u"</qt>"_s);
        // Compares the outcome of the colour test with the flag, so an untinted row requires a
        // colour different from the theme's AI colour.
        QCOMPARE(ai->palette().color(QPalette::ButtonText) == paletteOf(*toolbar).ai, tinted);

        // Every press selects the tab again, also from another tab, and shows the column.
        window.state().setAiTab(AIPaneTab::Credits);
        // Credits is the expected tab in none of the rows and the column is closed, so the checks
        // after the click cannot pass on leftover state.
        window.state().setPaneOpen(false);
        ai->click();
        QCOMPARE(window.state().aiTab(), tab);
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::AI));
        QVERIFY(window.state().paneOpen());
    }

    void showPickerFollowsTheStore()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        MainToolbar *toolbar = window.toolbar();
        // Fixes the starting point: with Show all on, the press on Today has a value to change.
        QVERIFY(store.listView().showAll());
        QVERIFY(toolbar->allButton()->isChecked());
        toolbar->todayButton()->click();
        QVERIFY(!store.listView().showAll());
        store.listView().setShowAll(true); // as the View menu writes it
        QVERIFY(toolbar->allButton()->isChecked());
        // Both buttons are checked, since turning one on has to turn the other off.
        QVERIFY(!toolbar->todayButton()->isChecked());
    }

    // New Task opens the blank form without showing a hidden column; the
    // details switch shows it then.
    void newTaskAndTheDetailsSwitch()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        MainWindowState &state = window.state();
        MainToolbar *toolbar = window.toolbar();
        // An old draft and its notice are planted so that New Task has something to throw away;
        // left in place, they would prefill a form that should be blank.
        state.setSmartDraft(SmartDraft {u"Old draft"_s, {}, {}, {}, Section::Action, Priority::Medium, {}});
        state.setSmartNotice(u"notice"_s);
        state.setPaneOpen(false);
        QCOMPARE(toolbar->detailsButton()->text(), u"Show details"_s);
        QCOMPARE(toolbar->detailsButton()->toolTip(), u"Show the details pane"_s);

        // The key goes to the window, not to a button, so this also covers the shortcut.
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(state.draftOpen());
        QCOMPARE(state.smartDraft(), std::nullopt);
        QCOMPARE(state.smartNotice(), std::nullopt);
        QVERIFY(!state.paneOpen());

        toolbar->detailsButton()->click();
        QVERIFY(state.paneOpen());
        QCOMPARE(toolbar->detailsButton()->text(), u"Hide details"_s);
        QCOMPARE(toolbar->detailsButton()->toolTip(), u"Hide the details pane"_s);
        QCOMPARE(fixture.column->kind(), PaneContent::Kind::Draft);
        // The first press hides the column and the second shows it again. The form must still be
        // there, because hiding the column does not close the draft.
        toolbar->detailsButton()->click();
        toolbar->detailsButton()->click();
        QVERIFY(state.paneOpen());
        QCOMPARE(fixture.column->kind(), PaneContent::Kind::Draft);
    }

    void peopleAndTheSettingsMenu()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        MainToolbar *toolbar = window.toolbar();
        // A count instead of a flag, so that a command called twice fails the last comparison.
        int settingsOpened = 0;
        // Only the settings command is filled in. The Connections and Rules entries have to reach
        // the router without one.
        AppCommands commands;
        commands.openSettings = [&settingsOpened] {
            ++settingsOpened;
        };
        window.setCommands(commands);

        window.state().setPaneOpen(false);
        toolbar->peopleButton()->click();
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::People));
        QVERIFY(window.state().paneOpen());

        // The entries are addressed by position below, so their number and order are checked
        // before any is triggered.
        const QList<QAction *> entries = toolbar->settingsMenu()->actions();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0]->text(), u"Connections…"_s);
        QCOMPARE(entries[1]->text(), u"Rules…"_s);
        QCOMPARE(entries[2]->text(), u"Settings…"_s);
        // The pane entries set only the screen; the column opens through the window's reaction.
        fixture.router->setAiSetupOpen(true);
        entries[0]->trigger();
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::Connections));
        QVERIFY(fixture.router->aiSetupOpen());
        entries[1]->trigger();
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::Rules));
        entries[2]->trigger();
        QCOMPARE(settingsOpened, 1);
    }

    // Disabled while any refresh runs; the help text names the last one.
    void refresh()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        QToolButton *refresh = window.toolbar()->refreshButton();
        // The signed-in store has already refreshed once, so there is a time for the help text to
        // name.
        QVERIFY(store.lastRefresh());
        // The expected time is formatted from the store's own value, in local time and the current
        // locale, so no clock format is written into the test.
        QCOMPARE(refresh->toolTip(),
                 u"Last refreshed "_s +
                     QLocale().toString(store.lastRefresh()->toLocalTime().time(), QLocale::ShortFormat));
        QCOMPARE(ToolbarTexts::refreshHelp(std::nullopt), u"Refresh"_s);

        // The delay holds the request open long enough to see the disabled button; a prompt answer
        // could end the loading before the check.
        fixture.service->script(u"GET"_s, u"api/store/version"_s, StandInScript::delayBy(400ms));
        refresh->click();
        QTRY_VERIFY(store.isLoading());
        QVERIFY(!refresh->isEnabled());
        QTRY_VERIFY(!store.isLoading());
        QVERIFY(refresh->isEnabled());
        QVERIFY(!store.flash()); // no announcement of changes made elsewhere
    }

    void smartAddShowsItsBusyState()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        // The busy state belongs to the derived button type, so the cast has to succeed before it
        // can be asked for.
        auto *button = qobject_cast<BusyToolButton *>(window.toolbar()->smartAddButton());
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        // No request runs here. The flag in the window state alone has to drive the button.
        window.state().setSmartBusy(true);
        QVERIFY(button->isBusy());
        QVERIFY(!button->isEnabled());
        window.state().setSmartBusy(false);
        QVERIFY(button->isEnabled());
    }

    // Signed out there is no toolbar, and Ctrl+N does nothing.
    void signedOutHasNoToolbar()
    {
        fixture.signedOutStore();
        MainWindow &window = fixture.openFullWindow();
        QVERIFY(!window.toolbar()->isVisible());
        // The action is checked apart from the toolbar's visibility, because the shortcut below is
        // sent to the window and does not need a visible button.
        QVERIFY(!window.toolbar()->newTaskAction()->isEnabled());
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!window.state().draftOpen());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it; without that the program does not link.
ORVELLA_TEST_MAIN(TestToolbarButtons)
#include "tst_toolbarbuttons.moc"
