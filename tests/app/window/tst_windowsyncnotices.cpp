// What the window as the program builds it says about edits on their way:
// after a quick restart, that earlier changes are being finished, with
// Refresh showing the service's list meanwhile; an edit saved offline that
// the service refuses once it is back, said once with the service's reason;
// and a replay the service answers with a failure, which is no longer told
// as offline. After a quit with an edit saved offline there is nothing to
// finish: the next start says nothing of it and sends the edit at once.

#include "app/context/alertdialog.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/windowdialogs.h"
#include "app/window/windowoverlays.h"
#include "kit/pills/finishingbadge.h"
#include "kit/pills/offlinebadge.h"
#include "mainwindowtesting.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QLabel>
#include <QToolButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The titles of the items the window's list shows.
QStringList titlesListed(const QWidget &window)
{
    QStringList titles;
    for (const ListRow &row : window.findChild<ItemListModel *>()->rows()) {
        if (row.item)
            titles << row.item->title;
    }
    return titles;
}

} // namespace

class TestWindowSyncNotices : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;
    // The killed run's tick, whose request ends only when the service lets it go.
    std::unique_ptr<Finished<void>> killedTick;

    // Ticks "Buy milk" while the service holds the request, kills the
    // program then and starts it again at once: its launch sync waits for
    // what the killed run sent.
    Store &restartWhileATickIsHeld()
    {
        Store &store = fixture.signedInStore();
        fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript::hold().once());
        killedTick = running(store.toggle(*itemNamed(store, u"Buy milk"_s)));
        if (!QTest::qWaitFor([&] { return fixture.service->heldRequests().size() == 1; }, patienceMs))
            qFatal("the tick never reached the service");
        fixture.store.reset();
        Store &again = fixture.makeStore();
        finish(again.sync());
        fixture.service->clearRequests();
        return again;
    }

    // Edits "Buy milk"'s note while the service is out of reach, then lets
    // it answer again with `script` for that edit.
    Store &noteSavedOfflineThenAnswered(StandInScript script)
    {
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built);
        fixture.service->setDown(true);
        finish(store.sync());
        const Item milk = *itemNamed(store, u"Buy milk"_s);
        finish(store.update(milk, milk.title, u"from the corner shop"_s, {}, {}, milk.priority, {}));
        OverlayHolder &offline = *built->overlays()->offlineHolder();
        if (!QTest::qWaitFor([&] { return offline.isVisible(); }, patienceMs) ||
            built->overlays()->offlineBadge()->text() != u"Offline — 1 edit saved locally"_s)
            qFatal("the edit was not saved offline");
        fixture.service->scriptProcedure(u"updateItem"_s, std::move(script));
        fixture.service->setDown(false);
        finish(store.sync());
        return store;
    }

    QString alertMessage() const
    {
        return built->dialogs()->current()->findChild<QLabel *>(u"message"_s)->text();
    }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        if (killedTick && !killedTick->done)
            fixture.service->releaseHeld();
        if (killedTick)
            QVERIFY(QTest::qWaitFor([&] { return killedTick->done; }, patienceMs));
        killedTick.reset();
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    void aQuickRestartSaysItFinishesEarlierChanges()
    {
        Store &store = restartWhileATickIsHeld();
        showMainWindow(fixture, snapshot, built);
        OverlayHolder &finishing = *built->overlays()->finishingHolder();
        QTRY_VERIFY(finishing.isVisible() && !finishing.isMoving());
        QCOMPARE(built->overlays()->finishingBadge()->text(), u"Finishing earlier changes…"_s);
        QVERIFY(!built->overlays()->offlineHolder()->isVisible());
        QVERIFY(built->rect().contains(QRect(finishing.mapTo(built, QPoint()), finishing.size())));
        keepPicture(built->grab().toImage(), u"window-finishing-earlier-changes"_s);

        // Refresh shows what another device changed meanwhile; the tick,
        // still on its way, stays shown over it.
        fixture.service->list().findItem(u"i-3"_s)->insert(u"title"_s, u"Book flights to Oslo"_s);
        fixture.service->list().bump();
        built->findChild<QToolButton *>(u"refresh"_s)->click();
        QTRY_VERIFY(titlesListed(*built).contains(u"Book flights to Oslo"_s));
        QVERIFY(itemNamed(store, u"Buy milk"_s)->isDone());
        QVERIFY(finishing.isVisible());
        QVERIFY(!built->dialogs()->current());

        // The killed run's request is served and its time runs out: the badge goes.
        fixture.service->release(0, StandInService::Release::Serve);
        QVERIFY(QTest::qWaitFor([&] { return killedTick->done; }, patienceMs));
        fixture.clock.advance(std::chrono::duration_cast<std::chrono::seconds>(HttpTransport::defaultTimeout).count());
        StoreTestAccess::endWaitForLastRun(store);
        QTRY_VERIFY(!finishing.isVisible());
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(fixture.service->list().item(u"i-1"_s)->value(u"status"_s).toString(), u"done"_s);
    }

    // Offline, the offline badge says what matters more; the other comes back with the network.
    void offlineInTheWaitShowsTheOfflineBadge()
    {
        Store &store = restartWhileATickIsHeld();
        showMainWindow(fixture, snapshot, built);
        OverlayHolder &finishing = *built->overlays()->finishingHolder();
        QTRY_VERIFY(finishing.isVisible());
        StoreTestAccess::setOffline(store, true);
        QTRY_VERIFY(built->overlays()->offlineHolder()->isVisible() && !finishing.isVisible());
        StoreTestAccess::setOffline(store, false);
        QTRY_VERIFY(finishing.isVisible() && !built->overlays()->offlineHolder()->isVisible());
    }

    // The service goes down under the open window: the note typed then, and
    // its retry from Refresh, find the connection refused. Neither reached
    // the service, so the start after a quit has nothing to wait for; the
    // road back of a request that did reach it is the restart above.
    void aStartAfterAQuitWithAnEditSavedOfflineFinishesNothing()
    {
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built);
        QVERIFY(windowSettled(fixture, *built));
        // A service gone down keeps no connection open: the note needs a new one.
        fixture.service->setDown(true);
        fixture.session->clearConnectionCache();
        const Item milk = *itemNamed(store, u"Buy milk"_s);
        finish(store.update(milk, milk.title, u"from the corner shop"_s, {}, {}, milk.priority, {}));
        QTRY_VERIFY(built->overlays()->offlineHolder()->isVisible());
        QCOMPARE(built->overlays()->offlineBadge()->text(), u"Offline — 1 edit saved locally"_s);
        built->findChild<QToolButton *>(u"refresh"_s)->click();
        QTRY_VERIFY(!StoreTestAccess::syncRunning(store));
        QVERIFY(store.isOffline());

        // Quit, and started again once the service is back.
        delete built;
        snapshot.reset();
        fixture.store.reset();
        fixture.service->setDown(false);
        Store &again = fixture.makeStore();
        showMainWindow(fixture, snapshot, built);
        finish(again.sync());
        QVERIFY(!again.isFinishingEarlierChanges());
        QTRY_COMPARE(fixture.service->list().item(u"i-1"_s)->value(u"note"_s).toString(), u"from the corner shop"_s);
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(!built->overlays()->finishingHolder()->isVisible());
        QVERIFY(!built->overlays()->offlineHolder()->isVisible());
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(itemNamed(again, u"Buy milk"_s)->note, std::optional(u"from the corner shop"_s));
        QCOMPARE(again.pendingConflict(), std::nullopt);
    }

    void aRefusedOfflineEditIsSaidOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("said");
        QTest::newRow("the service's message") << QByteArray(R"({"error":"bad_request","message":"Note is too long"})")
                                               << u"Couldn't save your change to “Buy milk” — the service refused "
                                                  u"it: Note is too long"_s;
        QTest::newRow("a plain body") << QByteArray("no such item")
                                      << u"Couldn't save your change to “Buy milk” — the service refused it: "
                                         u"no such item"_s;
    }

    void aRefusedOfflineEditIsSaidOnce()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, said);
        Store &store = noteSavedOfflineThenAnswered(StandInScript::respond(StandInReply::text(400, body)).once());
        QTRY_VERIFY(built->dialogs()->current());
        QCOMPARE(built->dialogs()->currentKind(), std::optional(WindowDialogs::Kind::Error));
        QCOMPARE(alertMessage(), said);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(itemNamed(store, u"Buy milk"_s)->note, std::nullopt);
        QTRY_VERIFY(!built->overlays()->offlineHolder()->isVisible());

        // Said once: closed, it does not come back with the next sync.
        built->dialogs()->current()->close();
        QTRY_VERIFY(!built->dialogs()->current());
        finish(store.sync());
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(!built->dialogs()->current());
    }

    // The service answered, with a failure: the window no longer says
    // offline beside it, and the edit is still kept for the next try.
    void aReplayAnsweredWithAFailureIsNotOffline()
    {
        Store &store = noteSavedOfflineThenAnswered(StandInScript::respond(StandInReply::text(500, "busy")).once());
        QTRY_VERIFY(built->dialogs()->current());
        QCOMPARE(alertMessage(), u"Server error 500: busy"_s);
        QVERIFY(!store.isOffline());
        QTRY_VERIFY(!built->overlays()->offlineHolder()->isVisible());
        QCOMPARE(store.queuedEdits(), 1);
        QCOMPARE(itemNamed(store, u"Buy milk"_s)->note, std::optional(u"from the corner shop"_s));

        // Its next try goes through.
        built->dialogs()->current()->close();
        built->findChild<QToolButton *>(u"refresh"_s)->click();
        QTRY_COMPARE(store.queuedEdits(), 0);
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(fixture.service->list().item(u"i-1"_s)->value(u"note"_s).toString(), u"from the corner shop"_s);
        QVERIFY(!built->dialogs()->current());
    }
};

ORVELLA_TEST_MAIN(TestWindowSyncNotices)
#include "tst_windowsyncnotices.moc"
