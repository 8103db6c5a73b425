// The send-task popover over the stand-in service: the people it offers,
// what a send carries, the service's refusals, and a send that outlives the
// popover.

#include "app/account/sendtaskpopover.h"
#include "peopletesting.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestSendTaskPopover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        StandInList &list = fixture.service->list();
        // Seeded before the store is made and refreshed, so that the store holds "mine" when
        // make() looks it up.
        list.seedItem({{u"id"_s, u"mine"_s}, {u"title"_s, u"Send the invoice"_s}});
        StandInPeople &people = fixture.service->people();
        // The order matters: the tests count on Sam, Ada and Bo having the ids p-1, p-2 and p-3.
        for (const QString &name : {u"Sam"_s, u"Ada"_s, u"Bo"_s})
            people.seedPerson(name, true, list.now());
        fixture.makeStore();
        finish(fixture.store->refresh());
        // Drops the requests of the refresh above, so a test counts only those it causes itself.
        fixture.service->clearRequests();
        sent = 0;
    }

    void cleanup()
    {
        // The popover was built on the fixture's clients, so it is destroyed before the window is
        // stopped.
        popover.reset();
        fixture.service->clearScripts();
        fixture.stopWindow();
    }

    void theFirstPersonIsChosenOnceTheListArrives()
    {
        // The delay keeps the list away long enough to check the form in its unloaded state.
        StandInScript slow = StandInScript::delayBy(std::chrono::milliseconds(300));
        fixture.service->script(u"GET"_s, u"api/people"_s, slow);
        make();
        // Until then: the form, with nobody to pick and Send off.
        QVERIFY(!popover->isLoaded());
        QVERIFY(child<QWidget>("picker")->isVisibleTo(popover.get()));
        QCOMPARE(child<QComboBox>("picker")->count(), 0);
        QVERIFY(!child<QPushButton>("send")->isEnabled());

        QTRY_VERIFY(popover->isLoaded());
        // The first person in the service's order is chosen. The list is not sorted by name, or
        // Ada would come before Sam.
        QCOMPARE(popover->chosen(), u"p-1"_s);
        QComboBox *picker = child<QComboBox>("picker");
        QCOMPARE(picker->count(), 3);
        QCOMPARE(picker->itemText(0), u"Sam"_s);
        QCOMPARE(picker->itemText(2), u"Bo"_s);
        QVERIFY(child<QPushButton>("send")->isEnabled());
        QVERIFY(!child<QWidget>("nobody")->isVisibleTo(popover.get()));
    }

    // Three different causes must end in the same "nobody" view. A failed load is not shown as an
    // error.
    void nobodyToSendTo_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("no people") << u"empty"_s;
        QTest::newRow("the list fails") << u"error"_s;
        QTest::newRow("no token") << u"token"_s;
    }

    void nobodyToSendTo()
    {
        QFETCH(QString, why);
        // Each case is arranged before make(), because showing the popover starts the load.
        if (why == u"empty")
            fixture.service->people().people.clear();
        else if (why == u"error")
            fixture.service->script(u"GET"_s, u"api/people"_s,
                                    StandInScript::respond(StandInReply::error(500, u"down"_s)));
        else
            fixture.store->client().setToken(std::nullopt); // as a sign-out begins
        make();
        QTRY_VERIFY(popover->isLoaded());
        QVERIFY(child<QWidget>("nobody")->isVisibleTo(popover.get()));
        QCOMPARE(child<QLabel>("nobody")->text(),
                 u"Nobody yet. Invite someone and you will be able to send things to each other."_s);
        QVERIFY(!child<QWidget>("send")->isVisibleTo(popover.get()));
        QVERIFY(!child<QWidget>("picker")->isVisibleTo(popover.get()));
        // Without a token the load finishes without any request reaching the service.
        if (why == u"token")
            QCOMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/people"_s).size(), 0);
    }

    void whatASendCarries_data()
    {
        QTest::addColumn<int>("person");
        QTest::addColumn<QString>("note");
        QTest::newRow("no note") << 0 << QString();
        QTest::newRow("spaces go as typed") << 1 << u"  "_s;
        QTest::newRow("a note") << 2 << u" pls, by Friday "_s;
    }

    void whatASendCarries()
    {
        QFETCH(int, person);
        QFETCH(QString, note);
        make();
        QTRY_VERIFY(popover->isLoaded());
        QComboBox *picker = child<QComboBox>("picker");
        picker->setCurrentIndex(person);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the test emits it by hand.
        Q_EMIT picker->activated(person);
        QTest::keyClicks(child<QLineEdit>("note"), note);
        QTest::mouseClick(child<QPushButton>("send"), Qt::LeftButton);
        // The popover is busy as soon as the click returns, before any reply has come.
        QVERIFY(popover->isBusy());
        QTRY_COMPARE(sent, 1);

        const QList<RecordedRequest> posts = requestsOf(*fixture.service, u"POST"_s, u"api/share"_s);
        QCOMPARE(posts.size(), 1);
        // Whole objects are compared, so an extra key would fail too. Index 2 must give "p-3", and
        // without a note the message key is still sent, as an empty string.
        const QJsonObject expected {{u"action"_s, u"send"_s},
                                    {u"to"_s, u"p-%1"_s.arg(person + 1)},
                                    {u"item_id"_s, u"mine"_s},
                                    {u"message"_s, note}};
        QCOMPARE(posts.first().object(), expected);
        // After a successful send the popover hides itself, but the object lives on here because
        // the test owns it.
        QVERIFY(!popover->isVisible());
        QVERIFY(!popover->isBusy());
    }

    void sentFromTheEditorRefreshesTheStoreOnce()
    {
        QPushButton anchor(u"Send to…"_s);
        anchor.show();
        // Here open() creates the popover and the test does not own it. The QPointer turns null
        // when the popover is deleted, which is how the test sees that it is gone and not merely
        // hidden.
        QPointer<SendTaskPopover> shown =
            SendTaskPopover::open(fixture.context(), *fixture.store->item(u"mine"_s), &anchor);
        QTRY_VERIFY(shown && shown->isLoaded());
        shown->send();
        // Closed and gone once it has sent; the store then holds the shared mark.
        QTRY_VERIFY(!shown);
        QTRY_VERIFY(fixture.store->item(u"mine"_s)->shared.has_value());
        QCOMPARE(fixture.store->item(u"mine"_s)->shared->with, u"Sam"_s);
        QCOMPARE(requestsOf(*fixture.service, u"POST"_s, u"api/share"_s).first().text(u"item_id"_s),
                 std::optional(u"mine"_s));
        // A single version request since init() cleared the record shows that the send refreshed
        // the store once, not twice.
        QCOMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/store/version"_s).size(), 1);
        QVERIFY(!fixture.store->flash());
        // The refresh also asks for the count of waiting tasks; let it land.
        QTRY_COMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/share"_s).size(), 1);
        QTRY_VERIFY(!fixture.store->isLoading());
    }

    void failuresKeepThePopoverOpen_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        // A refusal shows its own sentence, while the other two failures share one general line.
        QTest::newRow("a refusal") << u"refusal"_s << u"You are not connected with that person."_s;
        QTest::newRow("a server error") << u"500"_s << u"That did not work. Try again in a moment."_s;
        QTest::newRow("a reply without an id") << u"noid"_s << u"That did not work. Try again in a moment."_s;
    }

    void failuresKeepThePopoverOpen()
    {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        make();
        QTRY_VERIFY(popover->isLoaded());
        if (failure == u"refusal") {
            // Removed only after the list has loaded: the popover still offers Sam as p-1, but the
            // service no longer knows him.
            fixture.service->people().people.removeFirst();
        } else {
            // The "noid" case is a successful reply that holds only "ok". Without an id, the
            // popover must still treat it as a failure.
            StandInScript script =
                StandInScript::respond(failure == u"500" ? StandInReply::error(500, u"boom"_s)
                                                         : StandInReply::json(QJsonObject {{u"ok"_s, true}}));
            // One use only, so this failure does not answer the second send below.
            script.times = 1;
            fixture.service->script(u"POST"_s, u"api/share"_s, script);
        }
        QTest::keyClicks(child<QLineEdit>("note"), u"pls"_s);
        popover->send();
        QTRY_VERIFY(!popover->isBusy());
        QCOMPARE(popover->refusal(), std::optional(text));
        QLabel *line = child<QLabel>("refusal");
        QVERIFY(line->isVisibleTo(popover.get()));
        QCOMPARE(line->text(), text);
        QVERIFY(popover->isVisible());
        // The choice and the note survive a failure, so the user can send again without retyping.
        QCOMPARE(popover->chosen(), u"p-1"_s);
        QCOMPARE(popover->message(), u"pls"_s);
        QCOMPARE(sent, 0);

        // Sending again clears the line before the answer is known.
        fixture.service->script(u"POST"_s, u"api/share"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        // The delayed answer leaves time to see that the old refusal is already gone. Only the end
        // of the send is awaited afterwards, since in the first row Sam is still missing.
        popover->send();
        QVERIFY(!popover->refusal());
        QVERIFY(!line->isVisibleTo(popover.get()));
        QTRY_VERIFY(!popover->isBusy());
    }

    void whileSendingOnlySendIsOff()
    {
        make();
        QTRY_VERIFY(popover->isLoaded());
        fixture.service->script(u"POST"_s, u"api/share"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(300)));
        QTest::keyClicks(child<QLineEdit>("note"), u"first"_s);
        popover->send();
        QVERIFY(!child<QPushButton>("send")->isEnabled());
        QVERIFY(child<QLineEdit>("note")->isEnabled());
        QVERIFY(child<QComboBox>("picker")->isEnabled());
        // The note stays editable, but the request keeps the text it had when send() was called:
        // "first", not "first and more".
        QTest::keyClicks(child<QLineEdit>("note"), u" and more"_s);
        popover->send(); // ignored while one runs
        QTRY_COMPARE(sent, 1);
        const QList<RecordedRequest> posts = requestsOf(*fixture.service, u"POST"_s, u"api/share"_s);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().text(u"message"_s), std::optional(u"first"_s));
    }

    void closedMidSend()
    {
        make();
        QTRY_VERIFY(popover->isLoaded());
        fixture.service->script(u"POST"_s, u"api/share"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        popover->send();
        // Destroys the popover while its POST is still waiting. The callback captures the test
        // object and not the popover, so it can still run.
        popover.reset();
        // The send runs to its end and still tells the host.
        QTRY_COMPARE(sent, 1);
        QCOMPARE(requestsOf(*fixture.service, u"POST"_s, u"api/share"_s).size(), 1);
    }

    void closedMidLoad()
    {
        fixture.service->script(u"GET"_s, u"api/people"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        make();
        popover.reset();
        // Gives the delayed reply time to arrive when there is no popover left to receive it.
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/people"_s).size(), 1);
    }

    void render()
    {
        // The tags in the name make the pictures show how the popover displays markup.
        fixture.service->people().people.first().insert(u"name"_s, u"Samantha <i>Quill</i>"_s);
        make();
        QTRY_VERIFY(popover->isLoaded());
        QVERIFY(renderInBothSchemes(*popover, u"sendtask"_s));
        StandInScript refusal = StandInScript::respond(StandInReply::json(
            QJsonObject {
                {u"message"_s, u"Samantha has too many tasks waiting from you. Try again tomorrow."_s}},
            429));
        fixture.service->script(u"POST"_s, u"api/share"_s, refusal);
        QTest::keyClicks(child<QLineEdit>("note"), u"The venue needs an answer by Friday"_s);
        popover->send();
        QTRY_VERIFY(popover->refusal());
        // The refusal line changes the height the popover needs, so it is resized before the
        // picture is taken.
        popover->adjustSize();
        QVERIFY(renderInBothSchemes(*popover, u"sendtask-refused"_s));
        fixture.service->people().people.clear();
        // Hiding and showing again makes the popover reload its people, and this time the service
        // has none.
        popover->hide();
        popover->show();
        QTRY_VERIFY(popover->people().isEmpty());
        popover->adjustSize();
        QVERIFY(renderInBothSchemes(*popover, u"sendtask-nobody"_s));
    }

private:
    // Call it after seeding and scripting, since show() starts the load. The item "mine" must be
    // in the store, because the lookup is dereferenced unchecked.
    void make()
    {
        popover = std::make_unique<SendTaskPopover>(*fixture.clients, *fixture.store->item(u"mine"_s),
                                                    [this] { ++sent; });
        popover->show();
    }

    // Finds a widget by object name and type, where a base class such as QWidget matches too. A
    // missing name aborts the run, so callers can use the result without a null check.
    template<typename W>
    W *child(const char *name) const
    {
        W *found = popover->findChild<W *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    WindowFixture fixture;
    // Declared after the fixture, so it is destroyed before it.
    std::unique_ptr<SendTaskPopover> popover;
    // Counts how often the popover's callback has run, and init() sets it back to zero.
    int sent = 0;
};

ORVELLA_TEST_MAIN(TestSendTaskPopover)
#include "tst_sendtaskpopover.moc"
