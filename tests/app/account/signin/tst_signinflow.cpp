// The web sign-in: the page the browser is sent to, what a callback may
// carry, the one pending sign-in a callback can end, and the whole way from
// a button to a signed-in store against the stand-in service.

#include "api/apiclient.h"
#include "app/account/authflow.h"
#include "app/account/tokensetupparts.h"
#include "app/account/tokensetupview.h"
#include "kit/theme/formstyle.h"
#include "app/context/clientfactory.h"
#include "signintesting.h"
#include "testenvironment.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The name is taken by value so that the coroutine's frame owns a copy, which lasts however late
// the task is resumed.
QCoro::Task<QString> fixedName(QString name)
{
    co_return name;
}

// Makes a source that gives the same name each time it is asked. The lambda is not a coroutine
// itself: it hands its copy to fixedName(), so the task does not depend on the lambda living on.
AuthFlow::DeviceNameSource named(const QString &name)
{
    return [name] {
        return fixedName(name);
    };
}

// The apostrophe, the spaces and the plus each go wrong under careless encoding. A bare plus,
// above all, is read as a space by servers that decode queries as form data.
const QString awkwardName = u"Kim's laptop + dock"_s;

// Expects the query still encoded. Full decoding turns %2B into a plus and %20 into a space, while
// QUrlQuery leaves a bare plus alone, so a plus that was sent unescaped is not mistaken for a
// space here.
QString queryValue(const QString &query, const QString &key)
{
    return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

class TestSignInFlow : public QObject
{
    Q_OBJECT

    // A flow over a router of its own, with a browser that records.
    struct Bench
    {
        // Declared before the flow, which is constructed with it, and so destroyed after it.
        CallbackRouter router;
        QList<QUrl> opened;
        // Read each time a page is opened, so a test can change it after the Bench is made, but
        // has to do so before begin().
        bool browserWorks = true;
        // The lambda returns whether a browser took the page. It keeps a pointer to this Bench, so
        // a Bench has to stay where it was made. The function passed as second argument is left
        // unused.
        AuthFlow flow {router, QUrl(u"https://svc.example/v1"_s), [this](const QUrl &url, const std::function<void()> &) {
                           opened.append(url);
                           return browserWorks;
                       }};
        // Every ending is appended, so a size of 1 shows that the sign-in ended exactly once.
        QList<SignInCallback> results;

        // A fixed name keeps the page's address independent of the machine the test runs on.
        Bench() { flow.setDeviceNameSource(named(awkwardName)); }
        void begin(const QString &provider = u"google"_s)
        {
            flow.begin(provider, [this](const SignInCallback &result) { results.append(result); });
        }
    };

private Q_SLOTS:
    void startPage_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        QTest::newRow("apple") << u"https://svc.example"_s << u"apple"_s << u"Studio"_s
                               << u"https://svc.example/auth/app/start?provider=apple&name=Studio"_s;
        // The base's own path is kept in front of the page's path. In the name "a+b c" the plus
        // becomes %2B and the space %20.
        QTest::newRow("path prefix, plus and space")
            << u"https://svc.example/v1"_s << u"google"_s << u"a+b c"_s
            << u"https://svc.example/v1/auth/app/start?provider=google&name=a%2Bb%20c"_s;
        // Gives the same path as a base without the slash: "/v1/" must not lead to "/v1//auth".
        QTest::newRow("trailing slash") << u"https://svc.example/v1/"_s << u"google"_s << u"x"_s
                                        << u"https://svc.example/v1/auth/app/start?provider=google&name=x"_s;
        // Left as they are, the ampersand would start a new query item and the hash would cut the
        // rest of the name off as a fragment.
        QTest::newRow("query delimiters")
            << u"http://127.0.0.1:4000"_s << u"apple"_s << u"x&y=z#w?"_s
            << u"http://127.0.0.1:4000/auth/app/start?provider=apple&name=x%26y%3Dz%23w%3F"_s;
        // The accented letter is sent as its two UTF-8 bytes, C3 AB. The apostrophe may stand in a
        // URL, but is expected escaped as well.
        QTest::newRow("apostrophe and accent")
            << u"https://svc.example"_s << u"apple"_s << u"Zoë's"_s
            << u"https://svc.example/auth/app/start?provider=apple&name=Zo%C3%AB%27s"_s;
    }

    void startPage()
    {
        QFETCH(QString, base);
        QFETCH(QString, provider);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QUrl url = signInStartURL(QUrl(base), provider, name);
        // Compared in the fully encoded form, as a decoded one would not show which characters had
        // been escaped.
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
        // The order is fixed, and each value reads back exactly.
        const QUrlQuery query(url);
        // Exactly two items means that no character of the name has split off a third.
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItems().at(0).first, u"provider"_s);
        QCOMPARE(query.queryItemValue(u"name"_s, QUrl::FullyDecoded), name);
    }

    void callback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        // The kinds are carried as int, so the column works without declaring the enum as a
        // metatype.
        const int ended = int(SignInCallback::Kind::Ended);
        const int code = int(SignInCallback::Kind::Code);
        const int malformed = int(SignInCallback::Kind::Malformed);

        QTest::newRow("code") << u"orvella://auth?code=abc-DEF_123"_s << code << u"abc-DEF_123"_s;
        // When the code is given twice, the first one counts.
        QTest::newRow("first of two") << u"orvella://auth?code=abc&code=def"_s << code << u"abc"_s;
        QTest::newRow("among others") << u"orvella://auth?state=1&code=k9"_s << code << u"k9"_s;
        // QUrl puts the scheme in lower case when it parses an address, so this reads like any
        // other callback.
        QTest::newRow("upper-case scheme") << u"ORVELLA://auth?code=z"_s << code << u"z"_s;
        // The value is decoded before it is judged: %2D is a hyphen, which a code may contain.
        QTest::newRow("percent-encoded") << u"orvella://auth?code=a%2Db"_s << code << u"a-b"_s;
        // A missing or empty code reads as a sign-in that ended, not as a malformed one. The
        // difference reaches the user, since only the malformed kind puts a message on the page.
        QTest::newRow("no value") << u"orvella://auth?code"_s << ended << QString();
        QTest::newRow("empty value") << u"orvella://auth?code="_s << ended << QString();
        QTest::newRow("no query") << u"orvella://auth"_s << ended << QString();
        QTest::newRow("no code item") << u"orvella://auth?state=1"_s << ended << QString();
        // The code is well formed, but under another scheme it is not read at all.
        QTest::newRow("another scheme") << u"https://svc.example/?code=abc"_s << ended << QString();
        // From here on a code is present but holds a character that codes may not have. It is
        // refused whole, not trimmed or repaired.
        QTest::newRow("space") << u"orvella://auth?code=a%20b"_s << malformed << QString();
        // The plus is not turned into a space on the way. It is refused as a plus.
        QTest::newRow("plus") << u"orvella://auth?code=a+b"_s << malformed << QString();
        QTest::newRow("slash") << u"orvella://auth?code=a/b"_s << malformed << QString();
        QTest::newRow("markup") << u"orvella://auth?code=%3Cb%3E"_s << malformed << QString();
        QTest::newRow("non-ASCII") << u"orvella://auth?code=%C3%A9"_s << malformed << QString();
        // Each letter would be allowed, so it is the length alone that refuses this one.
        QTest::newRow("absurdly long")
            << u"orvella://auth?code="_s + QString(2000, u'a') << malformed << QString();
    }

    void callback()
    {
        QFETCH(QString, url);
        QFETCH(int, kind);
        QFETCH(QString, code);
        const SignInCallback read = readSignInCallback(QUrl(url));
        QCOMPARE(int(read.kind), kind);
        // Outside the code rows this expects an empty text, so refused input cannot be picked up
        // from the result by mistake.
        QCOMPARE(read.code, code);
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("pretty");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pretty name") << u"Kim’s Laptop"_s << u"kim-laptop"_s << u"Kim’s Laptop"_s;
        QTest::newRow("host name") << QString() << u"kim-laptop"_s << u"kim-laptop"_s;
        // A name made only of spaces counts as none, and the host name is used.
        QTest::newRow("blank pretty name") << u"  "_s << u"kim-laptop"_s << u"kim-laptop"_s;
        // With both missing there is still a name to send, so the start page's name is not left
        // empty.
        QTest::newRow("neither") << QString() << QString() << u"Linux"_s;
    }

    void deviceName()
    {
        QFETCH(QString, pretty);
        QFETCH(QString, host);
        QFETCH(QString, expected);
        QCOMPARE(deviceNameFrom(pretty, host), expected);
    }

    // ---- The flow on its own ----

    void theBrowserGetsTheStartPage()
    {
        Bench bench;
        bench.begin(u"apple"_s);
        // The device name comes from a task, so the page may open only after begin() has returned.
        QTRY_COMPARE(bench.opened.size(), 1);
        const QUrl page = bench.opened.first();
        QCOMPARE(page.path(), u"/v1/auth/app/start"_s);
        QCOMPARE(queryValue(page.query(QUrl::FullyEncoded), u"provider"_s), u"apple"_s);
        QCOMPARE(queryValue(page.query(QUrl::FullyEncoded), u"name"_s), awkwardName);
        // Opening the page ends nothing: the flow goes on waiting and has reported no result yet.
        QVERIFY(bench.flow.isPending());
        QVERIFY(bench.results.isEmpty());
    }

    void aCallbackCountsOnlyWhileASignInIsPending()
    {
        Bench bench;
        // From a web page or another program, before any sign-in: nothing happens.
        QVERIFY(bench.router.route(QUrl(u"orvella://auth?code=forged"_s)));
        // route() returned true all the same, so its answer tells that the address was accepted,
        // not that a sign-in made use of it.
        QVERIFY(bench.results.isEmpty());

        bench.begin();
        QTRY_COMPARE(bench.opened.size(), 1);
        // The first callback ends the pending sign-in while it is being routed. The second one
        // follows at once and finds nothing pending.
        bench.router.route(QUrl(u"orvella://auth?code=first"_s));
        bench.router.route(QUrl(u"orvella://auth?code=second"_s));
        QCOMPARE(bench.results.size(), 1);
        QCOMPARE(bench.results.first().kind, SignInCallback::Kind::Code);
        QCOMPARE(bench.results.first().code, u"first"_s);
        QVERIFY(!bench.flow.isPending());
    }

    void aMalformedCodeEndsTheSignIn()
    {
        Bench bench;
        bench.begin();
        // Routed straight after begin(), without waiting for the browser: the sign-in is pending
        // from begin() on, not from the moment the page opens.
        bench.router.route(QUrl(u"orvella://auth?code=%3Cscript%3E"_s));
        QCOMPARE(bench.results.size(), 1);
        QCOMPARE(bench.results.first().kind, SignInCallback::Kind::Malformed);
        QVERIFY(bench.results.first().code.isEmpty());
    }

    void cancelEndsItQuietlyAndOnce()
    {
        Bench bench;
        bench.begin();
        bench.flow.cancel();
        // The second cancel finds nothing pending and must not report a second ending. The late
        // callback below is ignored for the same reason.
        bench.flow.cancel();
        bench.router.route(QUrl(u"orvella://auth?code=late"_s));
        QCOMPARE(bench.results.size(), 1);
        QCOMPARE(bench.results.first().kind, SignInCallback::Kind::Ended);
    }

    void aForgottenSignInTimesOut()
    {
        Bench bench;
        // Set before begin(), so that the attempt starts with the short limit.
        bench.flow.setTimeout(std::chrono::milliseconds(40));
        bench.begin();
        QTRY_COMPARE(bench.results.size(), 1);
        QCOMPARE(bench.results.first().kind, SignInCallback::Kind::Ended);
        bench.router.route(QUrl(u"orvella://auth?code=late"_s));
        // Waits longer than the 40 ms limit, so that a second ending from either the timer or the
        // late callback would have shown by now.
        QTest::qWait(60);
        QCOMPARE(bench.results.size(), 1);
    }

    void noBrowserEndsItAtOnce()
    {
        Bench bench;
        bench.browserWorks = false;
        bench.begin();
        QTRY_COMPARE(bench.results.size(), 1);
        // Has a kind of its own, apart from Ended, because the page shows a message for this one
        // and stays silent for the other.
        QCOMPARE(bench.results.first().kind, SignInCallback::Kind::NoBrowser);
        QVERIFY(!bench.flow.isPending());
    }

    // Over plain http to another machine the page would hand its code back
    // where anyone on the way could read it.
    void startPageOpensOnlyWhereATokenMay_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://svc.example"_s << true;
        QTest::newRow("http, this machine") << u"http://127.0.0.1:8080"_s << true;
        QTest::newRow("http, localhost") << u"http://localhost:8080"_s << true;
        QTest::newRow("http, elsewhere") << u"http://svc.example"_s << false;
        // Plain http is accepted for this machine only. An address on the local network is still
        // another machine, and is refused like any public one.
        QTest::newRow("http, private address") << u"http://192.168.1.20:8080"_s << false;
        QTest::newRow("other scheme") << u"ftp://svc.example"_s << false;
    }

    void startPageOpensOnlyWhereATokenMay()
    {
        QFETCH(QString, base);
        QFETCH(bool, opened);
        // Set up by hand and not with a Bench, whose base address is fixed.
        CallbackRouter router;
        QList<QUrl> pages;
        QList<SignInCallback> results;
        AuthFlow flow(router, QUrl(base), [&pages](const QUrl &url, const std::function<void()> &) {
            pages.append(url);
            return true;
        });
        flow.setDeviceNameSource(named(awkwardName));
        flow.begin(u"google"_s, [&results](const SignInCallback &result) { results.append(result); });
        if (opened) {
            QTRY_COMPARE(pages.size(), 1);
            // For an accepted base the open page and the pending flow are all there is to see. No
            // callback is sent, so no result follows.
            QVERIFY(flow.isPending());
            return;
        }
        QTRY_COMPARE(results.size(), 1);
        // The refusal comes before the browser is asked, so no page is recorded and the flow is no
        // longer pending.
        QCOMPARE(results.first().kind, SignInCallback::Kind::Insecure);
        QVERIFY(pages.isEmpty());
        QVERIFY(!flow.isPending());
        // A callback arriving anyway is not taken for this sign-in.
        router.route(QUrl(u"orvella://auth?code=late"_s));
        QCOMPARE(results.size(), 1);
    }

    void aNewSignInSupersedesThePendingOne()
    {
        Bench bench;
        QList<SignInCallback> first;
        bench.flow.begin(u"apple"_s, [&first](const SignInCallback &result) { first.append(result); });
        // Taken while the first sign-in is pending. Starting the second must raise it by exactly
        // one, so ending the first adds no step of its own.
        const quint64 generation = bench.flow.generation();
        bench.begin(u"google"_s);
        QCOMPARE(bench.flow.generation(), generation + 1);
        // The superseded sign-in is told that it ended, so whoever started it is not left waiting.
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.first().kind, SignInCallback::Kind::Ended);
        // This callback belongs to the sign-in now pending. The first one's list must stay at the
        // single ending it already has.
        bench.router.route(QUrl(u"orvella://auth?code=k"_s));
        QCOMPARE(first.size(), 1);
        QCOMPARE(bench.results.size(), 1);
        QCOMPARE(bench.results.first().code, u"k"_s);
    }

    // ---- The signed-out screen against the stand-in ----

    void init() { QVERIFY(startSignedOut(fixture)); }
    void cleanup()
    {
        // The view was built from the fixture's context, so it goes before the fixture stops. It
        // may already be null, and then the reset does nothing.
        view.reset();
        fixture.stopWindow();
    }

    void theWholeSignInThroughTheBrowser()
    {
        makeView();
        // Turns null when the view is deleted, which shows below that the screen really went away.
        QPointer<TokenSetupView> screen = view.get();
        // The main window's part: a store with a token replaces this screen.
        connect(fixture.store.get(), &Store::hasTokenChanged, this, [this] {
            // The signal also tells of a token being lost, so the new state is checked. The reset
            // deletes the page from inside the store's signal, so the sign-in it started must be
            // able to go on without it.
            if (fixture.store->hasToken())
                view.reset();
        });

        view->googleButton()->click();
        // Busy at once with the press, before the browser has been given the page, so there is no
        // gap in which a second press could start another attempt.
        QVERIFY(view->isBusy());
        QVERIFY(!view->appleButton()->isEnabled());
        QVERIFY(!view->googleButton()->isEnabled());
        QVERIFY(view->busyLine()->isVisibleTo(view.get()));
        QTRY_COMPARE(fixture.links.launched.size(), 1);
        // A second press while the browser is out does nothing.
        view->appleButton()->click();
        // A disabled button ignores click() by itself, so signIn() is also called directly to show
        // that the page refuses a second attempt on its own.
        view->signIn(u"apple"_s);
        QCOMPARE(fixture.links.launched.size(), 1);

        const QUrl callback = browse(fixture, fixture.links.launched.first());
        // value(0) gives an empty request when none was recorded, so the comparisons below fail
        // where an index would crash.
        const RecordedRequest start = fixture.service->requestsTo(u"auth/app/start"_s).value(0);
        QCOMPARE(queryValue(start.query, u"provider"_s), u"google"_s);
        QCOMPARE(queryValue(start.query, u"name"_s), awkwardName);
        QCOMPARE(callback.scheme(), u"orvella"_s);

        QVERIFY(fixture.callbacks.route(callback));
        QTRY_VERIFY(fixture.store->hasToken());
        QTRY_VERIFY(!screen);

        const QList<RecordedRequest> pairs = fixture.service->requestsTo(u"api/auth/pair"_s);
        QCOMPARE(pairs.size(), 1);
        // The exchange is what brings the token, so this request must be sent without one.
        QVERIFY(!pairs.first().hasHeader("Authorization"));
        const QString issued = fixture.service->tokens().entries().constLast().token;
        // The result is an optional in an optional: the outer one tells whether the keychain could
        // be read, the inner one whether it held a token. value_or() folds both kinds of nothing
        // into nullopt.
        QCOMPARE(finish(fixture.keychain->readToken()).value.value_or(std::nullopt), std::optional(issued));
        // The list was loaded with the new token.
        QTRY_VERIFY(!fixture.service->requestsTo(u"api/store"_s).isEmpty());
        QCOMPARE(fixture.service->requestsTo(u"api/store"_s).first().bearer(), issued);
        QVERIFY(!fixture.store->lastError());
        QVERIFY(settleSignIn(fixture));
    }

    // With no browser to open the service's page, the page says so and its
    // buttons stay usable for another try.
    void noBrowserSaysSoOnThePage()
    {
        fixture.links.refuses = true;
        // The fixture is a member and outlives this test, so the setting is undone on each way
        // out, a failed check included.
        const auto restore = qScopeGuard([this] { fixture.links.refuses = false; });
        makeView();
        view->appleButton()->click();
        // The address is recorded even though opening it is refused, which shows that the page did
        // try.
        QVERIFY(!launched().isEmpty());
        const QString said =
            u"No web browser could be opened to sign in. Set a default browser and try again."_s;
        QTRY_COMPARE(view->failure(), std::optional(said));
        QVERIFY(!view->isBusy());
        QVERIFY(view->failureLine()->isVisibleTo(view.get()));
        QCOMPARE(view->failureLine()->text(), said);
        QVERIFY(view->appleButton()->isEnabled());
        QVERIFY(!fixture.store->hasToken());
    }

    void aRefusedExchangeSaysSo_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("500") << 500;
    }

    void aRefusedExchangeSaysSo()
    {
        QFETCH(int, status);
        makeView();
        // Scripted before the callback is routed, as that is what sets off the exchange. Both
        // statuses must lead to the same words on the page.
        fixture.service->script(u"POST"_s, u"api/auth/pair"_s,
                                StandInScript::respond(StandInReply::error(status, u"no"_s)));
        view->appleButton()->click();
        QVERIFY(fixture.callbacks.route(browse(fixture, launched())));
        QTRY_VERIFY(!view->isBusy());
        QCOMPARE(view->failure(), std::optional(u"Sign-in didn't complete. Try again."_s));
        QVERIFY(view->failureLine()->isVisibleTo(view.get()));
        QCOMPARE(view->failureLine()->text(), u"Sign-in didn't complete. Try again."_s);
        QVERIFY(!fixture.store->hasToken());
        // A failed exchange leaves nothing behind: no token in the store or the keychain, and no
        // request for the list.
        QCOMPARE(finish(fixture.keychain->readToken()).value.value_or(std::nullopt), std::nullopt);
        QVERIFY(fixture.service->requestsTo(u"api/store"_s).isEmpty());
        QVERIFY(view->appleButton()->isEnabled());
    }

    void aTokenTheStoreRefusesShowsTheStoresWords_data()
    {
        QTest::addColumn<bool>("badToken");
        QTest::newRow("not a token") << true;
        QTest::newRow("list refused") << false;
    }

    void aTokenTheStoreRefusesShowsTheStoresWords()
    {
        QFETCH(bool, badToken);
        makeView();
        // The sign-in is stopped at two points. In the first row the exchange succeeds but brings
        // "abc", which the store does not accept as a token. In the second the token is good, but
        // the service answers the request for the list with 401.
        if (badToken)
            fixture.service->script(
                u"POST"_s, u"api/auth/pair"_s,
                StandInScript::respond(StandInReply::json(QJsonObject {{u"token"_s, u"abc"_s}})));
        else
            fixture.service->script(u"POST"_s, u"api/store"_s,
                                    StandInScript::respond(StandInReply::error(401, u"invalid token"_s)));
        view->googleButton()->click();
        fixture.callbacks.route(browse(fixture, launched()));
        QTRY_VERIFY(!view->isBusy());

        const std::optional<QString> storeError = fixture.store->lastError();
        // Checked before the comparisons below, which dereference it.
        QVERIFY(storeError);
        // Only this row has its words spelled out. The other is compared with whatever the store
        // reports.
        if (badToken)
            QCOMPARE(
                *storeError,
                u"That doesn't look like a token. Copy the token, or the connection URL, from the Connections page."_s);
        // Both lines show the store's words.
        QCOMPARE(view->failure(), storeError);
        QCOMPARE(view->failureLine()->text(), *storeError);
        QVERIFY(view->storeErrorLine()->isVisibleTo(view.get()));
        QCOMPARE(view->storeErrorLine()->text(), *storeError);
        QVERIFY(!fixture.store->hasToken());
        // Neither token may stay in the keychain, or the next start would find one that was
        // already refused.
        QCOMPARE(finish(fixture.keychain->readToken()).value.value_or(std::nullopt), std::nullopt);
    }

    void aMalformedCallbackFailsWithoutAnExchange()
    {
        makeView();
        view->googleButton()->click();
        // Called only to wait until the page has been opened. Its address is not needed, as the
        // callback is made up here.
        launched();
        // Each %2F decodes to a slash, so the code reads "../../etc" and is malformed. The attempt
        // ends there, and the service is not asked.
        fixture.callbacks.route(QUrl(u"orvella://auth?code=..%2F..%2Fetc"_s));
        QTRY_VERIFY(!view->isBusy());
        QCOMPARE(view->failure(), std::optional(u"Sign-in didn't complete. Try again."_s));
        QVERIFY(fixture.service->requestsTo(u"api/auth/pair"_s).isEmpty());
    }

    void cancelAndTimeOutLeaveNoMessage_data()
    {
        // byEscape is looked at only to choose how to cancel, so the time-out row leaves both
        // columns false.
        QTest::addColumn<bool>("byCancel");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("cancel") << true << false;
        QTest::newRow("Escape") << true << true;
        QTest::newRow("time-out") << false << false;
    }

    void cancelAndTimeOutLeaveNoMessage()
    {
        QFETCH(bool, byCancel);
        QFETCH(bool, byEscape);
        makeView();
        // Shortened before the button is pressed, so that this attempt ends by itself soon after
        // it starts.
        if (!byCancel)
            view->authFlow().setTimeout(std::chrono::milliseconds(50));
        // An earlier failure goes as the new attempt starts.
        fixture.callbacks.route(QUrl(u"orvella://auth?code=unasked"_s));
        view->googleButton()->click();
        const QUrl page = launched();
        if (byEscape)
            QTest::keyClick(view->cancelButton(), Qt::Key_Escape);
        else if (byCancel)
            view->cancelButton()->click();
        QTRY_VERIFY(!view->isBusy());
        // Cancelling and timing out both end the sign-in without an error, so the page has to be
        // quiet and ready for another try.
        QCOMPARE(view->failure(), std::nullopt);
        QVERIFY(!view->failureLine()->isVisibleTo(view.get()));
        QVERIFY(!view->busyLine()->isVisibleTo(view.get()));
        QVERIFY(view->googleButton()->isEnabled());

        // The browser finishing after all changes nothing.
        fixture.callbacks.route(browse(fixture, page));
        // Gives an exchange started by mistake the time to reach the service before its requests
        // are checked.
        QTest::qWait(50);
        QVERIFY(fixture.service->requestsTo(u"api/auth/pair"_s).isEmpty());
        QVERIFY(!fixture.store->hasToken());
    }

    void aFailureIsClearedByTheNextAttempt()
    {
        makeView();
        view->googleButton()->click();
        // The %20 decodes to a space, which no code may hold. This is the shortest way to a
        // failure, as it needs neither the browser nor the service.
        fixture.callbacks.route(QUrl(u"orvella://auth?code=%20"_s));
        QTRY_VERIFY(view->failure().has_value());
        view->appleButton()->click();
        // Compared without waiting: the old message must go with the press itself, not when the
        // new attempt ends.
        QCOMPARE(view->failure(), std::nullopt);
        QVERIFY(!view->failureLine()->isVisibleTo(view.get()));
    }

    void closingMidExchangeLetsTheSignInFinish()
    {
        makeView();
        // Holding the answer back for 200 ms leaves the exchange open long enough to close the
        // page in the middle of it.
        fixture.service->script(u"POST"_s, u"api/auth/pair"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        view->googleButton()->click();
        fixture.callbacks.route(browse(fixture, launched()));
        // The request has arrived but its answer is still held back, so the reset below falls
        // between the two.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/auth/pair"_s).size(), 1);
        view.reset();
        // The store call runs to its end without the screen.
        QTRY_VERIFY(fixture.store->hasToken());
        // The token also has to reach the keychain, not just the running store, or the sign-in
        // would be lost at the next start.
        QVERIFY(finish(fixture.keychain->readToken()).value.value_or(std::nullopt).has_value());
        QVERIFY(settleSignIn(fixture));
    }

    // Signing out with a locked keyring: the signed-out screen says the
    // token was kept, and nothing signs this run back in.
    void aKeptTokenAfterSigningOutIsTold()
    {
        Store &store = fixture.makeStore();
        // The token is saved first and the store refreshed afterwards, so that the store is signed
        // in before the page is made.
        QVERIFY(*finish(fixture.keychain->store(fixture.service->token())).value);
        finish(store.refresh());
        QVERIFY(store.hasToken());
        // Made while the store still has its token, so the message below has to come from
        // following the store's change and cannot have been read at construction.
        makeView();
        QVERIFY(!view->storeErrorLine()->isVisibleTo(view.get()));
        // Stands for the locked keyring: entries stay in it when asked to go.
        fixture.secrets.setRefusesRemovals(true);

        finish(store.disconnectAccount());
        QVERIFY(!store.hasToken());
        QVERIFY(view->storeErrorLine()->isVisibleTo(view.get()));
        QCOMPARE(view->storeErrorLine()->text(),
                 u"Signed out, but the keyring kept the access token, so the next start may sign in again."_s);
        // The secret is still there, so the store gave up its token without the removal having
        // worked.
        QVERIFY(!fixture.secrets.entries().isEmpty());
        // What the screen's own calls are made with carries no token.
        const auto client = finish(fixture.clients->make());
        // The client is made after the sign-out, while the keyring still holds the token. It would
        // carry one if the kept token were picked up again.
        QVERIFY(!(*client.value)->hasToken());
    }

private:
    // The device name source is replaced before any button can be pressed, so the start page
    // carries the known name and not the machine's.
    void makeView()
    {
        view = std::make_unique<TokenSetupView>(fixture.context());
        view->authFlow().setDeviceNameSource(named(awkwardName));
        view->resize(720, 900);
        view->show();
    }

    // Waits for a page to be opened and returns the latest one. When none comes in time it returns
    // an empty URL, since a function with a result cannot use QVERIFY, and the caller's own checks
    // then fail.
    QUrl launched()
    {
        if (!QTest::qWaitFor([this] { return !fixture.links.launched.isEmpty(); }, patienceMs))
            return {};
        return fixture.links.launched.last();
    }

    // Declared before the view, so even without cleanup() the view would be destroyed first.
    WindowFixture fixture;
    // Null in the tests that never make a page, and again once a sign-in has replaced it.
    std::unique_ptr<TokenSetupView> view;
};

ORVELLA_TEST_MAIN(TestSignInFlow)
#include "tst_signinflow.moc"
