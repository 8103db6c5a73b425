// Signing in with a token, signing out, deleting the account, and the
// account-level flags the store keeps beside the list.

#include "builders.h"
#include "storefixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString goodToken = u"0123456789abcdef-0123456789abcdef-01"_s;

QJsonObject incoming(const QString &id)
{
    return {{u"id"_s, id},
            {u"from"_s, u"Alex"_s},
            {u"item"_s,
             QJsonObject {{u"title"_s, u"Review the draft"_s},
                          {u"section"_s, u"action"_s},
                          {u"channel"_s, u"other"_s},
                          {u"priority"_s, u"medium"_s},
                          {u"links"_s, QJsonArray {}}}},
            {u"created_at"_s, u"2026-03-14T09:00:00Z"_s}};
}

QJsonObject returned(const QString &id)
{
    return {{u"id"_s, id},
            {u"from"_s, u"Alex"_s},
            {u"title"_s, u"Send the invoice"_s},
            {u"item_id"_s, u"i-1"_s},
            {u"completed_at"_s, u"2026-03-14T10:00:00Z"_s}};
}

} // namespace

class TestStoreAccount : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }
    qsizetype requestsTo(const QString &path) { return service().requestsTo(path).size(); }
    std::optional<QByteArray> storedToken()
    {
        const auto key = qMakePair(m_fixture.keychain->service(), Keychain::account);
        return m_fixture.secrets.entries().contains(key)
            ? std::optional(m_fixture.secrets.entries().value(key))
            : std::nullopt;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        service().setToken(goodToken);
        service().list().seedItem({{u"title"_s, u"Call the bank"_s}});
    }
    void cleanup() { m_fixture.stop(); }

    void textWithoutATokenSendsNothing()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        QVERIFY(!*finish(store.connectWithToken(u"https://orvella.example/mcp"_s)).value);
        QCOMPARE(
            store.lastError(),
            u"That doesn't look like a token. Copy the token, or the connection URL, from the Connections page."_s);
        QVERIFY(service().requests().isEmpty());
        QVERIFY(!store.hasToken());
    }

    void connectingTakesTheTokenOnlyAfterItWorked()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        const auto connected = finish(store.connectWithToken(u"  Bearer "_s + goodToken + u"\n"_s));
        QVERIFY(*connected.value);
        QVERIFY(store.hasToken());
        QCOMPARE(storedToken(), goodToken.toUtf8());
        QCOMPARE(store.document().items.size(), 1);
        QVERIFY(QFile::exists(m_fixture.disk().filePath()));
        QVERIFY(store.usage());
        QCOMPARE(requestsTo(u"api/usage"_s), 1);
        QCOMPARE(requestsTo(u"api/ai/briefing"_s), 1);
        QCOMPARE(service().requests().constFirst().header("Authorization"), "Bearer " + goodToken.toUtf8());
    }

    void refusedTokenLeavesTheEarlierOne()
    {
        m_fixture.secrets.put(Keychain::serviceFor(currentEnvironment()), Keychain::account, "earlier");
        Store &store = m_fixture.makeStore(std::nullopt);
        const QString wrong = QString(40, u'z');
        QVERIFY(!*finish(store.connectWithToken(wrong)).value);
        QCOMPARE(store.lastError(), u"That token was rejected. Generate a new connection on the website."_s);
        QVERIFY(!store.hasToken());
        QVERIFY(!storedToken() || *storedToken() != wrong.toUtf8());
        // The client signs with what the keyring holds again, not with the refused token.
        finish(store.client().version());
        QVERIFY(service().requests().constLast().header("Authorization") != "Bearer " + wrong.toUtf8());
    }

    void disconnectingForgetsTheAccount()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        QVERIFY(*finish(store.connectWithToken(goodToken)).value);
        service().people().incoming = {incoming(u"s1"_s)};
        finish(StoreTestAccess::refreshShared(store));
        store.setSearch(u"bank"_s);
        store.setLimitMessage(u"You have reached 100 tasks."_s);
        QCOMPARE(store.sharedWaiting(), 1);

        finish(store.disconnectAccount());
        QVERIFY(!store.hasToken());
        QCOMPARE(store.document(), Document {});
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.lastSyncedAt(), std::nullopt);
        QVERIFY(!QFile::exists(m_fixture.disk().filePath()));
        QCOMPARE(storedToken(), std::nullopt);
        QCOMPARE(store.search(), u"bank"_s);
        // Nothing of the account signed out is left for the next one.
        QCOMPARE(store.usage(), std::nullopt);
        QCOMPARE(store.sharedWaiting(), 0);
        QCOMPARE(store.limitMessage(), std::nullopt);
        QCOMPARE(store.needsWelcome(), std::nullopt);

        // A restart finds neither a token nor a list.
        m_fixture.store.reset();
        Store &restarted = m_fixture.makeStore(std::nullopt);
        QCOMPARE(restarted.document(), Document {});
        QVERIFY(!restarted.hasToken());
    }

    void deletingTheAccount()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        QVERIFY(*finish(store.connectWithToken(goodToken)).value);
        service().account().appleAuthRequired = true;
        QCOMPARE(*finish(store.deleteAccount(std::nullopt, false)).value,
                 Store::AccountDeletion::AppleAuthRequired);
        QVERIFY(store.hasToken());

        QCOMPARE(*finish(store.deleteAccount(std::nullopt, true)).value, Store::AccountDeletion::Deleted);
        QVERIFY(!store.hasToken());
        QVERIFY(!QFile::exists(m_fixture.disk().filePath()));
    }

    void deletionRefusedShowsTheServicesWords()
    {
        Store &store = m_fixture.makeStore(goodToken);
        service().script(
            u"POST"_s, u"api/account/delete"_s,
            StandInScript::respond(StandInReply::text(409, R"({"message":"Cancel your plan first."})")));
        QCOMPARE(*finish(store.deleteAccount(std::nullopt, false)).value, Store::AccountDeletion::Failed);
        QCOMPARE(store.lastError(), u"Cancel your plan first."_s);
        QVERIFY(store.hasToken());
    }

    void flagsKeepTheirValueWhenARequestFails()
    {
        Store &store = m_fixture.makeStore(goodToken);
        service().people().incoming = {incoming(u"s1"_s), incoming(u"s2"_s)};
        service().people().returned = {returned(u"s3"_s)};
        finish(StoreTestAccess::refreshShared(store));
        finish(store.refreshUsage());
        finish(store.refreshWelcome());
        QCOMPARE(store.sharedWaiting(), 3);
        QVERIFY(store.usage());
        QCOMPARE(store.needsWelcome(), std::optional(true));

        service().setDown(true);
        finish(StoreTestAccess::refreshShared(store));
        finish(store.refreshUsage());
        finish(store.refreshWelcome());
        QCOMPARE(store.sharedWaiting(), 3);
        QVERIFY(store.usage());
        QCOMPARE(store.needsWelcome(), std::optional(true));
        QCOMPARE(store.lastError(), std::nullopt);
        QVERIFY(!store.isOffline());
    }

    void welcomeUnknownUntilTheServiceAnswers()
    {
        service().setDown(true);
        Store &store = m_fixture.makeStore(goodToken);
        finish(store.refreshWelcome());
        QCOMPARE(store.needsWelcome(), std::nullopt);
        finish(store.dismissWelcome());
        QCOMPARE(store.needsWelcome(), std::optional(false));
    }

    void briefingSeenOnlyWhenUnread()
    {
        Store &store = m_fixture.makeStore(goodToken);
        finish(store.markBriefingSeen());
        QCOMPARE(requestsTo(u"api/ai/briefing/seen"_s), 0);

        service().briefings().seed({}, service().list().now());
        service().briefings().unread = true;
        finish(store.refreshLatestBriefing());
        QVERIFY(store.latestBriefingAt());
        QVERIFY(store.briefingUnread());
        finish(store.markBriefingSeen());
        QVERIFY(!store.briefingUnread());
        QCOMPARE(requestsTo(u"api/ai/briefing/seen"_s), 1);
    }

    void watchEndsWhenABriefingLands()
    {
        m_fixture.timings.briefingCheck = 20ms;
        Store &store = m_fixture.makeStore(goodToken);
        store.watchForBriefing(std::nullopt);
        QVERIFY(store.briefingRunning());
        QTest::qWait(60);
        service().briefings().seed({}, service().list().now());
        QTRY_VERIFY(store.briefingJustLanded());
        QVERIFY(!store.briefingRunning());
        store.clearBriefingLanded();
        QVERIFY(!store.briefingJustLanded());
    }

    void watchGivesUpAfterTwentyFourChecks()
    {
        m_fixture.timings.briefingCheck = 5ms;
        Store &store = m_fixture.makeStore(goodToken);
        store.watchForBriefing(std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!store.briefingRunning(), 5000);
        QCOMPARE(requestsTo(u"api/ai/briefing"_s), 24);
        QVERIFY(!store.briefingJustLanded());
    }
};

ORVELLA_TEST_MAIN(TestStoreAccount)
#include "tst_storeaccount.moc"
