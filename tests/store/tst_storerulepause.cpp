// Pausing and resuming one rule quickly, several times: one request per rule
// is out at a time, and a failure never puts back a status that is stale.

#include "synctesting.h"
#include "testenvironment.h"

#include <QJsonArray>

#include <chrono>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

StandInScript refusal()
{
    // The reply is a 500, which means the service answered and refused. A rule's status must then
    // fall back to what the service last accepted.
    return StandInScript::respond(StandInReply::text(500, "no"));
}

} // namespace

// The tests hold the first updateRule request back by 300 ms and make further wishes in that gap.
// They then compare three things: what was sent, what the store shows and what the service holds.
class TestStoreRulePause : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }

    // Looks the rule up afresh on each call and returns a copy, so a test passes setRulePaused()
    // the status shown at that moment and not one read earlier. qFatal() ends the program, so no
    // return is needed after it.
    static Rule shownRule(const Store &store, const QString &id)
    {
        for (const Rule &rule : store.rules()) {
            if (rule.id() == id)
                return rule;
        }
        qFatal("the rule is not shown");
    }

    // The statuses the service was asked for, in order.
    QStringList sentStatuses() const
    {
        // The status is read from the second argument of each updateRule call. Requests for other
        // procedures, such as those of the first sync, are left out, so the size of this list
        // counts rule updates only.
        QStringList sent;
        for (const RecordedRequest &request : m_fixture.service->requests()) {
            if (request.path == u"api/store" && request.procedure() == u"updateRule")
                sent << request.args().at(1).toObject().value(u"status"_s).toString();
        }
        return sent;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
        // The tests address these two rules as r-1 and r-2, in the order they are seeded here.
        service().list().seedRule({{u"reason"_s, u"one"_s}});
        service().list().seedRule({{u"reason"_s, u"two"_s}});
    }
    void cleanup() { m_fixture.stop(); }

    void rapidToggles_data()
    {
        QTest::addColumn<QList<bool>>("wishes"); // pause (true) or resume, in order, while the first is out
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<bool>("secondFails");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<RuleStatus>("after");
        QTest::addColumn<bool>("error");

        QTest::newRow("pause then resume")
            << QList<bool> {true, false} << false << false << QStringList {u"paused"_s, u"active"_s}
            << RuleStatus::Active << false;
        // When the first reply comes, the service holds paused and the last wish is paused too.
        // The resume in between is never sent, so one request serves three wishes.
        QTest::newRow("pause, resume, pause: the service already holds the last wish")
            << QList<bool> {true, false, true} << false << false << QStringList {u"paused"_s}
            << RuleStatus::Paused << false;
        // The refused pause leaves the rule active on the service, which is just what the last
        // wish asks for. The error stays, since no later request succeeds.
        QTest::newRow("pause refused, resume wished: nothing more to send")
            << QList<bool> {true, false} << true << false << QStringList {u"paused"_s} << RuleStatus::Active
            << true;
        QTest::newRow("pause refused, resume and pause wished: the pause is asked again")
            << QList<bool> {true, false, true} << true << false << QStringList {u"paused"_s, u"paused"_s}
            << RuleStatus::Paused << false;
        // The status the service accepted first comes back, not the one shown before it.
        QTest::newRow("pause accepted, resume refused")
            << QList<bool> {true, false} << false << true << QStringList {u"paused"_s, u"active"_s}
            << RuleStatus::Paused << true;
        // The last of the four wishes is active, and the refused pause left the service there. No
        // second request goes out, so the second refusal is never used.
        QTest::newRow("both refused") << QList<bool> {true, false, true, false} << true << true
                                      << QStringList {u"paused"_s} << RuleStatus::Active << true;
    }

    void rapidToggles()
    {
        QFETCH(QList<bool>, wishes);
        QFETCH(bool, firstFails);
        QFETCH(bool, secondFails);
        QFETCH(QStringList, sent);
        QFETCH(RuleStatus, after);
        QFETCH(bool, error);
        Store &store = syncedStore(m_fixture);
        StandInScript first = firstFails ? refusal() : StandInScript::delayBy(0ms);
        // The 300 ms keep the first request out while the loop below adds the later wishes. once()
        // ties the script to that request alone, so the next one gets the normal answer unless
        // secondFails scripts another.
        service().scriptProcedure(u"updateRule"_s, std::move(first).after(300ms).once());

        auto firstCall = store.setRulePaused(shownRule(store, u"r-1"_s), wishes.first());
        // The first request must have reached the service before the next script is set, or the
        // refusal meant for the second request could be taken by the first.
        QTRY_COMPARE(sentStatuses().size(), 1);
        // Only what is sent after the first request applies to the later ones.
        if (secondFails)
            service().scriptProcedure(u"updateRule"_s, refusal());
        for (qsizetype i = 1; i < wishes.size(); ++i) {
            finish(store.setRulePaused(shownRule(store, u"r-1"_s), wishes.at(i)));
            // The newest wish shows at once.
            QCOMPARE(shownRule(store, u"r-1"_s).status,
                     wishes.at(i) ? RuleStatus::Paused : RuleStatus::Active);
        }
        // The first call is finished last, because the loop has to add its wishes while that
        // request is still unanswered.
        finish(std::move(firstCall));

        QCOMPARE(sentStatuses(), sent);
        QCOMPARE(shownRule(store, u"r-1"_s).status, after);
        QCOMPARE(store.lastError().has_value(), error);
        // With no error expected, the service's own copy of the rule must agree with the status
        // shown.
        if (!error)
            QCOMPARE(service().list().rule(u"r-1"_s)->value(u"status"_s).toString(),
                     after == RuleStatus::Paused ? u"paused"_s : u"active"_s);
    }

    void anotherRuleIsNotHeldBack()
    {
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"updateRule"_s, StandInScript::delayBy(300ms).once());
        auto slow = store.setRulePaused(shownRule(store, u"r-1"_s), true);
        QTRY_COMPARE(sentStatuses().size(), 1);
        finish(store.setRulePaused(shownRule(store, u"r-2"_s), true));
        // Both requests are counted before the slow call is finished, which shows that r-2 did not
        // need r-1's answer.
        QCOMPARE(sentStatuses().size(), 2);
        QCOMPARE(service().list().rule(u"r-2"_s)->value(u"status"_s).toString(), u"paused"_s);
        finish(std::move(slow));
    }
};

ORVELLA_TEST_MAIN(TestStoreRulePause)
#include "tst_storerulepause.moc"
