// The answers to a briefing's findings against the stand-in service: what
// each button changes in the list and what it records on the service, a
// double press, the drop's undo (also after the screen has gone and while
// offline), a refused drop and an item that went away before the press.

#include "briefingseeds.h"
#include "servicereach.h"
#include "model/briefinghelp.h"
#include "platform/spawn.h"
#include "store/findingactions.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QJsonArray>
#include <QTest>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using Kind = BriefingAction::Kind;

namespace {

enum class Press { FlagIt, Chase, Escalate, Drop, IgnoreCritical, IgnoreChase, GotIt, StopTelling };

} // namespace

// Qt Test runs all the methods on one object and calls init and cleanup around each of them, and
// around each data row. What a test changes must therefore be made anew in init.
class TestFindingActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow(std::chrono::seconds(30)));
        // The order matters: the seeds have to be on the service before the store's refresh can
        // load them, and makeActions needs both the store and the seeded briefing id.
        seeds = BriefingSeeds::plant(*fixture.service);
        fixture.makeStore();
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        QVERIFY(fixture.store->item(seeds.drop));
        actions = makeActions();
        // The refresh above was recorded too. Clearing comes last, so that a test expecting no
        // call, or exactly one, counts only what its own presses caused.
        fixture.service->clearRequests();
    }
    void cleanup()
    {
        // The actions were built on the fixture's store and undo, so they go before the fixture
        // takes its window down.
        actions.reset();
        fixture.stopWindow();
    }

    void eachButtonChangesTheListAndRecordsItsAnswer_data()
    {
        // A row gives the button and the traces it must leave. An empty procedure means that the
        // press makes no change through the store; kind and word are the strings expected both in
        // the local answer and in the report to the service.
        QTest::addColumn<Press>("press");
        QTest::addColumn<QString>("procedure"); // the one store call, or none
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        QTest::newRow("Flag it") << Press::FlagIt << u"updateItem"_s << u"critical"_s << u"doToday"_s;
        QTest::newRow("Chase") << Press::Chase << u"updateItem"_s << u"chase"_s << u"chase"_s;
        QTest::newRow("Escalate") << Press::Escalate << u"addItem"_s << u"chase"_s << u"escalate"_s;
        QTest::newRow("Drop") << Press::Drop << u"softDelete"_s << u"drop"_s << u"drop"_s;
        QTest::newRow("Ignore (critical)")
            << Press::IgnoreCritical << QString() << u"critical"_s << u"ignore"_s;
        QTest::newRow("Ignore (chase)") << Press::IgnoreChase << QString() << u"chase"_s << u"ignore"_s;
        QTest::newRow("Got it") << Press::GotIt << QString() << u"observation"_s << u"gotIt"_s;
        QTest::newRow("Stop telling me")
            << Press::StopTelling << QString() << u"observation"_s << u"stopTelling"_s;
    }
    void eachButtonChangesTheListAndRecordsItsAnswer()
    {
        QFETCH(Press, press);
        QFETCH(QString, procedure);
        QFETCH(QString, kind);
        QFETCH(QString, word);
        // These are value copies taken before the press, so a change on the service does not reach
        // them and they can stand as the "before" side of the comparisons below.
        const QJsonObject criticalBefore = *fixture.service->list().item(seeds.critical);
        const QJsonObject chaseBefore = *fixture.service->list().item(seeds.chase);
        const qsizetype itemsBefore = fixture.service->list().items().size();

        QString target;
        // For critical, chase and drop findings the target is an item's id. For observations it is
        // the pattern's slug, since an observation is not about one single item.
        switch (press) {
        case Press::FlagIt:
            target = seeds.critical;
            QVERIFY(finish(actions->act(Kind::Critical, target)).succeeded());
            break;
        case Press::Chase:
            target = seeds.chase;
            QVERIFY(finish(actions->act(Kind::Chase, target)).succeeded());
            break;
        case Press::Escalate:
            target = seeds.chase;
            QVERIFY(finish(actions->escalate(target)).succeeded());
            break;
        case Press::Drop:
            target = seeds.drop;
            QVERIFY(finish(actions->act(Kind::Drop, target)).succeeded());
            break;
        case Press::IgnoreCritical:
            target = seeds.critical;
            QVERIFY(finish(actions->ignore(Kind::Critical, target)).succeeded());
            break;
        case Press::IgnoreChase:
            target = seeds.chase;
            QVERIFY(finish(actions->ignore(Kind::Chase, target)).succeeded());
            break;
        // The outer finish is the test helper that waits for a task; the inner one is a method of
        // FindingActions that takes the answer's word directly.
        case Press::GotIt:
            target = u"greer-load"_s;
            QVERIFY(finish(actions->finish(Kind::Observation, target, BriefingHelp::Dispositions::gotIt))
                        .succeeded());
            break;
        // ignore picks its word by kind: for an observation it records stopTelling, where a
        // critical or chase finding gets ignore.
        case Press::StopTelling:
            target = u"no-dates"_s;
            QVERIFY(finish(actions->ignore(Kind::Observation, target)).succeeded());
            break;
        }

        // One store call at most, and the right one.
        QStringList calls;
        // A load travels on the same path as a change. It is left out, so that a reload around the
        // press is not taken for a second store call.
        for (const RecordedRequest &request : fixture.service->requests()) {
            if (request.path == u"api/store" && request.procedure() != u"load")
                calls.append(request.procedure());
        }
        // The whole list is compared, so a call too many fails as well as a wrong one: Escalate
        // must give exactly addItem, and Got it an empty list.
        QCOMPARE(calls, procedure.isEmpty() ? QStringList() : QStringList {procedure});

        // Recorded here under the kind and target, and on the service with the briefing's id.
        QCOMPARE(actions->answered(), (QHash<QString, QString> {{kind + u':' + target, word}}));
        // The text from the table is turned back into the enum and dereferenced at once, so the
        // kind column may hold only the raw value of a real Kind.
        QVERIFY(!actions->isActing(*fromRawValue<Kind>(kind), target));
        // This is read without waiting, which holds the action to a rule: its task ends only after
        // the report has reached the service.
        const QList<RecordedRequest> reports = requests(u"POST"_s, u"api/ai/dismiss"_s);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().object(),
                 (QJsonObject {{u"target"_s, target},
                               {u"finding"_s, kind},
                               {u"disposition"_s, word},
                               {u"briefing_id"_s, seeds.briefingId}}));

        const StandInList &list = fixture.service->list();
        const QJsonObject critical = *list.item(seeds.critical);
        const QJsonObject chase = *list.item(seeds.chase);
        switch (press) {
        // Only the flag may differ. It is taken out of both copies, as the seeded item may have it
        // as false or not at all, and then the remaining fields must be equal.
        case Press::FlagIt: {
            QCOMPARE(critical.value(u"flagged"_s).toBool(), true);
            QJsonObject unflagged = critical;
            unflagged.remove(u"flagged"_s);
            QJsonObject before = criticalBefore;
            before.remove(u"flagged"_s);
            QCOMPARE(unflagged, before);
            break;
        }
        case Press::Chase:
            // Seven calendar days from today (the clock's day in New York), not from the old due day.
            QCOMPARE(chase.value(u"due"_s).toString(), u"2026-03-21"_s);
            // The chase may move the due day but must carry these fields over. A key missing on
            // both sides also compares equal, because value() gives an undefined value for it.
            for (const QString &key :
                 {u"title"_s, u"note"_s, u"source"_s, u"priority"_s, u"links"_s, u"section"_s})
                QCOMPARE(chase.value(key), chaseBefore.value(key));
            break;
        // Escalating adds a separate task and leaves the chased one as it was. The person named in
        // the title is also the new task's source, while note and links start empty. The due day
        // follows the same rule as a chase: 14 March plus seven days is 21 March. The check reads
        // the last item, so it relies on new tasks being put at the end.
        case Press::Escalate: {
            QCOMPARE(list.items().size(), itemsBefore + 1);
            const QJsonObject added = list.items().last();
            QCOMPARE(added.value(u"title"_s).toString(),
                     u"Schedule a call with Greer Ashdown about Signed contract back from legal"_s);
            QCOMPARE(added.value(u"section"_s).toString(), u"action"_s);
            QCOMPARE(added.value(u"due"_s).toString(), u"2026-03-21"_s);
            QCOMPARE(added.value(u"priority"_s).toString(), u"high"_s);
            QCOMPARE(added.value(u"source"_s).toString(), u"Greer Ashdown"_s);
            QVERIFY(added.value(u"note"_s).toString().isEmpty());
            QVERIFY(added.value(u"links"_s).toArray().isEmpty());
            QCOMPARE(chase, chaseBefore);
            break;
        }
        // The delete is a soft one: the service keeps the item and stamps it with deleted_at,
        // while the store no longer hands it out. That is what lets the undo bring it back later.
        case Press::Drop:
            QVERIFY(list.item(seeds.drop)->contains(u"deleted_at"_s));
            QVERIFY(!fixture.store->item(seeds.drop));
            QCOMPARE(fixture.undo->message(), u"Deleted \u201CReorganise the shared drive\u201D"_s);
            break;
        // Ignore, Got it and Stop telling me only record an answer. Both seeded items stay equal
        // to their copies and no undo is offered, because nothing in the list changed.
        default:
            QCOMPARE(critical, criticalBefore);
            QCOMPARE(chase, chaseBefore);
            QCOMPARE(fixture.undo->offer(), std::nullopt);
            break;
        }
    }

    void aDoublePressAddsOneTaskAndSendsOneDelete()
    {
        // The delays hold the first addItem and softDelete open long enough for the later presses
        // to arrive while they are still out.
        fixture.service->scriptProcedure(u"addItem"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(300)));
        fixture.service->scriptProcedure(u"softDelete"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(300)));
        const qsizetype itemsBefore = fixture.service->list().items().size();
        auto first = actions->escalate(seeds.chase);
        // The action marks its card as busy before the call returns, with no turn of the event
        // loop in between. Escalate is held under Kind::Chase, so it also blocks a plain chase of
        // the same card.
        QVERIFY(actions->isActing(Kind::Chase, seeds.chase));
        // The second press and a chase of the same card while the first is still under way.
        QVERIFY(finish(actions->escalate(seeds.chase)).succeeded());
        QVERIFY(finish(actions->act(Kind::Chase, seeds.chase)).succeeded());
        // This drop is started without keeping its task, so there is nothing to wait on for it;
        // the QTRY checks below wait for its answer and its report instead.
        spawn(actions.get(), actions->act(Kind::Drop, seeds.drop));
        QVERIFY(finish(actions->act(Kind::Drop, seeds.drop)).succeeded());
        QVERIFY(finish(std::move(first)).succeeded());
        QTRY_VERIFY(actions->answered().contains(u"drop:"_s + seeds.drop));
        // Five presses leave two reports, one for the escalate and one for the drop. The presses
        // that came second end as successes but send nothing.
        QTRY_COMPARE(requests(u"POST"_s, u"api/ai/dismiss"_s).size(), 2);

        QCOMPARE(procedures(u"addItem"_s), 1);
        QCOMPARE(procedures(u"softDelete"_s), 1);
        QCOMPARE(procedures(u"updateItem"_s), 0);
        QCOMPARE(fixture.service->list().items().size(), itemsBefore + 1);
        // The chase pressed during the escalate must not overwrite its answer either.
        QCOMPARE(actions->answered().value(u"chase:"_s + seeds.chase), u"escalate"_s);
    }

    // act is given only the id, so it has to read the item from the store itself. Were the fields
    // taken from an older copy, the chase would write the old title back along with the new due
    // day.
    void theActionUsesTheItemAsTheStoreHoldsItAtPressTime()
    {
        // An edit made after the card was drawn is not undone by the chase.
        const Item item = *fixture.store->item(seeds.chase);
        QVERIFY(finish(fixture.store->update(item, u"Contract from legal, v2"_s, item.note, item.source,
                                             item.due, item.priority, item.links))
                    .value.value_or(false));
        QVERIFY(finish(actions->act(Kind::Chase, seeds.chase)).succeeded());
        const QJsonObject chase = *fixture.service->list().item(seeds.chase);
        QCOMPARE(chase.value(u"title"_s).toString(), u"Contract from legal, v2"_s);
        QCOMPARE(chase.value(u"due"_s).toString(), u"2026-03-21"_s);
    }

    // With no item to change, both actions skip the store call but still keep their answer and
    // send their report. The same id is answered once as a drop and once as a chase, which gives
    // two keys and two reports.
    void anItemGoneBeforeThePressIsStillAnswered()
    {
        QVERIFY(finish(actions->act(Kind::Drop, seeds.gone)).succeeded());
        QVERIFY(finish(actions->escalate(seeds.gone)).succeeded());
        QCOMPARE(procedures(u"softDelete"_s), 0);
        QCOMPARE(procedures(u"addItem"_s), 0);
        QCOMPARE(actions->answered().value(u"drop:"_s + seeds.gone), u"drop"_s);
        QCOMPARE(actions->answered().value(u"chase:"_s + seeds.gone), u"escalate"_s);
        QCOMPARE(requests(u"POST"_s, u"api/ai/dismiss"_s).size(), 2);
        // Nothing was deleted here, so there is nothing to undo.
        QCOMPARE(fixture.undo->offer(), std::nullopt);
    }

    void dropThenUndoRestoresTheTaskAndWithdrawsTheAnswer()
    {
        QVERIFY(finish(actions->act(Kind::Drop, seeds.drop)).succeeded());
        QVERIFY(fixture.undo->offer());
        QVERIFY(finish(fixture.undo->take()).succeeded());

        QVERIFY(!fixture.service->list().item(seeds.drop)->contains(u"deleted_at"_s));
        QVERIFY(fixture.store->item(seeds.drop));
        QCOMPARE(procedures(u"restore"_s), 1);
        // The withdrawal names target, finding and briefing as the report did, but carries no
        // disposition, since it takes back whatever was answered.
        const QList<RecordedRequest> withdrawals = requests(u"DELETE"_s, u"api/ai/dismiss"_s);
        QCOMPARE(withdrawals.size(), 1);
        QCOMPARE(withdrawals.first().object(),
                 (QJsonObject {{u"target"_s, seeds.drop},
                               {u"finding"_s, u"drop"_s},
                               {u"briefing_id"_s, seeds.briefingId}}));
        QVERIFY(fixture.service->briefings().dismissals.isEmpty());
        QVERIFY(actions->answered().isEmpty());
    }

    // The store call comes before the answer, so a refusal stops the rest: no answer, no report,
    // no undo. The task itself still ends as succeeded, and the refusal is found in the store's
    // lastError. The card is no longer busy, so it can be pressed again.
    void aRefusedDropRecordsNothingAndOffersNoUndo()
    {
        fixture.service->scriptProcedure(
            u"softDelete"_s, StandInScript::respond(StandInReply::error(409, u"It is locked."_s)));
        QVERIFY(finish(actions->act(Kind::Drop, seeds.drop)).succeeded());
        QVERIFY(fixture.store->item(seeds.drop));
        QVERIFY(fixture.store->lastError());
        QVERIFY(actions->answered().isEmpty());
        QVERIFY(!actions->isActing(Kind::Drop, seeds.drop));
        QCOMPARE(fixture.undo->offer(), std::nullopt);
        QVERIFY(requests(u"POST"_s, u"api/ai/dismiss"_s).isEmpty());
    }

    void theUndoOutlivesTheScreenThatOfferedIt()
    {
        QVERIFY(finish(actions->act(Kind::Drop, seeds.drop)).succeeded());
        // The undo must hold all it needs for the restore and the withdrawal by itself, without
        // reaching back into the FindingActions that offered it.
        actions.reset();
        QVERIFY(finish(fixture.undo->take()).succeeded());
        QCOMPARE(procedures(u"restore"_s), 1);
        QCOMPARE(requests(u"DELETE"_s, u"api/ai/dismiss"_s).size(), 1);
        QVERIFY(fixture.store->item(seeds.drop));
    }

    void anUndoWhileOfflineKeepsTheOfferAndTheAnswer()
    {
        QVERIFY(finish(actions->act(Kind::Drop, seeds.drop)).succeeded());
        QVERIFY(goOffline(fixture));
        // Taking the undo offline ends without an error but does nothing, so success here does not
        // mean that the task was restored.
        QVERIFY(finish(fixture.undo->take()).succeeded());
        // The task stays deleted, so its finding must not come back as pending.
        QCOMPARE(procedures(u"restore"_s), 0);
        QVERIFY(requests(u"DELETE"_s, u"api/ai/dismiss"_s).isEmpty());
        QCOMPARE(actions->answered().value(u"drop:"_s + seeds.drop), u"drop"_s);
        QCOMPARE(fixture.undo->message(), u"Deleted \u201CReorganise the shared drive\u201D"_s);

        // Back online, the same offer still works.
        QVERIFY(comeBackOnline(fixture));
        QVERIFY(finish(fixture.undo->take()).succeeded());
        // The count covers both takes: the one made offline sent no restore at all.
        QCOMPARE(procedures(u"restore"_s), 1);
        QVERIFY(actions->answered().isEmpty());
    }

    void theBriefingIdIsTheOneOnScreenAtPressTime()
    {
        fixture.service->scriptProcedure(u"softDelete"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(200)));
        // The delete is held open for 200 ms, so the id changes while the drop is under way. The
        // report and the later withdrawal must both keep the id read at the press; otherwise they
        // would name a briefing that the finding did not come from.
        auto drop = actions->act(Kind::Drop, seeds.drop);
        actions->setBriefingId(u"b-newer"_s);
        QVERIFY(finish(std::move(drop)).succeeded());
        QVERIFY(finish(fixture.undo->take()).succeeded());
        QCOMPARE(requests(u"POST"_s, u"api/ai/dismiss"_s).first().text(u"briefing_id"_s), seeds.briefingId);
        QCOMPARE(requests(u"DELETE"_s, u"api/ai/dismiss"_s).first().text(u"briefing_id"_s), seeds.briefingId);
    }

    void aFailedReportKeepsTheAnswerHere()
    {
        // Only the report is scripted to fail. The answer stays and the action still succeeds, so
        // the card does not return as unanswered because of a lost report.
        fixture.service->script(u"POST"_s, u"api/ai/dismiss"_s, StandInScript::drop());
        QVERIFY(finish(actions->act(Kind::Critical, seeds.critical)).succeeded());
        QCOMPARE(actions->answered().value(u"critical:"_s + seeds.critical), u"doToday"_s);
        QVERIFY(fixture.service->briefings().dismissals.isEmpty());
    }

private:
    std::unique_ptr<FindingActions> makeActions()
    {
        // The lambda holds a bare pointer to the fixture's client maker and asks it for a client
        // when one is needed, so the fixture has to outlive the actions.
        auto made = std::make_unique<FindingActions>(
            *fixture.store, *fixture.undo, [clients = fixture.clients.get()] { return clients->make(); },
            fixture.clock);
        made->setBriefingId(seeds.briefingId);
        return made;
    }

    QList<RecordedRequest> requests(const QString &method, const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fixture.service->requests()) {
            if (request.method == method && request.path == path)
                found.append(request);
        }
        return found;
    }

    int procedures(const QString &name) const
    {
        // The path is tested first, so procedure() is read only from store requests. The
        // conditional binds more loosely than && and thus yields 1 or 0 for the whole test.
        int count = 0;
        for (const RecordedRequest &request : fixture.service->requests())
            count += request.path == u"api/store" && request.procedure() == name ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so keeping the fixture first means the actions go
    // before the store and undo they were built on.
    WindowFixture fixture;
    BriefingSeeds seeds;
    std::unique_ptr<FindingActions> actions;
};

ORVELLA_TEST_MAIN(TestFindingActions)
#include "tst_aifindingactions.moc"
