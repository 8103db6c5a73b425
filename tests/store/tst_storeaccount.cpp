// Signing in with a token, signing out, deleting the account, and the
// account-level flags the store keeps beside the list.

#include "builders.h"
#include "storefixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString goodToken = u"0123456789abcdef-0123456789abcdef-01"_s;

// Builds one share waiting for the user, as the service's JSON. Only the id varies, since the
// tests count shares through sharedWaiting and don't look at their content.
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

// Builds one shared item that came back completed. It adds to the same count as an incoming share:
// two incoming and one returned make sharedWaiting 3.
QJsonObject returned(const QString &id)
{
    return {{u"id"_s, id},
            {u"from"_s, u"Alex"_s},
            {u"title"_s, u"Send the invoice"_s},
            {u"item_id"_s, u"i-1"_s},
            {u"completed_at"_s, u"2026-03-14T10:00:00Z"_s}};
}

// Says which late answer competes with the sign-in under test. In the three Launch cases the test
// plays the keyring itself through awaitToken and receiveToken; in the other two a rival sign-in
// is started first.
enum class Race {
    LaunchAnswersNoneAfter,
    LaunchAnswersOtherAfter,
    LaunchAnswersDuring,
    FailedSignInReadsDuring,
    EarlierAnsweredFirst,
};

} // namespace

// The macro must be used outside any namespace, so it waits until the unnamed one has closed.
// QTest carries Race through addColumn and QFETCH as a metatype.
Q_DECLARE_METATYPE(Race)

class TestStoreAccount : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }
    // Counts what has reached the service since its record was last cleared, answered or not. A
    // request that a script holds or delays counts too, so tests can wait on this to know that one
    // is under way.
    qsizetype requestsTo(const QString &path) { return service().requestsTo(path).size(); }
    // Reads the secrets store directly instead of asking the Keychain, because the two may differ:
    // after a refused removal the entry is still here while Keychain::readToken answers none.
    // Looking for the key first keeps a missing entry apart from an empty one.
    std::optional<QByteArray> storedToken()
    {
        const auto key = qMakePair(m_fixture.keychain->service(), Keychain::account);
        return m_fixture.secrets.entries().contains(key)
            ? std::optional(m_fixture.secrets.entries().value(key))
            : std::nullopt;
    }

private Q_SLOTS:
    // QTest runs this before each test function and each data row, so each starts with one
    // accepted token and a list holding the single item "Call the bank". The checks for a list
    // size of 1 rest on that item.
    void init()
    {
        QVERIFY(m_fixture.start());
        service().setToken(goodToken);
        service().list().seedItem({{u"title"_s, u"Call the bank"_s}});
    }
    // QTest calls this even when a check failed and returned early from the test, so tests don't
    // need to stop the fixture themselves.
    void cleanup() { m_fixture.stop(); }

    void textWithoutATokenSendsNothing()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        // finish hands back the task's result in an optional, so the star reads the bool that
        // connectWithToken answered. A URL with no token in it must give false before anything
        // reaches the network.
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
        // Pasted text often brings more than the token. The spaces, the "Bearer " prefix and the
        // newline must all be gone from what is stored and from what is sent, as the checks on
        // storedToken and on the Authorization header show.
        const auto connected = finish(store.connectWithToken(u"  Bearer "_s + goodToken + u"\n"_s));
        QVERIFY(*connected.value);
        QVERIFY(store.hasToken());
        QCOMPARE(storedToken(), goodToken.toUtf8());
        QCOMPARE(store.document().items.size(), 1);
        QVERIFY(QFile::exists(m_fixture.disk().filePath()));
        // The test never asks for usage or the briefing: signing in fetches each of them once by
        // itself.
        QVERIFY(store.usage());
        QCOMPARE(requestsTo(u"api/usage"_s), 1);
        QCOMPARE(requestsTo(u"api/ai/briefing"_s), 1);
        QCOMPARE(service().requests().constFirst().header("Authorization"), "Bearer " + goodToken.toUtf8());
    }

    void refusedTokenLeavesTheEarlierOne()
    {
        // The entry goes in under the same service name and account that the Keychain uses. The
        // store made next is still signed out, because makeStore is given no token.
        m_fixture.secrets.put(Keychain::serviceFor(currentEnvironment()), Keychain::account, "earlier");
        Store &store = m_fixture.makeStore(std::nullopt);
        // Forty characters get past the check for text that holds no token, so the error expected
        // below is the service's refusal and not the advice to copy a token.
        const QString wrong = QString(40, u'z');
        QVERIFY(!*finish(store.connectWithToken(wrong)).value);
        QCOMPARE(store.lastError(), u"That token was rejected. Generate a new connection on the website."_s);
        QVERIFY(!store.hasToken());
        // The keyring may hold nothing or the earlier token; the rule tested is that a refused
        // token is never what is left there.
        QVERIFY(!storedToken() || *storedToken() != wrong.toUtf8());
        // The client signs with what the keyring holds again, not with the refused token.
        finish(store.client().version());
        QVERIFY(service().requests().constLast().header("Authorization") != "Bearer " + wrong.toUtf8());
    }

    // While a token is being tried the account signed in goes on with its
    // own: what it sends meanwhile carries its token and is not withdrawn.
    void aTokenBeingTriedIsNotTheSignedInAccounts()
    {
        Store &store = m_fixture.makeStore(goodToken);
        finish(store.refresh());
        // The service accepts both tokens, so no request fails for carrying the wrong one. Only
        // the bearer shows which account a request was sent for.
        const QString tried = service().tokens().issue(u"device"_s, u"Laptop"_s, u"2026-02-10T09:00:00Z"_s);
        // Without once() the script holds each load until clearScripts, which keeps the sign-in
        // undecided while usage is fetched.
        service().scriptProcedure(u"load"_s, StandInScript::hold());
        auto signIn = running(store.connectWithToken(tried));
        QTRY_COMPARE(service().heldRequests().size(), 1);
        QCOMPARE(service().heldRequests().first().bearer(), tried);

        // Only load is scripted, so this request is answered at once, in the middle of the
        // sign-in. It must carry the token of the account still signed in.
        finish(store.refreshUsage());
        QCOMPARE(requestsTo(u"api/usage"_s), 1);
        QCOMPARE(service().requestsTo(u"api/usage"_s).first().bearer(), goodToken);
        QVERIFY(store.usage());

        // The scripts go before the held load is released, so that a later load is answered
        // normally instead of being held in turn.
        service().clearScripts();
        service().releaseHeld();
        QTRY_VERIFY(signIn->done);
        QVERIFY(*signIn->value);
        // An extra call made only to see what the client signs with now: once the sign-in has
        // succeeded, that is the token that was tried.
        finish(store.client().version());
        QCOMPARE(service().requests().constLast().bearer(), tried);
    }

    void disconnectingForgetsTheAccount()
    {
        // A short interval lets the watch below run its checks within the test, and lets a watch
        // that outlived the sign-out show itself quickly.
        m_fixture.timings.briefingCheck = 10ms;
        service().briefings().seed({}, service().list().now());
        service().briefings().unread = true;
        Store &store = m_fixture.makeStore(std::nullopt);
        QVERIFY(*finish(store.connectWithToken(goodToken)).value);
        service().people().incoming = {incoming(u"s1"_s)};
        finish(StoreTestAccess::refreshShared(store));
        store.listView().setSearch(u"bank"_s);
        store.listView().setPriorityFilter(Priority::High);
        store.setLimitMessage(u"You have reached 100 tasks."_s);
        QCOMPARE(store.sharedWaiting(), 1);
        QVERIFY(store.latestBriefingAt());
        QVERIFY(store.briefingUnread());
        // With no earlier briefing to compare with, the one seeded above counts as new, so this
        // watch soon ends with briefingJustLanded set.
        store.watchForBriefing(std::nullopt);
        QTRY_VERIFY(store.briefingJustLanded());
        // This second watch starts from the newest briefing there is. Nothing newer turns up, so
        // it is still running when the user signs out, which the later checks depend on.
        store.watchForBriefing(store.latestBriefingAt());
        QVERIFY(store.briefingRunning());
        // The queue, the strikes and the notice are set directly, which spares the test a run of
        // failed sends. Each gives the sign-out something to clear.
        const PendingOp failing {PendingOp::SetDone {u"i-1"_s, true}};
        StoreTestAccess::setQueue(store, {failing});
        StoreTestAccess::setStrikes(store, {{failing, 3}});
        StoreTestAccess::setSetAsideNotice(
            store, u"Couldn't save “Call the bank” after 5 tries — it's been set aside."_s);

        finish(store.disconnectAccount());
        // The count is taken right after the sign-out and compared again after 50 ms. That is five
        // intervals of 10 ms, so a watch still alive would have raised it.
        const qsizetype briefingChecks = requestsTo(u"api/ai/briefing"_s);
        QVERIFY(!store.hasToken());
        QCOMPARE(store.document(), Document {});
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.lastSyncedAt(), std::nullopt);
        QVERIFY(!QFile::exists(m_fixture.disk().filePath()));
        QCOMPARE(storedToken(), std::nullopt);
        // The search and filters were the session's: the next one starts without them.
        QCOMPARE(store.listView().search(), QString());
        QCOMPARE(store.listView().priorityFilter(), std::nullopt);
        // Nothing of the account signed out is left for the next one.
        QCOMPARE(store.usage(), std::nullopt);
        QCOMPARE(store.sharedWaiting(), 0);
        QCOMPARE(store.limitMessage(), std::nullopt);
        QCOMPARE(store.needsWelcome(), std::nullopt);
        QCOMPARE(store.latestBriefingAt(), std::nullopt);
        QVERIFY(!store.briefingUnread());
        QVERIFY(!store.briefingJustLanded());
        QVERIFY(!store.briefingRunning());
        QVERIFY(StoreTestAccess::strikes(store).isEmpty());
        QCOMPARE(StoreTestAccess::setAsideNotice(store), std::nullopt);
        // The watch asks no more.
        QTest::qWait(50);
        QCOMPARE(requestsTo(u"api/ai/briefing"_s), briefingChecks);

        // A restart finds neither a token nor a list.
        m_fixture.store.reset();
        // The new store works over the same folder and the same secrets as the old one, so
        // anything the sign-out left behind would show up here.
        Store &restarted = m_fixture.makeStore(std::nullopt);
        QCOMPARE(restarted.document(), Document {});
        QVERIFY(!restarted.hasToken());
    }

    // A locked keyring keeps the token: the user hears so, and this run
    // stays signed out, whatever else asks the keyring.
    void signingOutWithAKeyringThatKeepsTheToken()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        QVERIFY(*finish(store.connectWithToken(goodToken)).value);
        // Set only after the sign-in, so the token is stored normally and it is the removal that
        // fails.
        m_fixture.secrets.setRefusesRemovals(true);

        finish(store.disconnectAccount());
        QVERIFY(!store.hasToken());
        QCOMPARE(store.document(), Document {});
        QCOMPARE(store.lastError(),
                 std::optional(
                     u"Signed out, but the keyring kept the access token, so the next start may sign in again."_s));
        // The entry itself is still there, while a read through the Keychain answers no token;
        // that difference keeps this run signed out. In the next line the star removes the
        // optional that finish adds, and the empty one inside it is the keyring's answer.
        QCOMPARE(storedToken(), std::optional(goodToken.toUtf8()));
        QCOMPARE(*finish(m_fixture.keychain->readToken()).value, std::optional<QString>());

        // A sign-in that fails puts back the keyring's token; here there is none.
        service().clearRequests();
        // This token has the right shape but was never given to the service, so the sign-in is
        // refused and the store falls back on the keyring. The requests were cleared first because
        // those from before the sign-out rightly carried goodToken.
        QVERIFY(!*finish(store.connectWithToken(u"fedcba9876543210-fedcba9876543210-99"_s)).value);
        finish(store.refresh());
        QVERIFY(!store.hasToken());
        for (const RecordedRequest &request : service().requests())
            QVERIFY(request.bearer() != goodToken);
    }

    // Work still out for an account when it signs out belongs to no one:
    // nothing of it comes back, on screen or on disk.
    // Signing out takes every file of the account's list with it, the copy
    // set aside and writes a crash cut short included; nothing else in the
    // folder is touched.
    void signingOutLeavesNoFileOfTheList()
    {
        const QDir folder(m_fixture.folder->path());
        // The damaged file must be in place before the store is made, so that the store meets it
        // when it reads the list. It then keeps a copy under ".unreadable", and the refresh brings
        // a good list from the service.
        QFile damaged(m_fixture.disk().filePath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{\"partial");
        damaged.close();
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        QCOMPARE(store.document().items.size(), 1);
        QVERIFY(QFile::exists(m_fixture.disk().filePath() + u".unreadable"_s));
        // A suffix of a dot and six characters is what QSaveFile gives its temporary file, so the
        // first name looks like a write that never finished. The second has nothing to do with the
        // list and must survive.
        for (const QString &name : {QFileInfo(m_fixture.disk().olderFilePath()).fileName() + u".Ab3xY9"_s,
                                    u"notes.txt"_s}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"partial");
        }

        finish(store.disconnectAccount());
        // Comparing the whole folder, hidden files included, catches a leftover under a name that
        // the test didn't think of.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList {u"notes.txt"_s});
    }

    void signingOutDropsALoadStillOut_data()
    {
        QTest::addColumn<bool>("signingIn");
        QTest::newRow("refresh") << false;
        QTest::newRow("signing in") << true;
    }

    void signingOutDropsALoadStillOut()
    {
        QFETCH(bool, signingIn);
        service().people().incoming = {incoming(u"s1"_s)};
        // Both answers are on their way for 300 ms, long enough for the sign-out to fall in
        // between. The share count has its own script because it is a separate request that could
        // bring back sharedWaiting.
        service().scriptProcedure(u"load"_s, StandInScript::delayBy(300ms).once());
        service().script(u"GET"_s, u"api/share"_s, StandInScript::delayBy(300ms).once());
        Store &store = m_fixture.makeStore(signingIn ? std::nullopt : std::optional(goodToken));
        // The spy also catches an error that was shown and then cleared, which a look at lastError
        // at the end would miss.
        QSignalSpy errors(&store, &Store::lastErrorChanged);
        // The two tasks have different result types, so each has its own optional and the data row
        // decides which one is filled.
        std::optional<QCoro::Task<bool>> connecting;
        std::optional<QCoro::Task<>> refreshing;
        if (signingIn)
            connecting.emplace(store.connectWithToken(goodToken));
        else
            refreshing.emplace(store.refresh());
        // Signing out before the load has reached the service would test a different case, so the
        // test waits for it to arrive.
        QTRY_COMPARE(requestsTo(u"api/store"_s), 1);

        // The sign-out finishes while the load is still out. A sign-in overtaken this way must
        // answer false, although the service accepted its token.
        finish(store.disconnectAccount());
        if (connecting)
            QCOMPARE(finish(std::move(*connecting)).value, std::optional(false));
        else
            finish(std::move(*refreshing));
        // Past the share count's answer.
        QTRY_VERIFY(m_fixture.session->findChildren<QNetworkReply *>().isEmpty());
        // By now no network reply is left in the session, so a late answer has had its chance to
        // do harm before these checks.
        QVERIFY(!store.hasToken());
        QCOMPARE(storedToken(), std::nullopt);
        QCOMPARE(store.document(), Document {});
        QCOMPARE(store.lastSyncedAt(), std::nullopt);
        QCOMPARE(store.sharedWaiting(), 0);
        QVERIFY(!store.isLoading());
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(errors.count(), 0);
        QVERIFY(!QFile::exists(m_fixture.disk().filePath()));
    }

    // From the moment the user signs out, nothing more goes out under the
    // account, though the keyring may take its time to forget the token.
    void nothingGoesOutForTheAccountOnceSigningOutBegins()
    {
        Store &store = m_fixture.makeStore(goodToken);
        finish(store.refresh());
        QVERIFY(store.lastSyncedAt());
        // Holding the removal stops the sign-out halfway, at the keyring, which opens the gap in
        // which the refresh and the toggle are tried.
        m_fixture.secrets.setHoldsRemovals(true);
        // A QCoro task starts running when it is called, not when it is awaited, so the sign-out
        // has already begun when the requests are counted in the next line.
        auto signingOut = store.disconnectAccount();
        const qsizetype before = service().requests().size();

        auto refreshing = store.refresh();
        // constFirst needs a list that isn't empty, so the test relies on the items still being
        // there while the keyring is held.
        auto toggling = store.toggle(store.document().items.constFirst());
        // The refresh must end while the removal is still held, so it may not wait for the
        // sign-out. The toggle is only required to finish once the keyring has let go.
        QTRY_VERIFY(refreshing.isReady());
        QTRY_VERIFY(m_fixture.session->findChildren<QNetworkReply *>().isEmpty());
        m_fixture.secrets.setHoldsRemovals(false);
        finish(std::move(signingOut));
        finish(std::move(refreshing));
        finish(std::move(toggling));
        QTRY_VERIFY(m_fixture.session->findChildren<QNetworkReply *>().isEmpty());

        const QList<RecordedRequest> &requests = service().requests();
        // Starts at the first request recorded after the sign-out began; earlier ones were
        // entitled to the token. The path is printed so that a failure names the request.
        for (qsizetype i = before; i < requests.size(); ++i)
            QVERIFY2(requests.at(i).bearer() != goodToken, qPrintable(requests.at(i).path));
        QVERIFY(!store.hasToken());
        QCOMPARE(storedToken(), std::nullopt);
        QCOMPARE(store.document(), Document {});
        QCOMPARE(store.lastError(), std::nullopt);
    }

    // A request of the account still waiting for a free connection when the
    // user signs out (every connection taken by requests the service is slow
    // to answer) never goes out after the sign-out, and the next account's
    // requests are not held up by it.
    void aRequestWaitingForAConnectionDiesWithTheSignOut()
    {
        // QNetworkAccessManager opens at most six connections to one host over HTTP/1.1, so six
        // held requests leave none for a seventh. With fewer, the usage request would go out at
        // once and the test would prove nothing.
        constexpr int connections = 6;
        // Together with the item from init the list has seven entries, enough for six toggles on
        // six different items.
        for (int i = 0; i < connections; ++i)
            service().list().seedItem({{u"title"_s, u"Item %1"_s.arg(i)}});
        Store &store = m_fixture.makeStore(goodToken);
        finish(store.refresh());
        QVERIFY(store.document().items.size() >= connections);
        service().scriptProcedure(u"setItemStatus"_s, StandInScript::hold());
        std::vector<QCoro::Task<>> toggles;
        for (int i = 0; i < connections; ++i)
            toggles.push_back(store.toggle(store.document().items.at(i)));
        // All six must have arrived before usage is asked for; otherwise usage could take one of
        // the connections.
        QTRY_COMPARE(service().heldRequests().size(), connections);
        // The seventh request: Qt queues it, so the service hasn't seen it when the count is taken
        // in the next line. If it went out later, it would be found from index before onwards.
        auto usage = store.refreshUsage();
        const qsizetype before = service().requests().size();

        finish(store.disconnectAccount());
        // Releasing the held requests frees the connections, and that is when a request still
        // queued would be sent. It has to come after the sign-out for the test to mean anything.
        service().releaseHeld();
        finish(std::move(usage));
        for (QCoro::Task<> &toggle : toggles)
            finish(std::move(toggle));
        QTRY_VERIFY(m_fixture.session->findChildren<QNetworkReply *>().isEmpty());

        const QList<RecordedRequest> &requests = service().requests();
        for (qsizetype i = before; i < requests.size(); ++i)
            QVERIFY2(requests.at(i).bearer() != goodToken, qPrintable(requests.at(i).path));
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(store.document(), Document {});
    }

    void signingOutDuringAnEditShowsNothing_data()
    {
        QTest::addColumn<StandInScript>("answer");
        QTest::newRow("accepted") << StandInScript::delayBy(200ms).once();
        // A 500 would normally be worth an error message, and it arrives 200 ms later, when the
        // account it concerns is being signed out.
        QTest::newRow("refused")
            << StandInScript::respond(StandInReply::text(500, "boom")).after(200ms).once();
        QTest::newRow("unreachable") << StandInScript::stall().once();
    }

    void signingOutDuringAnEditShowsNothing()
    {
        QFETCH(StandInScript, answer);
        Store &store = m_fixture.makeStore(goodToken, 600ms);
        finish(store.refresh());
        QVERIFY(store.lastSyncedAt());
        QSignalSpy errors(&store, &Store::lastErrorChanged);
        // Installed after the refresh and for setItemStatus only, so the list loads normally and
        // just the edit gets the answer from the data row.
        service().scriptProcedure(u"setItemStatus"_s, std::move(answer));
        auto toggling = store.toggle(store.document().items.constFirst());
        // Loads and edits share the path api/store, so the procedure of the latest request tells
        // that the toggle has arrived. The first half of the condition guards constLast, which
        // needs a list that isn't empty.
        QTRY_VERIFY(!service().requestsTo(u"api/store"_s).isEmpty() &&
                    service().requests().constLast().procedure() == u"setItemStatus"_s);

        finish(store.disconnectAccount());
        finish(std::move(toggling));
        QCOMPARE(store.document(), Document {});
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(errors.count(), 0);
        // An edit that fails in an ordinary session could mark the store offline or be queued for
        // another try. Here neither may happen, or the next account would inherit the edit.
        QVERIFY(!store.isOffline());
        QCOMPARE(store.queuedEdits(), 0);
        QVERIFY(!QFile::exists(m_fixture.disk().filePath()));
    }

    // The old account's list, asked for before the new sign-in, never shows.
    void signingInAgainDropsTheOldAccountsLoad_data()
    {
        QTest::addColumn<bool>("signOutFirst");
        QTest::newRow("after signing out") << true;
        QTest::newRow("straight to another account") << false;
    }

    void signingInAgainDropsTheOldAccountsLoad()
    {
        QFETCH(bool, signOutFirst);
        Store &store = m_fixture.makeStore(goodToken);
        // The old list and its version are copied before the service's list is changed below, so
        // the delayed answer really carries "Call the bank".
        const QJsonObject oldList = service().list().document();
        service().scriptProcedure(
            u"load"_s,
            StandInScript::respond(StandInReply::envelope(oldList, service().list().version()))
                .after(500ms)
                .once());
        auto refreshing = store.refresh();
        // Waiting here makes sure that the old load takes the one-time script. Otherwise the
        // sign-in's load could take it and be answered with the old list.
        QTRY_COMPARE(requestsTo(u"api/store"_s), 1);
        if (signOutFirst)
            finish(store.disconnectAccount());

        // The service has a single list, so emptying it and seeding another item makes it stand
        // for the second account's. The bump gives it a version different from the one in the
        // delayed answer.
        service().list().items().clear();
        service().list().seedItem({{u"title"_s, u"Plan the offsite"_s}});
        service().list().bump();
        const QString other = service().tokens().issue(u"device"_s, u"Laptop"_s, service().list().now());
        QVERIFY(*finish(store.connectWithToken(other)).value);
        // Only after the old load has ended do the checks follow, so its answer can't slip in
        // behind them.
        finish(std::move(refreshing));

        QCOMPARE(store.document().items.size(), 1);
        QCOMPARE(store.document().items.constFirst().title, u"Plan the offsite"_s);
        QVERIFY(store.hasToken());
        QCOMPARE(storedToken(), other.toUtf8());
        // The file is checked as well as the screen: a late load that was kept out of the document
        // but still saved would bring the old list back at the next start.
        const auto saved = m_fixture.disk().load();
        QVERIFY(saved);
        QCOMPARE(saved->syncedVersion, service().list().version());
        QVERIFY(saved->wireDocument.contains("Plan the offsite"));
        QVERIFY(!saved->wireDocument.contains("Call the bank"));
        QCOMPARE(store.lastError(), std::nullopt);
    }

    // A keyring answer that comes late, or a sign-in answered before a later
    // one, names an account the user signed in over: the sign-in made last
    // stands, its token is the one kept and the one the client signs with.
    void theLastSignInKeepsItsToken_data()
    {
        QTest::addColumn<Race>("race");
        QTest::newRow("the launch's keyring read answers none after a sign-in") << Race::LaunchAnswersNoneAfter;
        QTest::newRow("the launch's keyring read answers another token after a sign-in")
            << Race::LaunchAnswersOtherAfter;
        QTest::newRow("the launch's keyring read answers while a sign-in is out") << Race::LaunchAnswersDuring;
        QTest::newRow("a failed sign-in's keyring read answers while the next sign-in is out")
            << Race::FailedSignInReadsDuring;
        QTest::newRow("an earlier sign-in is answered while a later one is out") << Race::EarlierAnsweredFirst;
    }

    void theLastSignInKeepsItsToken()
    {
        QFETCH(Race, race);
        // The service accepts this token too, so if it won the race the requests would still
        // succeed. The checks at the end therefore compare tokens and not just success.
        const QByteArray earlier = service().tokens().issue(u"device"_s, u"Desk"_s, service().list().now()).toUtf8();
        m_fixture.secrets.put(Keychain::serviceFor(currentEnvironment()), Keychain::account, earlier);
        Store &store = m_fixture.makeStore(std::nullopt);
        const bool launching = race == Race::LaunchAnswersNoneAfter || race == Race::LaunchAnswersOtherAfter ||
            race == Race::LaunchAnswersDuring;
        if (launching)
            store.awaitToken();
        std::unique_ptr<Finished<bool>> before;
        // A refused sign-in reads the keyring to put the stored token back. Holding reads keeps
        // that answer out, and the read count rising by one shows that the store has got that far.
        if (race == Race::FailedSignInReadsDuring) {
            m_fixture.secrets.setHoldsReads(true);
            const int readsBefore = m_fixture.secrets.readsAsked();
            before = running(store.connectWithToken(QString(40, u'z')));
            QTRY_COMPARE(m_fixture.secrets.readsAsked(), readsBefore + 1);
        } else if (race == Race::EarlierAnsweredFirst) {
            // The earlier sign-in uses up this one-time hold, and the script added further down
            // holds the later one, so the test can answer them one at a time.
            service().scriptProcedure(u"load"_s, StandInScript::hold().once());
            before = running(store.connectWithToken(QString::fromUtf8(earlier)));
            QTRY_COMPARE(service().heldRequests().size(), 1);
        }
        // In these two cases the sign-in must be over before the keyring answers, so its load
        // isn't held. In the other three it is held until the competing answer has arrived.
        const bool answersAfter = race == Race::LaunchAnswersNoneAfter || race == Race::LaunchAnswersOtherAfter;
        if (!answersAfter)
            service().scriptProcedure(u"load"_s, StandInScript::hold().once());
        auto signingIn = running(store.connectWithToken(goodToken));
        if (!answersAfter) {
            // Two loads are out when an earlier sign-in competes, the earlier at index 0 and the
            // later at index 1; otherwise only the later one is.
            QTRY_COMPARE(service().heldRequests().size(), race == Race::EarlierAnsweredFirst ? 2 : 1);
            if (launching)
                store.receiveToken(QString::fromUtf8(earlier));
            // Lets the failed sign-in's read answer with the earlier token while the new sign-in
            // is still out. In the other cases reads aren't held and this changes nothing.
            m_fixture.secrets.setHoldsReads(false);
            // Releasing index 0 answers the earlier sign-in and moves the later one up to index 0,
            // which is why the release below names index 0 again.
            if (race == Race::EarlierAnsweredFirst)
                service().release(0, StandInService::Release::Serve);
            if (before)
                QTRY_VERIFY(before->done);
            service().release(0, StandInService::Release::Serve);
        }
        QTRY_VERIFY(signingIn->done);
        QCOMPARE(signingIn->value, std::optional(true));
        if (answersAfter)
            store.receiveToken(race == Race::LaunchAnswersNoneAfter ? std::nullopt : std::optional(QString::fromUtf8(earlier)));
        if (before) {
            QTRY_VERIFY(before->done);
            // Both rivals answer false: one was refused, and the other was accepted by the service
            // but overtaken by the later sign-in.
            QCOMPARE(before->value, std::optional(false));
        }

        QVERIFY(store.hasToken());
        QVERIFY(!store.isAwaitingToken());
        QCOMPARE(storedToken(), goodToken.toUtf8());
        service().clearRequests();
        finish(store.refresh());
        // Without this check the loop below would pass if the refresh had sent nothing at all.
        QVERIFY(!service().requests().isEmpty());
        for (const RecordedRequest &request : service().requests())
            QCOMPARE(request.header("Authorization"), "Bearer " + goodToken.toUtf8());
    }

    void deletingTheAccount()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        QVERIFY(*finish(store.connectWithToken(goodToken)).value);
        // While this is set, a call with false as its second argument deletes nothing, reports
        // AppleAuthRequired and leaves the user signed in. The same call with true goes through
        // although the service's setting hasn't changed.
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
        // The message inside the JSON body must reach the user word for word, without the braces
        // or the status code. A refusal also leaves the token in place, as the account still
        // exists.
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

        // From here each request fails. The values fetched before must stay, and these refreshes
        // must fail quietly, with no error and no offline state.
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
        // An empty optional means not known yet, which is different from false, the answer that no
        // welcome is needed.
        QCOMPARE(store.needsWelcome(), std::nullopt);
        // The service is still down, so the dismissal counts in the store even though the service
        // can't have been told.
        finish(store.dismissWelcome());
        QCOMPARE(store.needsWelcome(), std::optional(false));
    }

    void briefingSeenOnlyWhenUnread()
    {
        Store &store = m_fixture.makeStore(goodToken);
        // The store knows of no unread briefing yet, so there is nothing to report and no request
        // goes out. The count of 1 at the end therefore belongs to the second call alone.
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
        // A few checks find nothing yet.
        QTRY_VERIFY(requestsTo(u"api/ai/briefing"_s) >= 2);
        // Seeded only after at least two checks came back empty, so the watch must have gone on
        // past them to find it.
        service().briefings().seed({}, service().list().now());
        QTRY_VERIFY(store.briefingJustLanded());
        QVERIFY(!store.briefingRunning());
        // The mark outlasts the watch and stays until it is cleared here.
        store.clearBriefingLanded();
        QVERIFY(!store.briefingJustLanded());
    }

    void watchGivesUpAfterTwentyFourChecks()
    {
        m_fixture.timings.briefingCheck = 5ms;
        Store &store = m_fixture.makeStore(goodToken);
        store.watchForBriefing(std::nullopt);
        QTRY_VERIFY(!store.briefingRunning());
        // The last check found nothing either, so the watch ends without briefingJustLanded. At 5
        // ms apart, 24 checks take little more than 120 ms, well within the five seconds
        // QTRY_VERIFY waits by default.
        QCOMPARE(requestsTo(u"api/ai/briefing"_s), 24);
        QVERIFY(!store.briefingJustLanded());
    }

    // The program quits while a watch waits for its next check, or while a
    // check is out: the watch ends with the store and leaves nothing waiting
    // (the sanitizer build finds anything left suspended at exit).
    void aWatchEndsWithTheStore_data()
    {
        QTest::addColumn<bool>("checkOut");
        QTest::newRow("waiting for its next check") << false;
        QTest::newRow("a check out") << true;
    }

    void aWatchEndsWithTheStore()
    {
        QFETCH(bool, checkOut);
        // The first check comes one interval after the watch starts. With an hour none is ever
        // sent and the final count is 0; with 1 ms the first goes out almost at once, is held by
        // the script, and the count stays at 1.
        m_fixture.timings.briefingCheck = checkOut ? 1ms : 1h;
        if (checkOut)
            service().script(u"GET"_s, u"api/ai/briefing"_s, StandInScript::hold());
        Store &store = m_fixture.makeStore(goodToken);
        store.watchForBriefing(std::nullopt);
        QVERIFY(store.briefingRunning());
        if (checkOut)
            QTRY_COMPARE(requestsTo(u"api/ai/briefing"_s), 1);
        // Destroys the store while its watch is suspended. The service belongs to the fixture and
        // lives on, so its requests can still be counted afterwards.
        m_fixture.store.reset();
        QCOMPARE(requestsTo(u"api/ai/briefing"_s), checkOut ? 1 : 0);
    }
};

ORVELLA_TEST_MAIN(TestStoreAccount)
#include "tst_storeaccount.moc"
