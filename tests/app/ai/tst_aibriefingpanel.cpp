// The briefing panel against the stand-in: reading the latest briefing (and
// failing to), asking for one with no credits left, the store's watch that
// turns "running" into the landed briefing, the page's forms and sections,
// observations, the newcomer hint, and closing the panel mid-request.

#include "app/ai/briefingpanel.h"
#include "briefingseeds.h"
#include "kit/theme/theme.h"
#include "paintedtext.h"
#include "panelprobe.h"
#include "store/findingactions.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QApplication>
#include <QMenu>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTest>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using Kind = BriefingAction::Kind;

// Drives a BriefingPanel against a scripted service and checks both the panel's state and the
// blocks its page draws. Before each test the fixture starts afresh, a briefing is planted and the
// store is built on it; openPanel then creates the panel and waits for its first read. A test
// scripts the service's replies by method and path, acts through panel calls, clicks or keys, and
// compares the result. Scripts meant for the first read must therefore be set before openPanel,
// the others after it. The helpers count what reached the service from the fixture's request log.
class TestBriefingPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order matters: the timings and the planted briefing must be in place before makeStore,
    // and the refresh must succeed before a panel can find the tasks its cards are about.
    void init()
    {
        QVERIFY(fixture.startWindow());
        // Short enough for the store's watch to look several times within the five seconds a QTRY
        // check waits by default.
        fixture.timings.briefingCheck = std::chrono::milliseconds(40);
        seeds = BriefingSeeds::plant(*fixture.service);
        fixture.makeStore();
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        // Drops the requests of the set-up itself, so count() and procedures() see only what the
        // test causes.
        fixture.service->clearRequests();
    }
    void cleanup()
    {
        // The panel was built from the fixture's context, so it has to go before stopWindow ends
        // that. For a test that already closed its panel this does nothing.
        panel.reset();
        // Reports still on their way finish before the service and the session go.
        if (!requestsSettled(fixture))
            qWarning("a request to the stand-in was still out when the test ended");
        fixture.stopWindow();
    }

    void readsTheLatestBriefingAndShowsEverySection()
    {
        // Set before the panel opens: an unread briefing is what makes it report to the service
        // that the briefing was seen.
        fixture.service->briefings().unread = true;
        QVERIFY(finish(fixture.store->refreshLatestBriefing()).succeeded());
        openPanel();
        QCOMPARE(panel->briefing()->id, seeds.briefingId);
        QVERIFY(!panel->loadFailed());
        QCOMPARE(blockNames(panel->page()),
                 (QStringList {u"runRow"_s, u"stamp"_s, u"findings:critical"_s, u"findings:chase"_s,
                               u"findings:drop"_s, u"observations"_s, u"footer"_s}));
        // The drop finding whose task is gone keeps the heading and draws no card.
        QCOMPARE(cardsOf(panel->page(), u"findings:drop"_s)->cards()->rowCount(), 1);
        // Cut to fit until the page is laid out at its width.
        QTRY_VERIFY(texts(part(panel->page(), u"footer"_s)).contains(u"Read 3 open tasks."_s));
        // The report is sent on its own after the read, so the test has to wait for it. Only once
        // it has arrived can the service's unread flag be down.
        QTRY_COMPARE(count(u"POST"_s, u"api/ai/briefing/seen"_s), 1);
        QVERIFY(!fixture.service->briefings().unread);
    }

    // A section's last task deleted while the page shows: its heading goes
    // with its card, from the page and from what a new briefing is told by;
    // the other sections stay.
    void aSectionWhoseTasksAreGoneShowsNoHeading()
    {
        openPanel();
        // Checked first, so that the missing heading further down proves a change and not a
        // section that was never drawn.
        QVERIFY(blockNames(panel->page()).contains(u"findings:drop"_s));
        QVERIFY(panel->landedNotice().contains(u"What to drop"_s));
        // An answer without a value counts as false here, so a failed deletion stops the test. The
        // other drop finding has no task any more, so this deletion leaves the section without a
        // card.
        QVERIFY(finish(fixture.store->deleteItem(*fixture.store->item(seeds.drop))).value.value_or(false));
        QTRY_COMPARE(blockNames(panel->page()),
                     (QStringList {u"runRow"_s, u"stamp"_s, u"findings:critical"_s, u"findings:chase"_s,
                                   u"observations"_s, u"footer"_s}));
        QVERIFY(!texts(panel->page()).contains(u"WHAT TO DROP"_s));
        // Matching the end of the text pins the whole list: the two remaining headings in page
        // order, with nothing after them.
        QVERIFY(panel->landedNotice().endsWith(u": What's critical, Who to chase"_s));
    }

    void aFailedReadKeepsTheBriefingUnderTheFailureLine()
    {
        openPanel();
        // Scripted only after openPanel, so the first read succeeds and there is a briefing to
        // keep when the second one gets the 500.
        fixture.service->script(u"GET"_s, u"api/ai/briefing"_s,
                                StandInScript::respond(StandInReply::error(500, u"down"_s)));
        // The task itself succeeds even though the service answered with an error: load() handles
        // the failure and reports it through loadFailed().
        QVERIFY(finish(panel->load()).succeeded());
        QVERIFY(panel->loadFailed());
        QVERIFY(!panel->isLoading());
        QCOMPARE(panel->briefing()->id, seeds.briefingId);
        // Only the first four blocks matter: the failure line sits between the run row and the
        // stamp, and the old sections go on below it.
        QCOMPARE(blockNames(panel->page()).mid(0, 4),
                 (QStringList {u"runRow"_s, u"loadFailed"_s, u"stamp"_s, u"findings:critical"_s}));
        QVERIFY(texts(panel->page()).contains(u"Couldn't load your briefing."_s));
        // This test never marks the briefing as unread, so neither the opening nor the failed read
        // may send a seen report.
        QCOMPARE(count(u"POST"_s, u"api/ai/briefing/seen"_s), 0);
    }

    void withoutABriefingTheCardSaysSo()
    {
        // Emptied before the panel opens, so its first read succeeds with nothing in it. That has
        // to be told apart from a failed read: loadFailed() stays false and the page gets its own
        // block in place of stamp, sections and footer.
        fixture.service->briefings().briefings.clear();
        openPanel();
        QVERIFY(!panel->briefing());
        QVERIFY(!panel->loadFailed());
        QCOMPARE(blockNames(panel->page()), (QStringList {u"runRow"_s, u"noBriefingYet"_s}));
    }

    void aFreshPanelShowsTheLoadingRowUntilTheReadEnds()
    {
        // Holds the first read back for 300 ms, which leaves time to look at the loading page;
        // once() lets later reads answer at their usual speed.
        fixture.service->script(u"GET"_s, u"api/ai/briefing"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(300)).once());
        // Built by hand because openPanel waits until loading is over. No events run between this
        // line and the next check, so the read must already be under way when the constructor
        // returns.
        panel = std::make_unique<BriefingPanel>(fixture.context());
        QVERIFY(panel->isLoading());
        QCOMPARE(blockNames(panel->page()), (QStringList {u"runRow"_s, u"loading"_s}));
        QTRY_VERIFY(!panel->isLoading());
        QVERIFY(panel->briefing());
    }

    void askingWithNoCreditsShowsTheServicesWords()
    {
        openPanel();
        // A refusal with a reason and a message of its own, sent with status 402. The message
        // carries markup on purpose, for the text format check below.
        fixture.service->script(
            u"POST"_s, u"api/ai/briefing"_s,
            StandInScript::respond(
                StandInReply::json(QJsonObject {{u"ok"_s, false},
                                                {u"reason"_s, u"no_credits"_s},
                                                {u"message"_s, u"You're out of credits <b>until May</b>."_s}},
                                   402)));
        // As with load(), a refused request is no failed task: the refusal ends up in notice().
        QVERIFY(finish(panel->run()).succeeded());
        QCOMPARE(panel->notice(), u"You're out of credits <b>until May</b>."_s);
        auto *notice = part(panel->page(), u"noticeText"_s);
        // Plain text makes the label show the tags as characters instead of turning the service's
        // words into bold type. The cast relies on the block named noticeText being a QLabel.
        QCOMPARE(static_cast<QLabel *>(notice)->textFormat(), Qt::PlainText);
        QVERIFY(!panel->isRunning());
        QVERIFY(!fixture.store->briefingRunning());
        // The button has its priced name back and can be pressed, so a refusal doesn't leave the
        // page stuck in the asking state.
        QAbstractButton *ask = buttonNamed(panel->page(), u"New briefing \u00B7 1 credit"_s);
        QVERIFY(ask && ask->isEnabled());
    }

    void anyOtherFailureShowsTheGeneralNotice()
    {
        openPanel();
        // With no reply there are no words from the service to show, so the panel falls back on
        // its own fixed text.
        fixture.service->script(u"POST"_s, u"api/ai/briefing"_s, StandInScript::drop());
        QVERIFY(finish(panel->run()).succeeded());
        QCOMPARE(panel->notice(), BriefingPanel::failedNotice);
        // A request that failed must not leave the store watching for a briefing that nobody is
        // writing.
        QVERIFY(!fixture.store->briefingRunning());
    }

    void theWatchTurnsRunningIntoTheLandedBriefing()
    {
        openPanel();
        fixture.clock.advance(3600);
        // Without the 150 ms the reply could arrive before the asking state has been looked at.
        fixture.service->script(u"POST"_s, u"api/ai/briefing"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(150)).once());
        // The task is kept and finished later. The checks that follow run before any events do, so
        // run() must set the running state and redraw the button at once.
        auto asking = panel->run();
        QVERIFY(panel->isRunning());
        QVERIFY(buttonNamed(panel->page(), u"Asking\u2026"_s));
        QVERIFY(!buttonNamed(panel->page(), u"Asking\u2026"_s)->isEnabled());
        QVERIFY(finish(std::move(asking)).succeeded());
        QCOMPARE(panel->notice(), BriefingPanel::runningNotice);
        // The request is over; the store now watches for the briefing it asked for.
        QVERIFY(fixture.store->briefingRunning());
        // Running covers two stretches: the request itself, and after it the store's watch. The
        // button may not come back between the two.
        QVERIFY(panel->isRunning());
        // A new id is the sign that the briefing landed. The end of the running state gets a wait
        // of its own, since the two need not change in the same moment.
        QTRY_VERIFY(panel->briefing()->id != seeds.briefingId);
        QTRY_VERIFY(!panel->isRunning());
        // The store's flag for a fresh landing has to be down again by the time the open panel
        // shows the briefing.
        QVERIFY(!fixture.store->briefingJustLanded());
        QVERIFY(buttonNamed(panel->page(), u"New briefing \u00B7 1 credit"_s)->isEnabled());
        // The briefing the notice announced is on the page: the notice goes with its news.
        QCOMPARE(panel->notice(), std::nullopt);
        QVERIFY(!texts(panel->page()).contains(BriefingPanel::runningNotice));
    }

    // Reads that bring no newer briefing leave the notice up, and a refusal's
    // words stay whatever a read brings.
    void theNoticeWaitsForTheNewBriefing()
    {
        openPanel();
        fixture.clock.advance(3600);
        // The service takes the request but writes nothing for now.
        fixture.service->script(u"POST"_s, u"api/ai/briefing"_s,
                                StandInScript::respond(StandInReply::json(QJsonObject {{u"ok"_s, true}})).once());
        QVERIFY(finish(panel->run()).succeeded());
        QCOMPARE(panel->notice(), BriefingPanel::runningNotice);
        // Ends the store's own checks, so the two load() calls below are the only reads that can
        // change the page.
        fixture.store->stopWatchingForBriefing();
        QVERIFY(finish(panel->load()).succeeded());
        // The same id as before means this read brought nothing new, which is why the notice is
        // still expected.
        QCOMPARE(panel->briefing()->id, seeds.briefingId);
        QCOMPARE(panel->notice(), BriefingPanel::runningNotice);
        QVERIFY(texts(panel->page()).contains(BriefingPanel::runningNotice));

        // Written at last: the next read shows it and the notice goes.
        fixture.service->briefings().seed({}, fixture.service->list().now());
        // This read finds an id other than the seeded one, and that difference takes the notice
        // down without the store's watch.
        QVERIFY(finish(panel->load()).succeeded());
        QVERIFY(panel->briefing()->id != seeds.briefingId);
        QCOMPARE(panel->notice(), std::nullopt);
    }

    void theReadStartedLastWins()
    {
        openPanel();
        // The older read answers last, with a briefing the newer one has replaced.
        QJsonObject stale {
            {u"briefing"_s, fixture.service->briefings().seed({}, fixture.service->list().now())}};
        // Takes the new briefing off the service again, so that only the delayed reply carries it
        // and an ordinary read gets the seeded one.
        fixture.service->briefings().briefings.removeLast();
        // Meant for the first load() alone: it uses up the script and waits 300 ms, while the
        // second is answered normally and overtakes it.
        fixture.service->script(
            u"GET"_s, u"api/ai/briefing"_s,
            StandInScript::respond(StandInReply::json(stale)).after(std::chrono::milliseconds(300)).once());
        auto older = panel->load();
        QVERIFY(finish(panel->load()).succeeded());
        // Loading is over as soon as the newest read ends, even though the older one is still out.
        QVERIFY(panel->isLoading() == false);
        // Lets the late reply arrive. If the panel took it, the id compared next would be the
        // stale briefing's and not the seeded one's.
        QVERIFY(finish(std::move(older)).succeeded());
        QCOMPARE(panel->briefing()->id, seeds.briefingId);
    }

    void aTokenChangeReadsAgain()
    {
        openPanel();
        const int before = count(u"GET"_s, u"api/ai/briefing"_s);
        QVERIFY(finish(fixture.store->disconnectAccount()).succeeded());
        QTRY_COMPARE(count(u"GET"_s, u"api/ai/briefing"_s), before);
        QTRY_VERIFY(!panel->isLoading());
        // Without a token the read fails, and the briefing read before stays.
        QVERIFY(panel->loadFailed());
        QVERIFY(panel->briefing());
    }

    void aPressDisablesTheCardUntilItsAnswerIsRecorded()
    {
        openPanel();
        // Escalating adds a task, so slowing addItem keeps the card in its waiting state long
        // enough to be checked.
        fixture.service->scriptProcedure(u"addItem"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(300)));
        const QString chase = u"findings:chase"_s;
        QVERIFY(!cardAbout(panel->page(), chase, seeds.chase)->busy);
        QVERIFY(clickCard(panel->page(), chase, seeds.chase, CardAction::Escalate));
        // The page is drawn again with the card's buttons waiting.
        const BriefingCard *card = cardAbout(panel->page(), chase, seeds.chase);
        // Looked up again and not kept from before the click, since the redraw replaces the cards
        // and an older pointer could dangle.
        QVERIFY(card);
        QVERIFY(card->busy);
        // A press on a waiting button does nothing, nor does its menu entry.
        QVERIFY(clickCard(panel->page(), chase, seeds.chase, CardAction::Act));
        // The menu is handed over to the caller, hence the delete after its entries have been
        // checked.
        QMenu *menu = cardsOf(panel->page(), chase)->menuFor(0);
        for (QAction *entry : menu->actions())
            QVERIFY2(!entry->isEnabled(), qPrintable(entry->text()));
        delete menu;
        // Once the answer is recorded the finding counts as dealt with and its card leaves the
        // section.
        QTRY_VERIFY(!cardAbout(panel->page(), chase, seeds.chase));
        // clickCard returned true for the ignored press as well, so it is these counts that show
        // nothing was sent for it: one addItem from escalating, and no updateItem.
        QCOMPARE(procedures(u"addItem"_s), 1);
        QCOMPARE(procedures(u"updateItem"_s), 0);
    }

    void observationsOpenTheirTasksAndLeaveWhenAnswered()
    {
        openPanel();
        const QString block = u"observations"_s;
        const BriefingCard *card = cardAbout(panel->page(), block, u"greer-load"_s);
        QVERIFY(card);
        // The count takes in every task the observation names, the gone one too. The task lines
        // are filled in only when the card is expanded, and then there are two of them.
        QCOMPARE(card->taskCount, 3);
        QVERIFY(!card->expanded);
        QVERIFY(card->tasks.isEmpty());
        // An observation drawn from no task has no toggle.
        QVERIFY(!clickCard(panel->page(), block, u"no-dates"_s, CardAction::ToggleTasks));
        QVERIFY(clickCard(panel->page(), block, u"greer-load"_s, CardAction::ToggleTasks));
        // Toggling rebuilds the page, so the card has to be fetched anew here and after every
        // later click.
        card = cardAbout(panel->page(), block, u"greer-load"_s);
        QVERIFY(card->expanded);
        // The gone task shows no line; the others keep the service's order.
        QStringList lines;
        for (const auto &task : card->tasks)
            lines.append(task.first);
        QCOMPARE(lines, (QStringList {seeds.critical, seeds.chase}));
        // Showing a task selects it in the store's list view, and the card stays expanded while
        // that happens.
        QVERIFY(clickCard(panel->page(), block, u"greer-load"_s, CardAction::ShowTask, seeds.chase));
        QCOMPARE(fixture.store->listView().selection(), seeds.chase);
        QVERIFY(cardAbout(panel->page(), block, u"greer-load"_s)->expanded);

        // Answers leave at once, before the service has replied.
        fixture.service->script(u"POST"_s, u"api/ai/dismiss"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(400)));
        QVERIFY(clickCard(panel->page(), block, u"greer-load"_s, CardAction::GotIt));
        QVERIFY(!cardAbout(panel->page(), block, u"greer-load"_s));
        // The block stays as long as one observation is left; the answer to the second takes
        // heading and all away.
        QVERIFY(part(panel->page(), block));
        QVERIFY(clickCard(panel->page(), block, u"no-dates"_s, CardAction::StopTelling));
        QVERIFY(!part(panel->page(), block));
        // Answers are kept under the kind and the target joined by a colon, with the answer's wire
        // word as the value.
        QCOMPARE(panel->actions().answered().value(u"observation:no-dates"_s), u"stopTelling"_s);
        // Both answers were still held back when the page changed, so the test waits until the
        // service has recorded the two.
        QTRY_COMPARE(fixture.service->briefings().dismissals.size(), 2);
    }

    // Every card's actions without a mouse: the list takes focus, the Menu
    // key and Shift+F10 give every action; Space and Return answer nothing.
    void theCardsAnswerTheKeyboard()
    {
        openPanel();
        // Keyboard focus is only given inside an active window, so the focus checks below depend
        // on this wait.
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        BriefingCardList *observations = cardsOf(panel->page(), u"observations"_s);
        QVERIFY(observations);
        QVERIFY(observations->focusPolicy() & Qt::TabFocus);
        observations->setFocus(Qt::TabFocusReason);
        // Reaching the list by Tab makes its first card current, so the Menu key has a card to act
        // on straight away.
        QCOMPARE(observations->currentIndex().row(), 0);

        // The menu lists the toggle, then the buttons; its toggle opens the tasks.
        QTest::keyClick(observations, Qt::Key_Menu);
        // The menu is opened without blocking: the key press returns, and openMenu() gives the
        // menu while it is up and null after that.
        QMenu *menu = observations->openMenu();
        QVERIFY(menu);
        QStringList entries;
        for (QAction *entry : menu->actions())
            entries.append(entry->text());
        QCOMPARE(entries, (QStringList {u"Show 3 tasks"_s, u"Got it"_s, u"Stop telling me"_s}));
        // Triggering an entry from code doesn't close the menu as a click would, hence the close()
        // after it.
        menu->actions().first()->trigger();
        menu->close();
        QVERIFY(cardAbout(panel->page(), u"observations"_s, u"greer-load"_s)->expanded);
        // The rebuilt page gives the keyboard back to the same card.
        observations = cardsOf(panel->page(), u"observations"_s);
        QTRY_COMPARE(panel->focusWidget(), observations);
        QCOMPARE(observations->currentIndex().row(), 0);

        QTest::keyClick(observations, Qt::Key_F10, Qt::ShiftModifier);
        menu = observations->openMenu();
        QVERIFY(menu);
        entries.clear();
        for (QAction *entry : menu->actions())
            entries.append(entry->text());
        const QString chaseTitle = fixture.store->item(seeds.chase)->title.trimmed();
        // With the card expanded, the menu also lists its tasks, each entry being the trimmed
        // title behind a middle dot.
        QVERIFY2(entries.contains(u"\u00B7 "_s + chaseTitle), qPrintable(entries.join(u" | "_s)));
        QCOMPARE(entries.constFirst(), u"Hide 3 tasks"_s);
        menu->close();
        // The closed menu goes a little later, and the keys pressed next must reach the list and
        // not the menu.
        QTRY_VERIFY(!observations->openMenu());

        // Space, Return and keypad Enter leave the card unanswered.
        const std::pair<Qt::Key, Qt::KeyboardModifiers> presses[] = {
            {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
        for (const auto &[key, modifiers] : presses)
            QTest::keyClick(observations, key, modifiers);
        // There is no event to wait for when nothing should happen, so a wrongly sent answer gets
        // 100 ms to show itself.
        QTest::qWait(100);
        QVERIFY(panel->actions().answered().isEmpty());
        QVERIFY(fixture.service->briefings().dismissals.isEmpty());
        // The same pointer as before proves that the page was not even rebuilt.
        QCOMPARE(cardsOf(panel->page(), u"observations"_s), observations);
        QCOMPARE(observations->currentIndex().row(), 0);

        // The menu's button answers the current card; the next card takes its place.
        fixture.service->script(u"POST"_s, u"api/ai/dismiss"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        // The list is captured by reference, so the second call uses the rebuilt one. A failed
        // check in here leaves only the lambda; the test is marked as failed but runs on.
        const auto answerByMenu = [&](const QString &entry) {
            QTest::keyClick(observations, Qt::Key_Menu);
            QMenu *open = observations->openMenu();
            QVERIFY(open);
            QAction *chosen = nullptr;
            for (QAction *action : open->actions())
                if (action->text() == entry)
                    chosen = action;
            QVERIFY(chosen);
            chosen->trigger();
            open->close();
        };
        answerByMenu(u"Got it"_s);
        QCOMPARE(panel->actions().answered().value(u"observation:greer-load"_s), u"gotIt"_s);
        observations = cardsOf(panel->page(), u"observations"_s);
        QVERIFY(observations);
        QTRY_COMPARE(panel->focusWidget(), observations);
        // With greer-load gone, the current row must point at no-dates, so that a keyboard user
        // can carry on without finding the place again.
        QCOMPARE(observations->cards()->card(observations->currentIndex().row()).target, u"no-dates"_s);
        QTRY_VERIFY(!observations->openMenu());
        answerByMenu(u"Got it"_s);
        QCOMPARE(panel->actions().answered().value(u"observation:no-dates"_s), u"gotIt"_s);
        QTRY_COMPARE(fixture.service->briefings().dismissals.size(), 2);
    }

    void answeringTheLastFindingTurnsThePageIntoItsRecord()
    {
        // Everything but the chase finding and one observation was answered on the service.
        for (const auto &[target, kind, word] :
             {std::tuple {seeds.critical, u"critical"_s, u"doToday"_s},
              std::tuple {seeds.drop, u"drop"_s, u"ignore"_s}, std::tuple {seeds.gone, u"drop"_s, u"drop"_s},
              std::tuple {u"greer-load"_s, u"observation"_s, u"gotIt"_s}}) {
            // Written straight into the service's records, so the panel meets these answers in its
            // first read and not as presses of its own.
            fixture.service->briefings().dismissals.append(
                QJsonObject {{u"target"_s, target},
                             {u"finding"_s, kind},
                             {u"disposition"_s, word},
                             {u"label"_s, target},
                             {u"approximate"_s, false},
                             {u"created_at"_s, u"2026-03-14T10:00:00Z"_s}});
        }
        openPanel();
        QCOMPARE(
            blockNames(panel->page()),
            (QStringList {u"runRow"_s, u"stamp"_s, u"findings:chase"_s, u"observations"_s, u"footer"_s}));
        // Answers the last observation through the actions object. Ignoring an observation is
        // recorded as "Stop telling me", as the record lines below show.
        QVERIFY(finish(panel->actions().ignore(Kind::Observation, u"no-dates"_s)).succeeded());
        // Set after the observation's answer, so only the chase answer is slow: the page has to
        // turn into the record before the service replies.
        fixture.service->script(u"POST"_s, u"api/ai/dismiss"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(400)));
        QVERIFY(clickCard(panel->page(), u"findings:chase"_s, seeds.chase, CardAction::Ignore));
        QCOMPARE(
            blockNames(panel->page()),
            (QStringList {u"runRow"_s, u"stamp"_s, u"closing"_s, u"records:critical"_s, u"records:chase"_s,
                          u"records:drop"_s, u"records:observation"_s, u"footer"_s}));
        // Both lines of a record in one list: the ignored task still exists and so gets its title
        // and its status, while the dropped one has neither and shows only what was answered.
        QCOMPARE(sectionTexts(panel->page(), u"records:drop"_s),
                 (QStringList {u"WHAT TO DROP"_s, u"Reorganise the shared drive"_s,
                               u"Ignored \u00B7 still open"_s, u"(this task is gone)"_s, u"Dropped"_s}));
        QCOMPARE(
            sectionTexts(panel->page(), u"records:observation"_s),
            (QStringList {u"OTHER OBSERVATIONS"_s, u"Three of your open tasks wait on Greer."_s, u"Got it"_s,
                          u"A fortnight of work has no dates on it."_s, u"Stop telling me"_s}));
        QVERIFY(sectionTexts(panel->page(), u"records:chase"_s).contains(u"Ignored \u00B7 still open"_s));
    }

    void theNewcomerHintGoesForGood()
    {
        fixture.service->briefings().helpHint = true;
        openPanel();
        auto *hint = part(panel->page(), u"hint"_s);
        QVERIFY(hint);
        QVERIFY(texts(hint).contains(
            u"The ? above explains what all this means. For one every day, set a time in Settings \u2014 Ctrl+,"_s));
        // Searched for inside the hint and not on the whole page, so that no other button of the
        // same name can be pressed.
        buttonNamed(hint, u"Got it"_s)->click();
        QVERIFY(!part(panel->page(), u"hint"_s));
        QVERIFY(fixture.preferences->briefingHelpHintDone());
        // The service still asks for the hint; it is the preference saved on this computer that
        // keeps it hidden, also for the panel opened at the end.
        QVERIFY(panel->helpHint());
        // Kept in the settings file for the next launch.
        QVERIFY(Preferences(*fixture.settings, fixture.loginItem).briefingHelpHintDone());
        panel.reset();
        openPanel();
        QVERIFY(!part(panel->page(), u"hint"_s));
    }

    void aSchemeChangeRedrawsThePageInTheNewColours()
    {
        QApplication::setPalette(qtPalette(ColorScheme::Light));
        openPanel();
        // Finds the label anew on each call, because a redraw may have replaced the one seen
        // before.
        const auto heading = [this] {
            return panel->page()
                ->findChild<QLabel *>(u"sectionTitle"_s)
                ->palette()
                .color(QPalette::WindowText);
        };
        QCOMPARE(heading(), Palette::light().muted);
        QApplication::setPalette(qtPalette(ColorScheme::Dark));
        QTRY_COMPARE(heading(), Palette::dark().muted);
        // Checks the way back and also leaves the application's palette light for the tests that
        // follow.
        QApplication::setPalette(qtPalette(ColorScheme::Light));
        QTRY_COMPARE(heading(), Palette::light().muted);
    }

    void aCriticalCardDrawsItsStarsAndFocusChip_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::Light;
        QTest::newRow("dark") << ColorScheme::Dark;
    }
    void aCriticalCardDrawsItsStarsAndFocusChip()
    {
        QFETCH(ColorScheme, scheme);
        QApplication::setPalette(qtPalette(scheme));
        // The palette belongs to the whole application, and a failed check returns early, so a
        // guard puts it back on every way out.
        const auto restore = qScopeGuard([] { QApplication::setPalette(qtPalette(ColorScheme::Light)); });
        const Palette &colours = scheme == ColorScheme::Dark ? Palette::dark() : Palette::light();
        openPanel();
        panel->setFocusTest([](const Item &item) { return item.title.contains(u"contract"_s); });
        BriefingCardList *list = nullptr;
        // The list is fetched again on each try, because setting the focus test can rebuild the
        // page and leave an earlier pointer stale.
        QTRY_VERIFY((list = cardsOf(panel->page(), u"findings:critical"_s)) && list->isVisible());
        const int row = list->cards()->rowOf(seeds.critical);
        QVERIFY(row >= 0);
        const BriefingCard &card = list->cards()->card(row);
        QVERIFY(card.highPriority);
        QVERIFY(card.focused);
        const QModelIndex index = list->cards()->index(row);
        // The boxes come from the delegate that paints them, for the card's real rectangle and
        // with the flag for the last row, so they match what is on the screen.
        const CardGeometry g = list->cardDelegate()->geometry(card, list->visualRect(index),
                                                              row == list->cards()->rowCount() - 1);
        QVERIFY(!g.stars.isEmpty());
        QVERIFY(!g.chip.isEmpty());
        QVERIFY(g.chip.left() >= g.stars.right());
        const QImage shot = list->viewport()->grab().toImage();
        // Gives the part of a box, from 0 to 1, whose pixels are close to a colour: the three
        // channel differences must add up to less than 30. Being off by 9 in each makes 27 and
        // counts, by 10 makes 30 and doesn't. The tolerance lets softened edges count in part.
        const auto share = [&shot](const QRect &area, const QColor &colour) {
            int near = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor seen = shot.pixelColor(x, y);
                    near += std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
                            std::abs(seen.blue() - colour.blue()) < 30;
                }
            }
            return double(near) / (area.width() * area.height());
        };
        // Three filled stars cover a good part of their box; the chip is its
        // soft capsule with the word in the accent on it.
        QVERIFY2(share(g.stars, colours.overdue) > 0.1, "the stars are not drawn");
        QVERIFY2(share(g.chip, colours.accentSoft) > 0.5, "the focus chip is not drawn");
        // Thin letters cover little: in a chip of 50 by 20 pixels, more than 8 of the 1000 have to
        // be in the accent colour.
        QVERIFY2(share(g.chip, colours.accent) > 0.008, "the focus chip has no word");
        // Cards without the marks draw none.
        BriefingCardList *drop = cardsOf(panel->page(), u"findings:drop"_s);
        QVERIFY(drop);
        const BriefingCard &plain = drop->cards()->card(0);
        QVERIFY(!plain.highPriority && !plain.focused);
        QVERIFY(drop->cardDelegate()->geometry(plain, drop->visualRect(drop->cards()->index(0)), true).stars.isEmpty());
    }

    // A finding's source and due day are painted whole: each box is as wide
    // as its text, including the fraction of a pixel past its last whole one.
    void aFindingPaintsItsSourceWhole_data()
    {
        QTest::addColumn<QString>("source");
        for (const QString &source : {u"Legal"_s, u"Finance"_s, u"Ops"_s, u"Facilities"_s, u"Marketing"_s,
                                      u"Sales"_s, u"Payroll"_s, u"Greer Ashdown"_s})
            QTest::newRow(qPrintable(source)) << source;
    }
    void aFindingPaintsItsSourceWhole()
    {
        QFETCH(QString, source);
        // Points into the service's own list, so the insert below changes the task in place. The
        // store learns of it through the bump and the refresh, before the panel opens.
        QJsonObject *chase = fixture.service->list().findItem(seeds.chase);
        QVERIFY(chase);
        chase->insert(u"source"_s, source);
        fixture.service->list().bump();
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        openPanel();
        BriefingCardList *list = nullptr;
        QTRY_VERIFY((list = cardsOf(panel->page(), u"findings:chase"_s)) && list->isVisible());
        QCOMPARE(list->cards()->card(0).source, source);
        // A missing due day becomes an empty string and fails on the next line, instead of being
        // looked for among the painted texts.
        const QString due = list->cards()->card(0).due.value_or(QString());
        QVERIFY(!due.isEmpty());

        QStringList painted;
        for (const PaintedText &text : recordPainting(*list->viewport()).texts)
            painted << text.text;
        // The list is searched for the exact string, so a source that was shortened with an
        // ellipsis to fit its box is not found.
        QVERIFY2(painted.contains(source), qPrintable(painted.join(u" | "_s)));
        QVERIFY2(painted.contains(due), qPrintable(painted.join(u" | "_s)));
    }

    void closingThePanelMidRequestIsSafe()
    {
        // Both requests are slowed, so the read and the new briefing's request are still out when
        // the panel is destroyed.
        fixture.service->script(u"GET"_s, u"api/ai/briefing"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        fixture.service->script(u"POST"_s, u"api/ai/briefing"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        panel = std::make_unique<BriefingPanel>(fixture.context());
        buttonNamed(panel->page(), u"New briefing \u00B7 1 credit"_s)->click();
        panel.reset();
        // The store still watches for the briefing that was asked for.
        QTRY_VERIFY(fixture.store->briefingRunning());
        // Closing the panel neither took the request back nor had it sent a second time.
        QCOMPARE(count(u"POST"_s, u"api/ai/briefing"_s), 1);
        // Otherwise the store would go on checking while cleanup waits for the requests to settle.
        fixture.store->stopWatchingForBriefing();
    }

private:
    // Shows the panel at a fixed size, so layout and painting are real, and returns when the first
    // read has ended, whether or not it succeeded. A check that fails in here returns only from
    // this helper.
    void openPanel()
    {
        panel = std::make_unique<BriefingPanel>(fixture.context());
        panel->resize(420, 900);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QTRY_VERIFY(!panel->isLoading());
    }

    // Counts the requests since init cleared the log; method and path must both match exactly.
    int count(const QString &method, const QString &path) const
    {
        int found = 0;
        for (const RecordedRequest &request : fixture.service->requests())
            found += request.method == method && request.path == path ? 1 : 0;
        return found;
    }

    // Store procedures all go to the one path api/store, so count() can't tell them apart and the
    // name has to come from the request itself.
    int procedures(const QString &name) const
    {
        int found = 0;
        for (const RecordedRequest &request : fixture.service->requests())
            found += request.path == u"api/store" && request.procedure() == name ? 1 : 0;
        return found;
    }

    WindowFixture fixture;
    BriefingSeeds seeds;
    // Declared after the fixture and so destroyed before it, should cleanup not have closed it
    // already.
    std::unique_ptr<BriefingPanel> panel;
};

ORVELLA_TEST_MAIN(TestBriefingPanel)
#include "tst_aibriefingpanel.moc"
