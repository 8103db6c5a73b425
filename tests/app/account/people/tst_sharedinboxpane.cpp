// The shared inbox over the stand-in service: its cards, the answers and what
// follows them (a reload of the inbox, one quiet refresh of the store), the
// service's refusals, answers running side by side, and loads that overlap.

#include "app/account/peoplerowlist.h"
#include "app/account/sharedinboxpane.h"
#include "peopletesting.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Only the title varies; section, channel, priority and links are fixed. Two incoming cards can
// therefore differ only in title, sender and message.
QJsonObject newItem(const QString &title)
{
    return {{u"title"_s, title},
            {u"section"_s, u"action"_s},
            {u"channel"_s, u"other"_s},
            {u"priority"_s, u"medium"_s},
            {u"links"_s, QJsonArray {}}};
}

// Takes the same line from each card in the order the list holds them, so one comparison checks
// the wording and the order together. Every card must have at least `line` + 1 lines; the callers
// ask for 0, the title, and 1, the sentence about the sender.
QStringList lineTexts(const PeopleRowList *cards, int line)
{
    QStringList texts;
    for (const PeopleRow &row : cards->rows())
        texts << row.lines.at(line).text;
    return texts;
}

} // namespace

// Each test starts from three seeded shares, builds the pane through `open()` and then counts what
// the service was asked from that point on. The tests address cards by row and shares by id: rows
// 0 and 1 are the incoming sh-2 and sh-3, row 2 is the returned sh-1. A change to the seeding in
// `init()` moves both numberings, and the expected bodies with them.
class TestSharedInboxPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every test function and again for every data row, so no answer
    // given in one row is still there in the next.
    void init()
    {
        QVERIFY(fixture.startWindow());
        StandInList &list = fixture.service->list();
        // The returned share below refers to this item by the id "mine". That link is what lets
        // "Mark it done" end with this item's status as Done in `answers()`.
        list.seedItem({{u"id"_s, u"mine"_s}, {u"title"_s, u"Send the invoice"_s}});
        StandInPeople &people = fixture.service->people();
        const QString now = list.now();
        // Returned first: the pane still lists what came in before what came back.
        people.seedReturned(u"Ada"_s, u"Send the invoice"_s, u"mine"_s, now);
        people.seedIncoming(u"Sam"_s, newItem(u"Book the room"_s), now);
        people.seedIncoming(u"Sam"_s, newItem(u"Water the plants"_s), now);
        // `last()` is "Water the plants", so exactly one of the two incoming shares carries a
        // message. The pane words the two cases differently, and `cardsListIncomingThenReturned()`
        // needs one of each.
        people.incoming.last().insert(u"message"_s, u"pls"_s);
        // The store is made after the seeding, so its first refresh already brings the item and
        // the waiting shares. The requests of that refresh are then forgotten, or they would count
        // in the tests.
        fixture.makeStore();
        finish(fixture.store->refresh());
        fixture.service->clearRequests();
    }

    // This also runs after a failed check, when a scripted reply may still be unused and an answer
    // still out. The pane goes first, before the service's scripts and the window it was built on.
    void cleanup()
    {
        pane.reset();
        fixture.service->clearScripts();
        fixture.stopWindow();
    }

    // Fixes the layout the other tests rely on: incoming cards first, the returned one last, and
    // on each card the agreeing action at index 0 and the refusing one at index 1.
    void cardsListIncomingThenReturned()
    {
        open();
        // `isVisibleTo` asks whether the list would show if the pane did, so the result does not
        // hang on the window system having mapped the window yet.
        QVERIFY(pane->cards()->isVisibleTo(pane.get()));
        QCOMPARE(lineTexts(pane->cards(), 0),
                 QStringList({u"Book the room"_s, u"Water the plants"_s, u"Send the invoice"_s}));
        // Without a message the second line says that the sender sent this; with one, the message
        // follows the name after a dash. A returned share has a sentence of its own.
        QCOMPARE(lineTexts(pane->cards(), 1),
                 QStringList({u"Sam sent this"_s, u"Sam \u2014 pls"_s, u"Ada says this is done"_s}));
        QCOMPARE(pane->cards()->rows().at(0).actions.at(0).title, u"Accept"_s);
        QCOMPARE(pane->cards()->rows().at(0).actions.at(1).title, u"Decline"_s);
        QCOMPARE(pane->cards()->rows().at(2).actions.at(0).title, u"Mark it done"_s);
        QCOMPARE(pane->cards()->rows().at(2).actions.at(1).title, u"Not yet"_s);
    }

    void nothingWaitingShowsNothing_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("an empty inbox") << false;
        QTest::newRow("a failed load") << true;
    }

    // An empty inbox and a failed load must look alike, with nothing on view, yet stay distinct
    // inside: `inbox()` holds an empty value after the first and no value at all after the second.
    void nothingWaitingShowsNothing()
    {
        QFETCH(bool, fails);
        StandInPeople &people = fixture.service->people();
        people.incoming.clear();
        people.returned.clear();
        // Scripted before `open()`, because the load happens in there.
        if (fails)
            fixture.service->script(u"GET"_s, u"api/share"_s,
                                    StandInScript::respond(StandInReply::error(500, u"down"_s)));
        open();
        QCOMPARE(pane->inbox().has_value(), !fails);
        // `findChildren` goes through all levels, so a heading or label nested in a container is
        // checked too. The object name in the failure message tells which one was left showing.
        for (QWidget *child : pane->findChildren<QWidget *>())
            QVERIFY2(!child->isVisibleTo(pane.get()), qPrintable(child->objectName()));
    }

    // `row` and `button` are positions in the card list, and `body` is the whole JSON expected in
    // the POST. An empty `changedTitle` means that the answer leaves nothing to look for among the
    // store's items, as after "Decline" and "Not yet".
    void answers_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("button");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("changedTitle");
        QTest::addColumn<QString>("how"); // "" clicks the button; else the keys on the current row
        QTest::newRow("Accept") << 0 << 0 << QJsonObject {{u"action"_s, u"accept"_s}, {u"id"_s, u"sh-2"_s}}
                                << u"Book the room"_s << QString();
        QTest::newRow("Decline") << 0 << 1 << QJsonObject {{u"action"_s, u"decline"_s}, {u"id"_s, u"sh-2"_s}}
                                 << QString() << QString();
        QTest::newRow("Mark it done")
            << 2 << 0
            << QJsonObject {{u"action"_s, u"completion"_s}, {u"id"_s, u"sh-1"_s}, {u"agree"_s, true}}
            << u"Send the invoice"_s << QString();
        QTest::newRow("Not yet") << 2 << 1
                                 << QJsonObject {{u"action"_s, u"completion"_s},
                                                 {u"id"_s, u"sh-1"_s},
                                                 {u"agree"_s, false}}
                                 << QString() << QString();
        QTest::newRow("Not yet from the Menu key's menu")
            << 2 << 1
            << QJsonObject {{u"action"_s, u"completion"_s}, {u"id"_s, u"sh-1"_s}, {u"agree"_s, false}}
            << QString() << u"menu"_s;
        // Rows 0 and 1 offer the same two titles, so comparing the menu's texts cannot tell them
        // apart. The id sh-3 in the expected body is what shows that the menu belonged to row 1.
        QTest::newRow("Decline from Shift+F10's menu")
            << 1 << 1 << QJsonObject {{u"action"_s, u"decline"_s}, {u"id"_s, u"sh-3"_s}} << QString()
            << u"shift+f10"_s;
    }

    // Follows one answer from the press to the end: the card goes off, the POST goes out, the
    // inbox is read again and the store refreshes once. The mouse and the keyboard must lead to
    // the same requests.
    void answers()
    {
        QFETCH(int, row);
        QFETCH(int, button);
        QFETCH(QJsonObject, body);
        QFETCH(QString, changedTitle);
        QFETCH(QString, how);
        open();
        if (how.isEmpty())
            clickAction(pane->cards(), row, button);
        else
            pressByKeyboard(row, button, how);
        // No wait comes before these two checks, so the id must be in the set and the card off by
        // the time the press returns. A gap here would let a second press send the same answer
        // again.
        QVERIFY(pane->answering().contains(body.value(u"id"_s).toString()));
        QVERIFY(!pane->cards()->rows().at(row).enabled);
        // The checks below do not wait any more. They count on the id leaving the set only once
        // the reload and the store's refresh are through.
        QTRY_VERIFY(pane->answering().isEmpty());

        // The answer, then the inbox again, then one refresh of the store,
        // which takes its count from that read instead of asking again.
        const QList<RecordedRequest> posts = requestsOf(*fixture.service, u"POST"_s, u"api/share"_s);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().object(), body);
        // The first two entries are enough to fix the order, the answer before the reload. In the
        // trail a POST carries its action, as in "POST accept", and a GET stands alone.
        QCOMPARE(trail(*fixture.service, u"api/share"_s).mid(0, 2),
                 QStringList({u"POST "_s + body.value(u"action"_s).toString(), u"GET"_s}));
        QCOMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/store/version"_s).size(), 1);
        // One read serves both the pane and the store. A second one here would mean that the store
        // had asked for its own count.
        QCOMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/share"_s).size(), 1);
        // Three shares were seeded and one has been answered, so the store's count, the inbox and
        // the cards must all come to two.
        QCOMPARE(fixture.store->sharedWaiting(), 2);
        QCOMPARE(pane->inbox()->count(), 2);
        QCOMPARE(pane->cards()->rows().size(), 2);
        if (!changedTitle.isEmpty()) {
            const auto items = fixture.store->document().items;
            // "Send the invoice" is in the list from the start, so finding its title would show
            // nothing; for row 2 the status must be Done as well. "Book the room" was not there
            // before, so for an accepted share the title is enough.
            const bool changed = std::any_of(items.cbegin(), items.cend(), [&](const Item &item) {
                return item.title == changedTitle && (row == 2 ? item.status == ItemStatus::Done : true);
            });
            QVERIFY(changed);
        }
        // The user's own change is not news.
        QVERIFY(!fixture.store->flash());
    }

    // A 400 with a message is the service's own explanation, and the pane passes it on word for
    // word. `otherFailuresSayTryAgain()` covers the replies whose text is kept from the user.
    void aRefusalShowsUnderTheHeading()
    {
        open();
        StandInScript refusal = StandInScript::respond(
            StandInReply::json(QJsonObject {{u"message"_s, u"Already answered"_s}}, 400));
        // Used up by the first answer, so the second press further down meets a service that
        // accepts it.
        refusal.times = 1;
        fixture.service->script(u"POST"_s, u"api/share"_s, refusal);

        clickAction(pane->cards(), 0, 0);
        QTRY_VERIFY(pane->answering().isEmpty());
        QCOMPARE(pane->refusal(), std::optional(u"Already answered"_s));
        auto *line = pane->findChild<QLabel *>(u"refusal"_s);
        QVERIFY(line->isVisibleTo(pane.get()));
        QCOMPARE(line->text(), u"Already answered"_s);
        // The text comes from the service, so it must appear as written, with no tags in it taken
        // for formatting.
        QCOMPARE(line->textFormat(), Qt::PlainText);
        // Nothing is reloaded after a refusal.
        QCOMPARE(trail(*fixture.service, u"api/share"_s), QStringList({u"POST accept"_s}));
        QCOMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/store/version"_s).size(), 0);

        // The next answer clears it as it starts.
        clickAction(pane->cards(), 1, 1);
        QVERIFY(!pane->refusal());
        QVERIFY(!line->isVisibleTo(pane.get()));
        QTRY_VERIFY(pane->answering().isEmpty());
    }

    // The 500 carries the text "boom", which must not reach the user; a fixed sentence takes its
    // place. Here the failure also goes through the completion answer, where the refusal test used
    // accept.
    void otherFailuresSayTryAgain()
    {
        open();
        StandInScript failure = StandInScript::respond(StandInReply::error(500, u"boom"_s));
        failure.times = 1;
        fixture.service->script(u"POST"_s, u"api/share"_s, failure);
        clickAction(pane->cards(), 2, 0);
        QTRY_VERIFY(pane->answering().isEmpty());
        QCOMPARE(pane->refusal(), std::optional(u"That did not work. Try again in a moment."_s));
    }

    // Answers are tracked by id, not by one flag for the pane. The 600 ms delay applies to the
    // first POST alone, so sh-1, pressed second, ends while sh-2 is still out.
    void twoAnswersInFlight()
    {
        open();
        StandInScript slow = StandInScript::delayBy(std::chrono::milliseconds(600));
        slow.times = 1;
        fixture.service->script(u"POST"_s, u"api/share"_s, slow);

        clickAction(pane->cards(), 0, 0); // slow
        clickAction(pane->cards(), 2, 1); // quick
        QCOMPARE(pane->answering(), QSet<QString>({u"sh-2"_s, u"sh-1"_s}));
        // The quick one ends first: the slow one's card stays off.
        QTRY_VERIFY(!pane->answering().contains(u"sh-1"_s));
        QVERIFY(pane->answering().contains(u"sh-2"_s));
        // The quick answer has reloaded the inbox, so the slow card is looked up by id instead of
        // trusting its old row. The local copy also makes sure both iterators below belong to the
        // same list.
        const QList<PeopleRow> rows = pane->cards()->rows();
        const auto slowRow =
            std::find_if(rows.cbegin(), rows.cend(), [](const PeopleRow &row) { return row.id == u"sh-2"; });
        QVERIFY(slowRow != rows.cend());
        QVERIFY(!slowRow->enabled);
        // A second press on it sends nothing more.
        pane->accept(u"sh-2"_s);
        QTRY_VERIFY(pane->answering().isEmpty());
        // One POST for sh-2 and one for sh-1. The extra `accept` would have made a third.
        QCOMPARE(requestsOf(*fixture.service, u"POST"_s, u"api/share"_s).size(), 2);
    }

    // Two loads overlap and the one started first answers last, with an empty inbox. Its answer
    // must be dropped, so the three seeded shares stay on show.
    void anOlderLoadNeverOverwritesANewerOne()
    {
        open();
        // The first load is slow and brings what the inbox held before.
        const QJsonObject before {{u"incoming"_s, QJsonArray {}}, {u"returned"_s, QJsonArray {}}};
        StandInScript stale = StandInScript::respond(StandInReply::json(before));
        stale.delay = std::chrono::milliseconds(400);
        // Only the older load meets the stale reply; the newer one gets the real inbox.
        stale.times = 1;
        fixture.service->script(u"GET"_s, u"api/share"_s, stale);
        QCoro::Task<> older = pane->load();
        // Waits until the older request has reached the service. Otherwise the newer one might
        // arrive first and take the scripted reply meant for the older.
        QTRY_COMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/share"_s).size(), 1);
        finish(pane->load());
        QCOMPARE(pane->inbox()->count(), 3);
        // A QCoro task cannot be copied, so it is moved into `finish`. Waiting for it matters:
        // only after the late answer has come in can the checks below show that it changed
        // nothing.
        finish(std::move(older));
        QCOMPARE(pane->inbox()->count(), 3);
        QCOMPARE(pane->cards()->rows().size(), 3);
    }

    // The pane is destroyed while its POST is still out. What follows the answer must go on
    // without touching the pane that is gone.
    void closedMidAnswer()
    {
        open();
        fixture.service->script(u"POST"_s, u"api/share"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        clickAction(pane->cards(), 0, 0);
        pane.reset();
        // The answer runs to its end: the inbox is read again and the store refreshed.
        QTRY_COMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/store/version"_s).size(), 1);
        // The seeded item plus the accepted one make two, so the refresh did bring in what the
        // answer changed.
        QTRY_COMPARE(fixture.store->document().items.size(), 2);
        // The pane's own reload, which the store takes its count of waiting tasks from.
        QTRY_COMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/share"_s).size(), 1);
        // Lets the store come to rest, so that `cleanup()` does not stop the window in the middle
        // of a refresh.
        QTRY_VERIFY(!fixture.store->isLoading());
    }

    // Draws the pane with a long message that contains tags, and with one card waiting for its
    // answer, so that wrapping, literal text and the disabled look come together in one picture.
    void render()
    {
        // The change is made before `open()` reads the inbox. The last incoming share is sh-3, the
        // same one that is declined below.
        fixture.service->people().incoming.last().insert(
            u"message"_s,
            u"Could you take this one? The <b>plants</b> on the balcony need it twice a week."_s);
        open();
        pane->resize(380, 420);
        StandInScript slow = StandInScript::delayBy(std::chrono::milliseconds(300));
        fixture.service->script(u"POST"_s, u"api/share"_s, slow);
        pane->decline(u"sh-3"_s);
        QVERIFY(renderInBothSchemes(*pane, u"inbox"_s));
        QTRY_VERIFY(pane->answering().isEmpty());
    }

private:
    // Makes `row` current and presses its `button` the way `how` names.
    void pressByKeyboard(int row, int button, const QString &how)
    {
        PeopleRowList *cards = pane->cards();
        // Masking tests for the Tab bit alone, so a wider policy such as `Qt::StrongFocus` passes
        // too.
        QCOMPARE(cards->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        pane->activateWindow();
        // A widget gets the keyboard focus only in an active window, so `hasFocus()` below would
        // fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(pane.get()));
        cards->setFocus(Qt::TabFocusReason);
        QVERIFY(cards->hasFocus());
        QVERIFY(cards->currentIndex().isValid());
        // Only moves down, one key per row: from row 0 to row 2 that is two presses. The
        // comparison after the loop fails if the focus started below the wanted row.
        for (int down = cards->currentIndex().row(); down < row; ++down)
            QTest::keyClick(cards, Qt::Key_Down);
        QCOMPARE(cards->currentIndex().row(), row);
        // The row the keyboard is on shows it.
        const QRect shown = cards->visualRect(cards->currentIndex());
        // The same rectangle is grabbed with and without focus, so any difference between the
        // pictures comes from the focus. The focus is then given back, because the keys below need
        // it.
        const QImage focused = cards->viewport()->grab(shown).toImage();
        cards->clearFocus();
        const QImage unfocused = cards->viewport()->grab(shown).toImage();
        QVERIFY(focused != unfocused);
        cards->setFocus(Qt::TabFocusReason);

        if (how == u"menu") {
            // The position given is the list's top left corner, while this case is on row 2. A
            // menu chosen by position would offer another card's actions and fail the comparison
            // of titles below.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), cards->mapToGlobal(QPoint()));
            QCoreApplication::sendEvent(cards->viewport(), &event);
        } else {
            QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu *menu = nullptr;
        // The macro evaluates its expression again until it holds, so the assignment sits inside
        // it and `menu` ends up as the menu that finally appeared.
        QTRY_VERIFY((menu = visibleMenu()) != nullptr);
        QStringList titles;
        for (const PeopleRow::Action &action : cards->rows().at(row).actions)
            titles << action.title;
        QStringList offered;
        for (QAction *action : menu->actions())
            offered << action->text();
        // The menu of the current row, every button of it.
        QCOMPARE(offered, titles);
        // Triggering an action from code leaves the menu open, so it is closed by hand before the
        // test goes on.
        menu->actions().at(button)->trigger();
        menu->close();
    }

    // An open menu is a window of its own, so it is searched for among the application's top-level
    // widgets. Returns null while none is visible, which is what the caller's retry waits on.
    static QMenu *visibleMenu()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible())
                return menu;
        return nullptr;
    }

    // Shows the pane and waits for its entries; what that asked the service is forgotten.
    void open()
    {
        pane = std::make_unique<SharedInboxPane>(fixture.context());
        pane->resize(380, 420);
        pane->show();
        finish(pane->load());
        // The counts in the tests start here. One GET of the inbox later on therefore means one
        // reload, not the load made above.
        fixture.service->clearRequests();
    }

    // Declared before `pane`, so it is destroyed after it: members go in reverse order, and the
    // pane was built from this fixture's context.
    WindowFixture fixture;
    std::unique_ptr<SharedInboxPane> pane;
};

ORVELLA_TEST_MAIN(TestSharedInboxPane)
#include "tst_sharedinboxpane.moc"
