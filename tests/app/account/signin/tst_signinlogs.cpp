// With every log category on, a sign-in, a sync and failures leave lines that
// say what failed and why, and no line anywhere holds the token, the
// browser's one-time code or a secret a reply carried. With nothing turned
// on, a failure still leaves its one warning.

#include "app/account/tokensetupview.h"
#include "signintesting.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QUrlQuery>

#include <algorithm>
#include <iterator>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Installs a Qt message handler that records what is logged, then drives sign-ins and syncs
// against a scripted service and searches the record. The handler appends to one shared list under
// a lock; the tests read copies of it. A test's init must empty the list and install the handler
// before the fixture starts, so start-up lines are recorded too, and cleanup lets requests settle
// before it takes the handler away. One test counts the lines of a failed sync under default
// filters; the other turns the program's categories on and looks for secrets.
struct LogLine
{
    QtMsgType type;
    QString category;
    QString text;
};

// Every message Qt handles while a capture is on, whatever its category.
QMutex capturedLock;
// Guarded by capturedLock, because Qt calls the handler on whichever thread logs.
QList<LogLine> captured;
QtMessageHandler previousHandler = nullptr;

// Records the message, then passes it on to the handler that was there before, so the test's usual
// output is kept.
void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        // The inner block ends the lock before the message is forwarded. QMutex is not recursive,
        // so a previous handler that logged something itself would otherwise deadlock here.
        const QMutexLocker locker(&capturedLock);
        captured.append({type, QString::fromUtf8(context.category ? context.category : ""), text});
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

// Returns a copy taken under the lock, so callers can walk it while other messages are still
// arriving.
QList<LogLine> linesSoFar()
{
    const QMutexLocker locker(&capturedLock);
    return captured;
}

// Both conditions must hold for the same line: the category matches exactly, the part anywhere in
// the text.
bool anyLine(const QString &category, const QString &part)
{
    const QList<LogLine> lines = linesSoFar();
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](const LogLine &line) { return line.category == category && line.text.contains(part); });
}

} // namespace

class TestSignInLogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        {
            // The list outlives a single test, so lines left by the previous one are dropped
            // first.
            const QMutexLocker locker(&capturedLock);
            captured.clear();
        }
        previousHandler = qInstallMessageHandler(capture);
        QVERIFY(startSignedOut(fixture));
    }

    void cleanup()
    {
        view.reset();
        QVERIFY(requestsSettled(fixture));
        fixture.stopWindow();
        // Filter rules and the message handler belong to the whole process, so both are put back
        // for the next test.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previousHandler);
        previousHandler = nullptr;
    }

    void aFailedSyncWarnsOnceByDefault()
    {
        fixture.makeStore();
        // A sync that succeeds comes first, so the failure counted below is that of the scripted
        // reply and not of the first contact.
        finish(fixture.store->sync());
        QVERIFY(!fixture.store->lastError());
        QVERIFY(requestsSettled(fixture));
        // Marks where the record stands once earlier requests are done; mid(before) later cuts
        // those lines off.
        const qsizetype before = linesSoFar().size();

        // The refusal quotes the service's token, so a warning that copied the reply's body would
        // fail the last check.
        const QByteArray echoed = (u"{\"error\":\"token "_s + fixture.service->token() + u"\"}"_s).toUtf8();
        fixture.service->script(u"GET"_s, u"api/store/version"_s,
                                StandInScript::respond(StandInReply::text(503, echoed)));
        finish(fixture.store->sync());
        QVERIFY(fixture.store->lastError());
        QVERIFY(requestsSettled(fixture));

        QList<LogLine> ours;
        const QList<LogLine> lines = linesSoFar().mid(before);
        // Qt's own categories may log here as well, so the count of one covers the program's
        // categories alone.
        std::copy_if(lines.cbegin(), lines.cend(), std::back_inserter(ours),
                     [](const LogLine &line) { return line.category.startsWith(u"orvella."_s); });
        QCOMPARE(ours.size(), 1);
        QCOMPARE(ours.first().type, QtWarningMsg);
        QCOMPARE(ours.first().category, u"orvella.sync"_s);
        QVERIFY2(ours.first().text.contains(u"503"_s), qPrintable(ours.first().text));
        QVERIFY2(!ours.first().text.contains(fixture.service->token()), qPrintable(ours.first().text));
    }

    void noSecretReachesTheLog()
    {
        QLoggingCategory::setFilterRules(u"orvella.*=true"_s);
        // Proves the rule took effect. Without debug lines the search for secrets would pass while
        // checking very little.
        QVERIFY(QLoggingCategory("orvella.sync").isDebugEnabled());
        const QString secret = u"pw-7f3c9e1a-secret"_s;

        fixture.service->list().seedItem({{u"title"_s, u"Pay the invoice"_s}});

        // A sign-in through the browser, its code exchanged for a token.
        view = signInScreen();
        view->googleButton()->click();
        const QUrl callback = browse(fixture, lastLaunched(fixture));
        const QString code = QUrlQuery(callback).queryItemValue(u"code"_s, QUrl::FullyDecoded);
        QVERIFY(!code.isEmpty());
        QVERIFY(fixture.callbacks.route(callback));
        QTRY_VERIFY(fixture.store->hasToken());
        QVERIFY(settleSignIn(fixture));
        // The exchange has just added the last entry, so this is the token the program now holds.
        const QString token = fixture.service->tokens().entries().constLast().token;
        QVERIFY(!token.isEmpty());
        view.reset();

        // A sync that carries an edit.
        QVERIFY(!fixture.store->document().items.isEmpty());
        finish(fixture.store->setFlagged(fixture.store->document().items.first(), true));
        finish(fixture.store->sync());
        QVERIFY(!fixture.store->lastError());

        // An edit and a sync the service refuses, its replies echoing everything secret.
        const QByteArray echoed = (u"{\"error\":\"token "_s + token + u" code "_s + code + u" "_s + secret +
                                   u" stand-in "_s + fixture.service->token() + u"\"}"_s)
                                      .toUtf8();
        // Sending the edit and asking for the version are both refused, so whichever request the
        // sync makes first meets a 503 full of secrets.
        fixture.service->script(u"POST"_s, u"api/store"_s, StandInScript::respond(StandInReply::text(503, echoed)));
        fixture.service->script(u"GET"_s, u"api/store/version"_s,
                                StandInScript::respond(StandInReply::text(503, echoed)));
        finish(fixture.store->setFlagged(fixture.store->document().items.first(), false));
        finish(fixture.store->sync());
        QTRY_VERIFY(anyLine(u"orvella.sync"_s, u"503"_s));

        // A sign-in whose exchange the service refuses with the code in its words.
        fixture.service->script(u"POST"_s, u"api/auth/pair"_s,
                                StandInScript::respond(StandInReply::text(400, echoed)));
        view = signInScreen();
        view->appleButton()->click();
        QVERIFY(fixture.callbacks.route(browse(fixture, lastLaunched(fixture))));
        QTRY_VERIFY(!view->isBusy());
        QVERIFY(view->failure());
        QTRY_VERIFY(anyLine(u"orvella.app"_s, u"400"_s));

        const QString secondCode =
            QUrlQuery(fixture.links.launched.last()).queryItemValue(u"code"_s, QUrl::FullyDecoded);
        QStringList forbidden {token, code, secret, fixture.service->token()};
        // Every string contains the empty string, so an empty code in the list would make the
        // first line checked fail.
        if (!secondCode.isEmpty())
            forbidden.append(secondCode);
        const QList<LogLine> lines = linesSoFar();
        for (const LogLine &line : lines) {
            for (const QString &word : std::as_const(forbidden))
                QVERIFY2(!line.text.contains(word), qPrintable(line.category + u": "_s + line.text));
        }
    }

private:
    std::unique_ptr<TokenSetupView> signInScreen()
    {
        auto screen = std::make_unique<TokenSetupView>(fixture.context());
        screen->show();
        return screen;
    }

    WindowFixture fixture;
    // Declared after the fixture, so it is destroyed before the fixture whose context it was built
    // on.
    std::unique_ptr<TokenSetupView> view;
};

ORVELLA_TEST_MAIN(TestSignInLogs)
#include "tst_signinlogs.moc"
