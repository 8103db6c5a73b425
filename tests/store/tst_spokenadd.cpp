// Spoken words turned into a task: Smart Add's draft within the time
// allowed, or the words themselves.

#include "api/apiclient.h"
#include "store/spokenadd.h"
#include "storefixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QTimer>

#include <stdexcept>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Section and priority differ from the Action and Medium that plain words get, so a test can tell
// which source the fields came from.
SmartDraft draftNamed(const QString &title)
{
    return SmartDraft {title,
                       u"details"_s,
                       u"Ana"_s,
                       QDate(2026, 12, 24),
                       Section::Waiting,
                       Priority::High,
                       {ItemLink {u"Spec"_s, QUrl(u"https://example.com/spec"_s)}}};
}

// Opens once, when its time is up or the request is cancelled.
class Gate : public QObject
{
    Q_OBJECT

public:
    // Gives the timer and the cancellation one common signal, so run() can wait for whichever
    // comes first with a single co_await.
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

// A request that answers after `delay` unless it is cancelled first; it
// notes what it was asked and how it ended.
struct FakeRequest
{
    // Refused is an ordinary return value and Throws an exception; enrich() has to turn both into
    // "no draft".
    enum class Answer { Drafted, Refused, Throws };

    explicit FakeRequest(std::chrono::milliseconds wait, Answer reply = Answer::Drafted)
        : delay(wait)
        , answer(reply)
    {
    }

    std::chrono::milliseconds delay;
    Answer answer;
    int calls = 0;
    QString received;
    // `ended` is set however the wait finishes, `cancelled` only when the cancellation was
    // requested.
    bool cancelled = false;
    bool ended = false;

    SpokenAdd::Call call()
    {
        // Holds a pointer to this object, so the FakeRequest has to stay alive until the call has
        // ended.
        return [this](QString text, const SpokenAdd::Cancellation &cancellation) {
            return run(std::move(text), cancellation);
        };
    }

    // The text is taken by value and so lives in the coroutine's frame. The cancellation is only a
    // reference and is read again after the wait, so the caller must keep it alive until the task
    // is done.
    QCoro::Task<SmartInsertOutcome> run(QString text, const SpokenAdd::Cancellation &cancellation)
    {
        ++calls;
        received = text;
        // Gate and timer are locals of the coroutine: they survive the co_await and go away with
        // the frame, along with their connections.
        Gate gate;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &gate, &Gate::open);
        QObject::connect(&cancellation, &SpokenAdd::Cancellation::requested, &gate, &Gate::open);
        timer.start(delay);
        co_await qCoro(&gate, &Gate::opened);
        ended = true;
        // Looked at before the answer, so a cancelled request never hands out a draft, even if its
        // time was up as well.
        if (cancellation.isRequested()) {
            cancelled = true;
            throw std::runtime_error("cancelled");
        }
        if (answer == Answer::Throws)
            throw std::runtime_error("unreachable");
        if (answer == Answer::Refused)
            co_return SmartRefused {SmartInsertRefusal::NoAllowance, 30, 30};
        co_return SmartDrafted {draftNamed(u"Drafted"_s), false, 1, 30};
    }
};

} // namespace

class TestSpokenAdd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offlineAsksNobody()
    {
        FakeRequest request {10ms};
        const auto result = finish(SpokenAdd::enrich(u"buy milk"_s, true, 300ms, request.call()));
        // Two layers: the outer optional says that the task finished, the inner one holds the
        // draft. std::in_place makes a filled outer around an empty inner, which means "finished,
        // without a draft"; a plain std::nullopt would mean that it never finished.
        QCOMPARE(result.value, std::optional<std::optional<SmartDraft>>(std::in_place));
        QCOMPARE(request.calls, 0);
    }

    // An answer is taken when it comes, not when the budget ends: the budget
    // here is longer than the test waits for anything.
    void answerWithinBudget()
    {
        FakeRequest request {100ms};
        const auto result = finish(SpokenAdd::enrich(u"buy milk"_s, false, 2 * patience, request.call()));
        QCOMPARE(result.value, std::optional(std::optional(draftNamed(u"Drafted"_s))));
        QCOMPARE(request.received, u"buy milk"_s);
        QVERIFY(!request.cancelled);
    }

    // A late answer is given up when the budget ends, and the request has
    // stopped by the time enrich returns.
    // Over the service: a draft in time is taken; one that comes after the
    // budget leaves the spoken words as the task.
    void overTheService_data()
    {
        QTest::addColumn<int>("answerAfter");
        QTest::addColumn<int>("budget");
        QTest::addColumn<QString>("title");
        QTest::newRow("in time") << 0 << 2 * patienceMs << u"Call Ana"_s;
        // The answer takes 800 ms against a budget of 150 ms, so the title is everything that was
        // spoken, line break included.
        QTest::newRow("late") << 800 << 150 << u"Call Ana\nurgent: the flights"_s;
    }

    void overTheService()
    {
        QFETCH(int, answerAfter);
        QFETCH(int, budget);
        QFETCH(QString, title);
        StoreFixture fixture;
        QVERIFY(fixture.start());
        if (answerAfter > 0)
            fixture.service->script(u"POST"_s, u"api/ai/smart-insert"_s,
                                    StandInScript::delayBy(std::chrono::milliseconds(answerAfter)));
        APIClient client(fixture.service->baseURL(), fixture.service->token(), fixture.session.get());
        // Captures the client by reference, so the client has to outlive the call. The
        // cancellation is left unnamed because smartInsert is given only the text.
        const SpokenAdd::Call call = [&client](QString text, const SpokenAdd::Cancellation &) {
            return client.smartInsert(std::move(text));
        };
        const QString spoken = u"Call Ana\nurgent: the flights"_s;
        const auto result = finish(SpokenAdd::enrich(spoken, false, std::chrono::milliseconds(budget), call));
        // Has to come before the dereference below: QVERIFY leaves the test when there is no
        // value.
        QVERIFY(result.value.has_value());
        const SpokenAdd::Fields fields = SpokenAdd::fields(spoken, *result.value);
        QCOMPARE(fields.title, title);
        // Shows the source a second time: High can only come from the draft, Medium is what bare
        // words get.
        QCOMPARE(fields.priority, answerAfter > 0 ? Priority::Medium : Priority::High);
        const QList<RecordedRequest> sent = fixture.service->requestsTo(u"api/ai/smart-insert"_s);
        // One request in either row: a late answer must not lead to a second try.
        QCOMPARE(sent.size(), 1);
        fixture.stop();
    }

    void lateAnswerGivesTheWords()
    {
        // An answer that would come long after the test stopped waiting.
        FakeRequest request {2 * patience};
        QElapsedTimer clock;
        clock.start();
        const auto result = finish(SpokenAdd::enrich(u"buy milk"_s, false, 300ms, request.call()));
        const qint64 elapsed = clock.elapsed();
        // The 10 ms below the budget leave room for a timer that fires slightly early.
        QVERIFY2(elapsed >= 290, qPrintable(QString::number(elapsed)));
        QCOMPARE(result.value, std::optional<std::optional<SmartDraft>>(std::in_place));
        // Read as soon as finish() is back: the request has to be cancelled and over by then, not
        // merely told to stop.
        QVERIFY(request.cancelled);
        QVERIFY(request.ended);
        QCOMPARE(SpokenAdd::fields(u"buy milk"_s, *result.value).title, u"buy milk"_s);
    }

    void earlyNoEndsTheWait_data()
    {
        QTest::addColumn<FakeRequest::Answer>("answer");
        QTest::newRow("refused") << FakeRequest::Answer::Refused;
        QTest::newRow("throws") << FakeRequest::Answer::Throws;
    }

    void earlyNoEndsTheWait()
    {
        QFETCH(FakeRequest::Answer, answer);
        FakeRequest request {100ms, answer};
        // Ended at all, it ended with the answer and not with the budget.
        const auto result = finish(SpokenAdd::enrich(u"buy milk"_s, false, 2 * patience, request.call()));
        QCOMPARE(result.value, std::optional<std::optional<SmartDraft>>(std::in_place));
        // The request came to its own end after 100 ms; a wait that lasted the whole budget would
        // have cancelled it.
        QVERIFY(!request.cancelled);
    }

    void sendsTheFirst1000Characters()
    {
        FakeRequest request {1ms};
        // One visible character made of three emoji and two joiners, 8 UTF-16 units in all. The
        // limit counts such characters: 1000 of them are 8000 units, while a cut at 1000 units
        // would keep only 125 families.
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
        finish(SpokenAdd::enrich(family.repeated(1500), false, 1s, request.call()));
        QCOMPARE(request.received, family.repeated(1000));
    }

    void fieldsFromTheWords_data()
    {
        QTest::addColumn<std::optional<SmartDraft>>("draft");
        QTest::newRow("no draft") << std::optional<SmartDraft>();
        // A title of nothing but blanks discards the whole draft: its details, person, date and
        // link must not reach the fields either.
        QTest::newRow("blank title") << std::optional(draftNamed(u" \t "_s));
    }

    void fieldsFromTheWords()
    {
        QFETCH(std::optional<SmartDraft>, draft);
        // The blanks at both ends stay in the title; the words are taken over as they are.
        const QString spoken = u"  call Ana about the flights  "_s;
        const SpokenAdd::Fields expected {
            spoken, std::nullopt, std::nullopt, Section::Action, std::nullopt, Priority::Medium, {}};
        QCOMPARE(SpokenAdd::fields(spoken, draft), expected);
    }

    void fieldsFromTheDraft()
    {
        // The leading space has to survive: a draft's title is tested for being blank but not
        // trimmed.
        const SmartDraft draft = draftNamed(u" Book flights"_s);
        const SpokenAdd::Fields fields = SpokenAdd::fields(u"something else"_s, draft);
        const SpokenAdd::Fields expected {u" Book flights"_s, draft.details,  draft.who,  draft.section,
                                          draft.due,          draft.priority, draft.links};
        QCOMPARE(fields, expected);
    }
};

ORVELLA_TEST_MAIN(TestSpokenAdd)
#include "tst_spokenadd.moc"
