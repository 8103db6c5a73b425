// The token in the keyring: where it is kept, and what each kind of keyring
// failure means for the caller.

#include "api/keychain.h"
#include "fakesecretstore.h"
#include "taskrunner.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

// Each test makes its own FakeSecretStore and puts a Keychain over it, so no token passes from one
// test to the next. Calls run to their end through finish(), and the answers are then held against
// the store's own entries, which shows apart what the Keychain says and what the keyring holds.
// Failures are switched on in the store part way through, after the token they are to act on is in
// place.
class TestKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serviceFollowsTheEnvironment()
    {
        QCOMPARE(Keychain::serviceFor(AppEnvironment::Production), u"com.fenmoor.orvella"_s);
        QCOMPARE(Keychain::serviceFor(AppEnvironment::Test), u"com.fenmoor.orvella.test"_s);
        // Without an environment the service name is a third one, so such a run shares no entry
        // with production or test.
        QCOMPARE(Keychain::serviceFor(std::nullopt), u"com.fenmoor.orvella.unconfigured"_s);
        QCOMPARE(Keychain::account, u"access-token"_s);
    }

    void storedUnderServiceAndAccount()
    {
        FakeSecretStore store;
        Keychain keychain(store, u"com.fenmoor.orvella.test"_s);
        // The star takes the task's result, and QVERIFY then judges the bool in it: a store() that
        // ends with false fails here too.
        QVERIFY(*finish(keychain.store(u"tok-1"_s)).value);
        QCOMPARE(store.entries().size(), 1);
        // The key is spelt out as the pair of service and account. Tokens already saved under
        // these names are not found again if either one changes.
        QCOMPARE(store.entries().value({u"com.fenmoor.orvella.test"_s, u"access-token"_s}),
                 QByteArray("tok-1"));
    }

    void storingTwiceKeepsOneTokenTheSecond()
    {
        FakeSecretStore store;
        Keychain keychain(store, u"svc"_s);
        QVERIFY(*finish(keychain.store(u"first"_s)).value);
        QVERIFY(*finish(keychain.store(u"second"_s)).value);
        QCOMPARE(store.entries().size(), 1);
        QCOMPARE(*finish(keychain.readToken()).value, std::optional<QString>(u"second"_s));
        // Overwritten in place: nothing was removed on the way.
        QCOMPARE(store.removals(), 0);
    }

    void readAfterDeleteFindsNothing()
    {
        FakeSecretStore store;
        Keychain keychain(store, u"svc"_s);
        QVERIFY(*finish(keychain.store(u"tok"_s)).value);
        QVERIFY(*finish(keychain.deleteToken()).value);
        QCOMPARE(*finish(keychain.readToken()).value, std::optional<QString>());
        // Deleting again finds nothing and is no failure.
        QVERIFY(*finish(keychain.deleteToken()).value);
    }

    void failedWriteKeepsTheOldToken()
    {
        FakeSecretStore store;
        Keychain keychain(store, u"svc"_s);
        QVERIFY(*finish(keychain.store(u"old"_s)).value);
        store.setRefusesWrites(true);
        // A refused write comes back as false, not as an exception: finish() still has a value to
        // take.
        QVERIFY(!*finish(keychain.store(u"new"_s)).value);
        QCOMPARE(*finish(keychain.readToken()).value, std::optional<QString>(u"old"_s));
    }

    void unavailableKeyringReadsAsNoToken()
    {
        FakeSecretStore store;
        // Put straight into the store while it still works, so there is a token to miss: the empty
        // read below comes from the keyring being unavailable, not from its being empty.
        store.put(u"svc"_s, Keychain::account, "tok");
        store.setAvailable(false);
        Keychain keychain(store, u"svc"_s);
        QCOMPARE(*finish(keychain.readToken()).value, std::optional<QString>());
        QVERIFY(!*finish(keychain.store(u"new"_s)).value);
        // Nothing could be asked: whatever the keyring holds, it still holds.
        QVERIFY(!*finish(keychain.deleteToken()).value);
    }

    // A locked keyring keeps the token it was asked to delete. This run
    // behaves as though it had gone; a new sign-in's token is read again.
    void deleteTheKeyringRefusesIsReportedAndHeldForTheRun()
    {
        FakeSecretStore store;
        Keychain keychain(store, u"svc"_s);
        QVERIFY(*finish(keychain.store(u"old"_s)).value);
        store.setRefusesRemovals(true);
        QVERIFY(!*finish(keychain.deleteToken()).value);
        // The entry is still "old", so the empty read that follows can't come from the store: the
        // Keychain has to remember the failed delete.
        QCOMPARE(store.entries().value({u"svc"_s, Keychain::account}), QByteArray("old"));
        QCOMPARE(*finish(keychain.readToken()).value, std::optional<QString>());

        // Removals are still refused here, so the new token has to overwrite the old one; deleting
        // first would fail.
        QVERIFY(*finish(keychain.store(u"new"_s)).value);
        QCOMPARE(*finish(keychain.readToken()).value, std::optional<QString>(u"new"_s));
    }

    // A write that fails after a failed delete brings nothing back: the
    // keyring still holds the account signed out.
    void failedWriteAfterAKeptDeleteStillReadsNothing()
    {
        FakeSecretStore store;
        Keychain keychain(store, u"svc"_s);
        QVERIFY(*finish(keychain.store(u"old"_s)).value);
        store.setRefusesRemovals(true);
        QVERIFY(!*finish(keychain.deleteToken()).value);
        // Switched on only now, as the "old" token above had to be written first.
        store.setRefusesWrites(true);
        QVERIFY(!*finish(keychain.store(u"new"_s)).value);
        QCOMPARE(*finish(keychain.readToken()).value, std::optional<QString>());
    }

    // A row whose token is an empty optional expects the stored bytes to read as no token at all.
    void storedBytes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<std::optional<QString>>("token");

        QTest::newRow("text") << QByteArray("abc.def") << std::optional<QString>(u"abc.def"_s);
        QTest::newRow("UTF-8") << QByteArray("t\xc3\xb6ken") << std::optional<QString>(u"töken"_s);
        // An entry of no bytes is a token that is empty, not a missing one: the optional holds a
        // value.
        QTest::newRow("empty") << QByteArray("") << std::optional<QString>(QString());
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe") << std::optional<QString>();
        // A line break would end the "Authorization" header and start one of its own.
        QTest::newRow("line feed") << QByteArray("abc\nX-Other: 1") << std::optional<QString>();
        QTest::newRow("carriage return") << QByteArray("abc\r\nX-Other: 1") << std::optional<QString>();
        QTest::newRow("trailing line feed") << QByteArray("abc.def\n") << std::optional<QString>();
        QTest::newRow("tab") << QByteArray("abc\tdef") << std::optional<QString>();
        // The length is needed: without it the array would end at the nul and hold just "abc",
        // which reads as a token.
        QTest::newRow("nul") << QByteArray("abc\0def", 7) << std::optional<QString>();
        QTest::newRow("delete") << QByteArray("abc\x7f") << std::optional<QString>();
        // The bytes c2 85 are good UTF-8 for U+0085, so a check of the encoding, or of ASCII
        // controls alone, would let them through.
        QTest::newRow("C1 control") << QByteArray("abc\xc2\x85") << std::optional<QString>();
    }

    void storedBytes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(std::optional<QString>, token);

        FakeSecretStore store;
        store.put(u"svc"_s, Keychain::account, stored);
        // The Keychain is a temporary that lives to the end of this statement; finish() completes
        // the read within it, and the result is copied out.
        const auto read = *finish(Keychain(store, u"svc"_s).readToken()).value;
        // Compared first, since a failed QCOMPARE returns: below, both sides are known to hold a
        // value before they are dereferenced.
        QCOMPARE(read.has_value(), token.has_value());
        if (token)
            QCOMPARE(*read, *token);
    }

    void otherServicesAreLeftAlone()
    {
        FakeSecretStore store;
        store.put(u"com.fenmoor.orvella"_s, Keychain::account, "production-token");
        Keychain test(store, u"com.fenmoor.orvella.test"_s);
        QCOMPARE(*finish(test.readToken()).value, std::optional<QString>());
        // True because there is nothing to delete under the test service; the one entry counted
        // below is the production token.
        QVERIFY(*finish(test.deleteToken()).value);
        QCOMPARE(store.entries().size(), 1);
    }
};

ORVELLA_TEST_MAIN(TestKeychain)
#include "tst_keychain.moc"
