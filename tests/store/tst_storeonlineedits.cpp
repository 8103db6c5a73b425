#include "api/transporterror.h"
#include "synctesting.h"
#include "testenvironment.h"

#include <QJsonArray>

#include <chrono>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The text expected wherever a test scripts reply(500, "no"). The short body appears behind the
// status here, while createRule below expects a longer plain body to be shown on its own.
const QString refused = u"Server error 500: no"_s;

// What the user is told when the service has gone down: the request goes out
// on the connection kept open from the last load and is lost with it (the
// network layer never sends it again).
QString connectionLost()
{
    // Taken from TransportError itself, so a change of its wording doesn't break the row that
    // expects it.
    return TransportError::fromNetworkError(QNetworkReply::RemoteHostClosedError).description();
}

} // namespace

// The fixture is a member, but init and cleanup run around each data row, so a row starts from a
// newly seeded list and can't rely on what an earlier row did.
class TestStoreOnlineEdits : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }

    // Returns a copy, so a rule fetched before an edit can still be handed to the store after the
    // list has changed. The result is empty when the id isn't shown; callers that dereference it
    // directly count on the rule being there.
    std::optional<Rule> shownRule(const Store &store, const QString &id)
    {
        for (const Rule &rule : store.rules()) {
            if (rule.id() == id)
                return rule;
        }
        return std::nullopt;
    }

    // Keeps the order of the store's list, so comparing the result checks a rule's place as well
    // as its presence.
    QStringList ruleIds(const Store &store)
    {
        QStringList ids;
        for (const Rule &rule : store.rules())
            ids << rule.id();
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
        // The tests rely on these five getting the ids r-1 to r-5 in this order, and createRule
        // counts on there being exactly five.
        for (int i = 0; i < 5; ++i)
            service().list().seedRule({{u"reason"_s, u"rule "_s + QString::number(i + 1)}});
        service().list().setFocus({u"hiring"_s});
    }
    void cleanup() { m_fixture.stop(); }

    // Losing the connection and being refused end differently. When the service can't be reached
    // the new value stays shown, the store goes offline and no error is set; a refusal puts the
    // old value back, reports the error and leaves the store online.
    void setHideDone_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::newRow("accepted") << false << false << true << false << std::optional<QString>();
        QTest::newRow("unreachable") << true << false << true << true << std::optional<QString>();
        QTest::newRow("refused") << false << true << false << false << std::optional(refused);
    }

    void setHideDone()
    {
        QFETCH(bool, down);
        QFETCH(bool, refuse);
        QFETCH(bool, shown);
        QFETCH(bool, offline);
        QFETCH(std::optional<QString>, error);
        Store &store = syncedStore(m_fixture);
        // Must follow syncedStore, which needs a service that answers.
        service().setDown(down);
        if (refuse)
            service().scriptProcedure(u"updateSettings"_s, reply(500, "no"));

        // Held rather than finished, so that the next check sees the value before the service has
        // answered.
        auto changing = store.setHideDone(true);
        QVERIFY(store.hideDone()); // shown at once
        finish(std::move(changing));
        QCOMPARE(store.hideDone(), shown);
        QCOMPARE(store.isOffline(), offline);
        QCOMPARE(store.lastError(), error);
        // Holds in the unreachable row too: the setting stays shown there without being queued as
        // an edit.
        QCOMPARE(store.queuedEdits(), 0);
        if (!down && !refuse) {
            QVERIFY(service().list().hideDone());
            // The exact list also fixes the order, with the setting saved first and the list
            // loaded again afterwards.
            QCOMPARE(calls(service()), (QStringList {u"updateSettings"_s, u"load"_s}));
        }
    }

    // "offline" is a store that already knows it has no connection, "unreachable" one that finds
    // out by trying. Neither restores the item nor sets an error; the refused row does set one,
    // and its store stays online.
    void undoDelete_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::newRow("accepted") << false << false << false << true << std::optional<QString>();
        QTest::newRow("offline") << true << false << false << false << std::optional<QString>();
        QTest::newRow("unreachable") << false << true << false << false << std::optional<QString>();
        QTest::newRow("refused") << false << false << true << false << std::optional(refused);
    }

    void undoDelete()
    {
        QFETCH(bool, offline);
        QFETCH(bool, down);
        QFETCH(bool, refuse);
        QFETCH(bool, restored);
        QFETCH(std::optional<QString>, error);
        Store &store = syncedStore(m_fixture);
        // The delete goes through while the service is still up. Its requests are then cleared, so
        // the later checks see the traffic of the undo alone.
        finish(store.deleteItem(*shownItem(store, u"i-2"_s)));
        QVERIFY(!shownItem(store, u"i-2"_s));
        service().clearRequests();
        if (offline)
            goOffline(store);
        // In the offline row this is setDown(false), called after the store went offline. The
        // empty request list checked below therefore comes from the store holding back and not
        // from a service that is down.
        service().setDown(down);
        if (refuse)
            service().scriptProcedure(u"restore"_s, reply(500, "no"));

        finish(store.undoDelete(u"i-2"_s));
        QCOMPARE(bool(shownItem(store, u"i-2"_s)), restored);
        QCOMPARE(store.lastError(), error);
        QCOMPARE(store.isOffline(), offline || down);
        if (offline)
            QVERIFY(service().requests().isEmpty());
        if (restored)
            QCOMPARE(calls(service()), (QStringList {u"restore"_s, u"load"_s}));
    }

    // "after" is the status once the answer is in. In the rows that fail it equals "before",
    // because the store goes back to the status the rule had, not simply to the opposite of the
    // one asked for.
    void setRulePaused_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<RuleStatus>("after");
        QTest::addColumn<std::optional<QString>>("error");
        // The type is spelled out because QTest checks the type of streamed data against the
        // column's, and a bare std::nullopt isn't a std::optional<QString>.
        const std::optional<QString> none;
        QTest::newRow("pause, accepted")
            << u"active"_s << true << false << false << RuleStatus::Paused << none;
        QTest::newRow("resume, accepted")
            << u"paused"_s << false << false << false << RuleStatus::Active << none;
        QTest::newRow("pause, refused")
            << u"active"_s << true << false << true << RuleStatus::Active << std::optional(refused);
        // Unlike setHideDone, a lost connection here undoes the change and is reported as an
        // error.
        QTest::newRow("pause, unreachable")
            << u"active"_s << true << true << false << RuleStatus::Active << std::optional(connectionLost());
        // Asking for the state it already has, and refused: it keeps that state.
        QTest::newRow("pause a paused rule, refused")
            << u"paused"_s << true << false << true << RuleStatus::Paused << std::optional(refused);
    }

    void setRulePaused()
    {
        QFETCH(QString, before);
        QFETCH(bool, paused);
        QFETCH(bool, down);
        QFETCH(bool, refuse);
        QFETCH(RuleStatus, after);
        QFETCH(std::optional<QString>, error);
        // Written into the service's own list before the sync, so the store loads the rule with
        // this status.
        service().list().findRule(u"r-2"_s)->insert(u"status"_s, before);
        Store &store = syncedStore(m_fixture);
        service().setDown(down);
        if (refuse)
            service().scriptProcedure(u"updateRule"_s, reply(500, "no"));

        auto pausing = store.setRulePaused(*shownRule(store, u"r-2"_s), paused);
        // The requested status shows before the answer, even in the rows that will be undone.
        QCOMPARE(shownRule(store, u"r-2"_s)->status, paused ? RuleStatus::Paused : RuleStatus::Active);
        finish(std::move(pausing));
        QCOMPARE(shownRule(store, u"r-2"_s)->status, after);
        QCOMPARE(store.lastError(), error);
        // Rule edits never mark the store offline.
        QVERIFY(!store.isOffline());
        if (!down && !refuse) {
            // After the update the store asks for the version, then loads the list and the
            // proposal, in this order.
            QCOMPARE(calls(service()),
                     (QStringList {u"updateRule"_s, versionPath, u"load"_s, u"loadProposal"_s}));
            QCOMPARE(service().list().rule(u"r-2"_s)->value(u"status"_s), paused ? u"paused"_s : u"active"_s);
        }
    }

    void pausingARuleNoLongerShownSendsNothing()
    {
        Store &store = syncedStore(m_fixture);
        // A copy taken while the rule was still shown, as a screen might hold one. Pausing it
        // after the delete must neither reach the service nor bring the rule back.
        const Rule rule = *shownRule(store, u"r-1"_s);
        finish(store.deleteRule(rule));
        service().clearRequests();
        finish(store.setRulePaused(rule, true));
        QVERIFY(service().requests().isEmpty());
        QVERIFY(!shownRule(store, u"r-1"_s));
    }

    void createRule_data()
    {
        QTest::addColumn<StandInScript>("script");
        QTest::addColumn<bool>("created");
        QTest::addColumn<std::optional<QString>>("error");
        // A delay of zero stands in for "no special answer", so that the accepted row can fill the
        // script column too.
        QTest::newRow("accepted") << StandInScript::delayBy(0ms) << true << std::optional<QString>();
        // A JSON body gives its message field as the error; the plain body in the next row is
        // shown as it is.
        QTest::newRow("400 with a message") << reply(400, R"({"message":"That rule exists already"})")
                                            << false << std::optional(u"That rule exists already"_s);
        QTest::newRow("500 with plain text")
            << reply(500, "Rules are resting") << false << std::optional(u"Rules are resting"_s);
    }

    void createRule()
    {
        QFETCH(StandInScript, script);
        QFETCH(bool, created);
        QFETCH(std::optional<QString>, error);
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"addRule"_s, std::move(script));
        const auto result = finish(store.createRule(RuleAction::Exclude, RuleField::Channel, RuleOp::Equals,
                                                    u"email"_s, std::nullopt, u"Too noisy"_s));
        QCOMPARE(result.value, std::optional(created));
        QCOMPARE(store.lastError(), error);
        // Five rules are seeded, so an accepted one makes six and a refused one leaves five.
        QCOMPARE(store.rules().size(), created ? 6 : 5);
        if (created) {
            // The new rule comes last in the store's list and carries the id the service gave it.
            QCOMPARE(store.rules().last().id(), service().list().rules().last().value(u"id"_s).toString());
            QCOMPARE(store.rules().last().reason, u"Too noisy"_s);
        }
    }

    void deleteRule()
    {
        Store &store = syncedStore(m_fixture);
        finish(store.deleteRule(*shownRule(store, u"r-3"_s)));
        QCOMPARE(ruleIds(store), (QStringList {u"r-1"_s, u"r-2"_s, u"r-4"_s, u"r-5"_s}));
        QVERIFY(!service().list().rule(u"r-3"_s));

        // Scripted after the first delete has finished, so the refusal meets the second one.
        service().scriptProcedure(u"deleteRule"_s, reply(500, "no"));
        auto deleting = store.deleteRule(*shownRule(store, u"r-2"_s));
        QCOMPARE(ruleIds(store), (QStringList {u"r-1"_s, u"r-4"_s, u"r-5"_s}));
        finish(std::move(deleting));
        // r-2 returns to its old place between r-1 and r-4 instead of being added at the end.
        QCOMPARE(ruleIds(store), (QStringList {u"r-1"_s, u"r-2"_s, u"r-4"_s, u"r-5"_s}));
        QCOMPARE(store.lastError(), std::optional(refused));
    }

    // While the refused delete was out, a refresh changed the list: the rule
    // goes back once, at its place or at the end of a shorter list.
    void aRefusedDeleteAfterTheListChanged_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QStringList>("removedMeanwhile");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("refresh brought it back")
            << u"r-3"_s << QStringList {} << QStringList {u"r-1"_s, u"r-2"_s, u"r-3"_s, u"r-4"_s, u"r-5"_s};
        // r-5 stood at index 4. The refresh leaves r-1 and r-4, so that index is past the end and
        // the rule goes in last. It is removed from the service as well, so its return comes from
        // the store and not from the refresh.
        QTest::newRow("list shrank below its place") << u"r-5"_s << QStringList {u"r-2"_s, u"r-3"_s, u"r-5"_s}
                                                     << QStringList {u"r-1"_s, u"r-4"_s, u"r-5"_s};
    }

    void aRefusedDeleteAfterTheListChanged()
    {
        QFETCH(QString, rule);
        QFETCH(QStringList, removedMeanwhile);
        QFETCH(QStringList, expected);
        Store &store = syncedStore(m_fixture);
        // The late answer leaves room for a whole refresh while the delete is still out; the
        // isReady check below confirms that the order held.
        service().scriptProcedure(u"deleteRule"_s, reply(500, "no").after(1500ms));

        auto deleting = store.deleteRule(*shownRule(store, rule));
        // Waits until the service has received the delete before its list is changed behind the
        // store's back.
        QTRY_VERIFY(calls(service()).contains(u"deleteRule"_s));
        for (const QString &id : removedMeanwhile)
            service().list().rules().removeIf([&](const QJsonObject &r) { return r.value(u"id"_s) == id; });
        service().list().bump();
        finish(store.refresh());
        QVERIFY(!deleting.isReady());
        finish(std::move(deleting));
        QCOMPARE(ruleIds(store), expected);
        QCOMPARE(store.lastError(), std::optional(refused));
    }

    void setFocus()
    {
        Store &store = syncedStore(m_fixture);
        // Answers the first call with a list that differs from the one sent in order and in
        // length, so the two can be told apart. once() keeps it from answering the second call.
        service().scriptProcedure(
            u"setFocus"_s,
            StandInScript::respond(StandInReply::envelope(QJsonArray {u"board"_s, u"hiring"_s}, 9)).once());
        auto setting = store.setFocus({u"hiring"_s, u"board"_s, u"Board"_s});
        QCOMPARE(store.document().focus, (QStringList {u"hiring"_s, u"board"_s, u"Board"_s}));
        finish(std::move(setting));
        // The service's list wins.
        QCOMPARE(store.document().focus, (QStringList {u"board"_s, u"hiring"_s}));

        service().scriptProcedure(u"setFocus"_s, reply(500, "no"));
        // The refused empty list gives way to the service's last answer, board and hiring, not to
        // the focus seeded in init.
        finish(store.setFocus({}));
        QCOMPARE(store.document().focus, (QStringList {u"board"_s, u"hiring"_s}));
        QCOMPARE(store.lastError(), std::optional(refused));
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included after
// it.
ORVELLA_TEST_MAIN(TestStoreOnlineEdits)
#include "tst_storeonlineedits.moc"
