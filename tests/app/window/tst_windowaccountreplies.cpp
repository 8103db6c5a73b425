// The window as the program builds it, over a service that holds requests,
// has moved on or refuses: a sign-out with panes open sends nothing of the
// account after it; a connection revoked elsewhere leaves the list quietly;
// a refused schedule change says why and shows what the service holds; a
// sharing answer reads the inbox once.

#include "toolbartesting.h"
#include "api/requestslots.h"
#include "app/account/connectionswindow.h"
#include "app/account/peoplepane.h"
#include "app/account/settingsai.h"
#include "app/account/settingswindow.h"
#include "app/account/settingswindowhost.h"
#include "app/account/settingszonesheet.h"
#include "app/account/sharedinboxpane.h"
#include "app/ai/aipane.h"
#include "app/context/alertdialog.h"
#include "app/window/listsnapshot.h"
#include "platform/spawn.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

QJsonObject accountRepliesTask(const QString &title)
{
    return {{u"title"_s, title}, {u"section"_s, u"action"_s}, {u"channel"_s, u"email"_s},
            {u"priority"_s, u"high"_s}, {u"links"_s, QJsonArray {}}};
}

int readsOf(const StandInService &service, const QString &path)
{
    int found = 0;
    for (const RecordedRequest &request : service.requests())
        found += request.method == u"GET"_s && request.path == path && request.query.isEmpty() ? 1 : 0;
    return found;
}

} // namespace

class TestWindowAccountReplies : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    MainWindow &build()
    {
        showMainWindow(fixture, snapshot, built);
        return *built;
    }
    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        fixture.service->clearScripts();
        fixture.service->releaseHeld();
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    // People, the AI pane and Connections open, the service holding more of
    // their requests than there are connections, then Disconnect and a new
    // sign-in: nothing the panes asked for under the account signed out
    // reaches the service after it, and the panes show the new session's
    // answers, not the old one's.
    void aSignOutWithPanesOpenSendsNothingOfTheAccountAfterIt()
    {
        Store &store = fixture.signedInStore();
        fixture.service->people().seedPerson(u"Ada"_s, true, fixture.service->list().now());
        build();
        const QString oldToken = fixture.service->token();
        // What the old session's reads answer, whenever they are let go.
        StandInPeople old = fixture.service->people();
        old.people.clear();
        const QJsonObject oldFriend = old.seedPerson(u"Old Friend"_s, true, fixture.service->list().now());
        const QJsonObject oldPeople {{u"profile"_s, old.profile},
                                     {u"people"_s, QJsonArray {oldFriend}},
                                     {u"invites"_s, QJsonArray {}},
                                     {u"origin"_s, old.origin},
                                     {u"ttl_days"_s, old.ttlDays}};
        fixture.service->script(u"GET"_s, u"api/people"_s, StandInScript::held(StandInReply::json(oldPeople)));
        for (const QString &path : {u"api/tokens"_s, u"api/ai/briefing"_s, u"api/ai/dismiss"_s, u"api/ai/credits"_s,
                                    u"api/usage"_s, u"api/share"_s, u"api/store/version"_s})
            fixture.service->script(u"GET"_s, path, StandInScript::hold());
        for (const PaneScreen screen : {PaneScreen::People, PaneScreen::AI, PaneScreen::Connections}) {
            fixture.router->setScreen(screen);
            QTRY_VERIFY(column().pane());
        }
        spawn(&store, store.refreshUsage());
        spawn(&store, store.refresh());
        QTRY_COMPARE(fixture.service->heldRequests().size(), RequestSlots::capacity);
        // People again: its read waits for a connection.
        fixture.router->setScreen(PaneScreen::People);
        QTRY_VERIFY(RequestSlots::of(*fixture.session).waiting() > 0);
        const qsizetype before = fixture.service->requests().size();

        finish(store.disconnectAccount());
        const QString newToken =
            fixture.service->tokens().issue(u"device"_s, u"Laptop"_s, u"2026-02-10T09:00:00Z"_s);
        auto signIn = running(store.connectWithToken(newToken));
        fixture.service->clearScripts();
        fixture.service->releaseHeld();
        QTRY_VERIFY(signIn->done);
        QVERIFY(*signIn->value);
        QVERIFY(windowSettled(fixture, *built));

        const QList<RecordedRequest> &requests = fixture.service->requests();
        QVERIFY(requests.size() > before);
        for (qsizetype i = before; i < requests.size(); ++i)
            QVERIFY2(requests.at(i).bearer() != oldToken, qPrintable(requests.at(i).path));
        auto *people = qobject_cast<PeoplePane *>(column().pane());
        QVERIFY(people);
        QTRY_VERIFY(people->snapshot().has_value());
        QCOMPARE(people->snapshot()->people.size(), 1);
        QCOMPARE(people->snapshot()->people.first().name, u"Ada"_s);
        QCOMPARE(RequestSlots::of(*fixture.session).taken(), 0);
    }

    // A connection revoked on another device meanwhile: revoking it here
    // takes its row off, reads the list again and says only that it was
    // already revoked.
    void aConnectionRevokedElsewhereLeavesQuietly()
    {
        fixture.service->tokens().issue(u"mcp"_s, u"Agent A"_s, u"2026-02-01T00:00:00Z"_s);
        fixture.service->tokens().issue(u"mcp"_s, u"Agent B"_s, u"2026-02-01T00:00:00Z"_s);
        fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::Connections);
        auto *pane = qobject_cast<ConnectionsWindow *>(column().pane());
        QVERIFY(pane);
        QTRY_COMPARE(pane->tokens().size(), 2);
        const TokenInfo agentA = pane->tokens().first().name == std::optional(u"Agent A"_s) ? pane->tokens().first()
                                                                            : pane->tokens().last();
        QCOMPARE(agentA.name, std::optional(u"Agent A"_s));
        QVERIFY(fixture.service->tokens().revoke(agentA.hash));
        fixture.service->clearRequests();

        QSignalSpy loads(pane, &ConnectionsWindow::reloadEnded);
        pane->confirmRevoke(agentA);
        AlertDialog *box = pane->revokeDialog();
        QVERIFY(box);
        QPushButton *revoke = nullptr;
        for (QPushButton *button : box->findChildren<QPushButton *>())
            if (button->text() != u"Cancel"_s)
                revoke = button;
        QVERIFY(revoke);
        revoke->click();
        QVERIFY(loads.wait(patienceMs));
        QVERIFY(windowSettled(fixture, *built));

        QCOMPARE(pane->revokeFailed(), std::nullopt);
        QCOMPARE(pane->revokeNotice(), std::optional(u"“Agent A” was already revoked"_s));
        QCOMPARE(pane->tokens().size(), 1);
        QCOMPARE(pane->tokens().first().name, std::optional(u"Agent B"_s));
        QCOMPARE(readsOf(*fixture.service, u"api/tokens"_s), 1);
        QVERIFY(fixture.store->hasToken());

        // The next revocation that works says nothing of the earlier one.
        pane->confirmRevoke(pane->tokens().first());
        for (QPushButton *button : pane->revokeDialog()->findChildren<QPushButton *>())
            if (button->text() != u"Cancel"_s)
                revoke = button;
        revoke->click();
        QVERIFY(loads.wait(patienceMs));
        QCOMPARE(pane->revokeNotice(), std::nullopt);
        QVERIFY(pane->tokens().isEmpty());
    }

    // A zone the service refuses: the settings say the service's reason,
    // and the zone button shows the zone the service still holds.
    void aRefusedZoneShowsWhyAndTheZoneHeld()
    {
        fixture.service->briefings().settings =
            QJsonObject {{u"schedule_hour"_s, 8}, {u"briefing_enabled"_s, true}, {u"timezone"_s, u"Europe/Paris"_s}};
        fixture.signedInStore();
        build();
        SettingsWindowHost host(fixture.appContext(), SettingsWindow::Hooks {[] {}, [] { return true; }});
        host.setOwner([this]() -> QWidget * { return built; });
        host.open();
        SettingsWindow *settings = host.window();
        QVERIFY(settings);
        settings->showTab(SettingsWindow::AI);
        AiSettingsTab *tab = settings->ai();
        QTRY_VERIFY(tab->isLoaded());
        QCOMPARE(tab->zoneButton()->text(), u"Europe/Paris"_s);

        fixture.service->script(
            u"POST"_s, u"api/ai/settings"_s,
            StandInScript::respond(StandInReply::json(QJsonObject {{u"message"_s, u"Unknown time zone"_s}}, 400))
                .once());
        tab->zoneButton()->click();
        QTRY_VERIFY(tab->zoneSheet());
        QSignalSpy loaded(tab, &AiSettingsTab::loadEnded);
        Q_EMIT tab->zoneSheet()->picked(u"America/Argentina/Buenos_Aires"_s);
        QVERIFY(loaded.wait(patienceMs));

        QVERIFY(tab->showsFailure());
        QCOMPARE(tab->failureText(), u"Couldn't save the change — Unknown time zone. Your schedule is unchanged."_s);
        QCOMPARE(tab->zoneButton()->text(), u"Europe/Paris"_s);
        QCOMPARE(tab->timezone(), std::optional(u"Europe/Paris"_s));
        QCOMPARE(tab->schedule(), (AiSchedule {8, true}));

        // Taken the next time: the line goes, the button shows the new zone.
        tab->zoneButton()->click();
        QTRY_VERIFY(tab->zoneSheet());
        Q_EMIT tab->zoneSheet()->picked(u"Asia/Kolkata"_s);
        QTRY_VERIFY(!tab->showsFailure());
        QCOMPARE(tab->zoneButton()->text(), u"Asia/Kolkata"_s);
        QCOMPARE(fixture.service->briefings().settings.value(u"timezone"_s).toString(), u"Asia/Kolkata"_s);
        settings->close();
        QVERIFY(windowSettled(fixture, *built));
    }

    // Each answer to a shared task reads the inbox once, for the pane and
    // the store's count alike.
    void aSharingAnswerReadsTheInboxOnce_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("accept") << u"accept"_s;
        QTest::newRow("decline") << u"decline"_s;
        QTest::newRow("mark it done") << u"done"_s;
        QTest::newRow("not yet") << u"not yet"_s;
    }
    void aSharingAnswerReadsTheInboxOnce()
    {
        QFETCH(QString, answer);
        StandInList &list = fixture.service->list();
        list.seedItem({{u"id"_s, u"mine"_s}, {u"title"_s, u"Send the invoice"_s}});
        StandInPeople &people = fixture.service->people();
        const QString returned = people.seedReturned(u"Ada"_s, u"Send the invoice"_s, u"mine"_s, list.now())
                                     .value(u"id"_s)
                                     .toString();
        const QString incoming =
            people.seedIncoming(u"Sam"_s, accountRepliesTask(u"Book the room"_s), list.now()).value(u"id"_s).toString();
        Store &store = fixture.signedInStore();
        build();
        built->state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        auto *pane = qobject_cast<AIPane *>(column().pane());
        QVERIFY(pane);
        QTRY_VERIFY(pane->findChild<SharedInboxPane *>());
        SharedInboxPane *inbox = pane->findChild<SharedInboxPane *>();
        QTRY_VERIFY(inbox->inbox() && inbox->inbox()->count() == 2);
        QVERIFY(windowSettled(fixture, *built));
        fixture.service->clearRequests();

        if (answer == u"accept")
            inbox->accept(incoming);
        else if (answer == u"decline")
            inbox->decline(incoming);
        else if (answer == u"done")
            inbox->markDone(returned);
        else
            inbox->notYet(returned);
        QTRY_VERIFY(inbox->answering().isEmpty());
        QVERIFY(windowSettled(fixture, *built));

        QCOMPARE(readsOf(*fixture.service, u"api/share"_s), 1);
        QCOMPARE(inbox->inbox()->count(), 1);
        QCOMPARE(store.sharedWaiting(), 1);
    }
};

ORVELLA_TEST_MAIN(TestWindowAccountReplies)
#include "tst_windowaccountreplies.moc"
