// The Account tab over the stand-in service: who is signed in, the last
// refresh and the item count; disconnecting after a confirmation that names
// the edits still waiting to be sent, which leaves no token and no snapshot
// behind and asks nothing of the service; and a tab closed mid-request.

#include "app/account/settingsaccount.h"
#include "kit/help/helplabel.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QFile>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Finds a button by its role, so the tests do not depend on button order. The first match wins and
// null means none; the callers use the result unchecked, so they must ask for a role the dialog
// has.
QAbstractButton *dialogButton(AlertDialog &box, QDialogButtonBox::ButtonRole role)
{
    for (QAbstractButton *button : box.buttons()->buttons()) {
        if (box.buttons()->buttonRole(button) == role)
            return button;
    }
    return nullptr;
}

} // namespace

// Each test gets a new store from `init()` but makes the tab itself, because several of them must
// seed or script the service before the tab is shown and its usage request goes out.
class TestSettingsAccount : public QObject
{
    Q_OBJECT

    WindowFixture fixture;
    // The tab is built on a reference to the fixture's store. Standing after `fixture`, it is
    // destroyed before it.
    std::unique_ptr<AccountSettingsTab> tab;

    // Looks into the secret storage itself, while `Store::hasToken()` is the store's own view. The
    // disconnect tests check both, since one could change without the other.
    bool tokenStored() const { return !fixture.secrets.entries().isEmpty(); }

    // Does not show the tab. Showing is what starts the usage request, so a test can still check
    // or script things in between.
    void makeTab()
    {
        tab = std::make_unique<AccountSettingsTab>(*fixture.store);
        tab->resize(460, 400);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        fixture.makeStore();
    }

    // The tab goes first so that it can start nothing new. Requests already out are then waited
    // for before the window they run under is stopped.
    void cleanup()
    {
        tab.reset();
        QVERIFY(requestsSettled(fixture));
        fixture.stopWindow();
    }

    void lastRefreshed_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("instant");
        QTest::addColumn<QString>("text");
        QTest::newRow("never") << std::optional<QDateTime>() << u"Never"_s;
        // The test runs in New York: 14:05 UTC is 10:05 in the morning there in summer time.
        QTest::newRow("time of day only, local")
            << std::optional(QDateTime(QDate(2026, 7, 10), QTime(14, 5), QTimeZone::utc())) << u"10:05 AM"_s;
    }

    // The locale is passed in, so the expected "10:05 AM" does not change with the settings of the
    // machine that runs the test.
    void lastRefreshed()
    {
        QFETCH(std::optional<QDateTime>, instant);
        QFETCH(QString, text);
        QCOMPARE(
            AccountSettingsTab::lastRefreshedText(instant, QLocale(QLocale::English, QLocale::UnitedStates)),
            text);
    }

    // Three counts, because the wording has three forms: with 0 the second paragraph is left out,
    // 1 takes the singular "change", and 3 stands for the plural.
    void disconnectMessage_data()
    {
        QTest::addColumn<qint64>("queued");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing queued") << qint64(0) << u"Sign in again to reconnect."_s;
        QTest::newRow("one") << qint64(1)
                             << u"Sign in again to reconnect.\n\n1 change not yet sent will be lost."_s;
        QTest::newRow("several") << qint64(3)
                                 << u"Sign in again to reconnect.\n\n3 changes not yet sent will be lost."_s;
    }

    void disconnectMessage()
    {
        QFETCH(qint64, queued);
        QFETCH(QString, message);
        QCOMPARE(AccountSettingsTab::disconnectMessage(queued), message);
    }

    // The name with tags must come out exactly as typed. An empty name and a missing address must
    // both hide their row, though one is a present but empty value and the other no value.
    void connectedRows_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<QString>>("email");
        QTest::newRow("both") << std::optional(u"Sam <b>Rivera</b>"_s) << std::optional(u"sam@example.org"_s);
        QTest::newRow("empty name") << std::optional(QString()) << std::optional(u"sam@example.org"_s);
        QTest::newRow("no address") << std::optional(u"Sam"_s) << std::optional<QString>();
    }

    // Checks the tab twice: before any answer has come, and after the store's refresh and the
    // usage have both ended.
    void connectedRows()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<QString>, email);
        fixture.service->account().name = name;
        fixture.service->account().email = email;
        fixture.service->list().seedItem(QJsonObject {{u"title"_s, u"One"_s}});
        fixture.service->list().seedItem(QJsonObject {{u"title"_s, u"Two"_s}});
        // Holds the usage back for 200 ms, so the first group of checks sees the tab without it.
        fixture.service->script(u"GET"_s, u"api/usage"_s, StandInScript::delayBy(200ms));
        makeTab();
        tab->show();
        // Before the usage has answered: no name or address, and nothing refreshed yet.
        QVERIFY(tab->showsConnected());
        QVERIFY(!tab->showsName());
        QVERIFY(!tab->showsEmail());
        QCOMPARE(tab->lastRefreshedValue()->text(), u"Never"_s);
        // Two items are already on the service, but the tab counts the store's, and the store has
        // not been refreshed yet.
        QCOMPARE(tab->itemsValue()->text(), u"0"_s);

        finish(fixture.store->refresh());
        QTRY_VERIFY(fixture.store->usage().has_value());
        // `value_or` turns a missing value into an empty one, so a single test covers both ways of
        // having nothing to show.
        QCOMPARE(tab->showsName(), !name.value_or(QString()).isEmpty());
        QCOMPARE(tab->showsEmail(), !email.value_or(QString()).isEmpty());
        if (tab->showsName()) {
            QCOMPARE(tab->nameLabel()->text(), *name);
            QCOMPARE(tab->nameLabel()->textFormat(), Qt::PlainText);
        }
        QCOMPARE(tab->itemsValue()->text(), u"2"_s);
        // The time depends on when the test runs, so the expected text comes from the same
        // function. Had the store recorded no refresh, both sides would read "Never" and still
        // match, which is why the next check rules that word out.
        QCOMPARE(tab->lastRefreshedValue()->text(),
                 AccountSettingsTab::lastRefreshedText(fixture.store->lastRefresh()));
        QVERIFY(tab->lastRefreshedValue()->text() != u"Never"_s);
    }

    // The counts add up over the test: one request after the first showing, two after the second.
    void usageRefreshedEachTimeTheTabShows()
    {
        makeTab();
        tab->show();
        QTRY_COMPARE(fixture.service->requestsTo(u"api/usage"_s).size(), 1);
        tab->hide();
        tab->show();
        QTRY_COMPARE(fixture.service->requestsTo(u"api/usage"_s).size(), 2);
    }

    void cancelKeepsTheToken()
    {
        makeTab();
        tab->show();
        tab->disconnectButton()->click();
        // The dialog is open by the time `click()` returns and does not block, so the test can go
        // on and press its buttons.
        AlertDialog *box = tab->disconnectDialog();
        QVERIFY(box);
        QCOMPARE(box->title(), u"Disconnect this device?"_s);
        QCOMPARE(box->message(), u"Sign in again to reconnect."_s);
        QCOMPARE(dialogButton(*box, QDialogButtonBox::DestructiveRole)->text(), u"Disconnect"_s);
        dialogButton(*box, QDialogButtonBox::RejectRole)->click();
        QTRY_VERIFY(!tab->disconnectDialog());
        // Gives a wrongly started disconnect time to run before the token is checked.
        QTest::qWait(20);
        QVERIFY(tokenStored());
        QVERIFY(fixture.store->hasToken());
        QVERIFY(tab->showsConnected());
    }

    // Queues one edit, then confirms the disconnect. Token, snapshot and queue must all be gone
    // afterwards, without a single request.
    void disconnectWithQueuedEditsNamesThemAndLeavesNothing()
    {
        fixture.service->list().seedItem(QJsonObject {{u"id"_s, u"i-1"_s}, {u"title"_s, u"One"_s}});
        Store &store = *fixture.store;
        finish(store.refresh());
        QCOMPARE(store.document().items.size(), 1);
        // An edit made while the service is out of reach waits in the queue and the snapshot.
        fixture.service->setDown(true);
        finish(store.toggle(store.document().items.constFirst()));
        QCOMPARE(store.queuedEdits(), qint64(1));
        // The path is taken now, while the file exists, so that its removal can be checked after
        // the disconnect.
        const QString snapshot = fixture.disk().filePath();
        QVERIFY(QFile::exists(snapshot));
        // With the service back, the empty request list at the end cannot be put down to its being
        // out of reach.
        fixture.service->setDown(false);

        makeTab();
        tab->show();
        QTest::qWait(20);
        tab->disconnectButton()->click();
        AlertDialog *box = tab->disconnectDialog();
        QVERIFY(box);
        QVERIFY(box->message().endsWith(u"1 change not yet sent will be lost."_s));

        // The usage refresh of the tab's showing has ended: what comes next is the disconnect's alone.
        QVERIFY(requestsSettled(fixture));
        fixture.service->clearRequests();
        // The spy must be in place before the click, and `wait` below accepts only a signal that
        // arrives while it is waiting.
        QSignalSpy disconnected(tab.get(), &AccountSettingsTab::disconnected);
        dialogButton(*box, QDialogButtonBox::DestructiveRole)->click();
        QVERIFY(disconnected.wait(patienceMs));
        QVERIFY(!tokenStored());
        QVERIFY(!store.hasToken());
        QVERIFY(!QFile::exists(snapshot));
        QCOMPARE(store.queuedEdits(), qint64(0));
        QVERIFY(!tab->showsConnected());
        // Nothing on the service is revoked.
        QVERIFY(fixture.service->requests().isEmpty());
    }

    // The usage request is run by the store, not by the tab, so destroying the tab halfway must
    // neither cancel it nor lose its answer.
    void closedMidRequest()
    {
        fixture.service->script(u"GET"_s, u"api/usage"_s, StandInScript::delayBy(200ms));
        makeTab();
        tab->show();
        QTRY_COMPARE(fixture.service->requestsTo(u"api/usage"_s).size(), 1);
        tab.reset();
        // The store's refresh still ends, and takes its answer.
        QTRY_VERIFY(fixture.store->usage().has_value());
    }
};

ORVELLA_TEST_MAIN(TestSettingsAccount)
#include "tst_settings_account.moc"
