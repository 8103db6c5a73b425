/*
 * Races a drafting request against a timer, and turns a draft or its absence into item fields.
 * enrich starts both sides over one shared Race, whose first decision stands, then cancels a
 * request that lost and waits for it to end. fields separately picks between the draft and the
 * spoken words.
 */
#include "store/spokenadd.h"

#include "model/graphemes.h"
#include "model/whitespace.h"
#include "store/storelog.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <variant>

namespace orvella::SpokenAdd {

namespace {

// Which of the request and the timer came first, and with what.
class Race : public QObject
{
    Q_OBJECT

public:
    // Empty while undecided; holding an empty inner optional, it means decided without a draft.
    std::optional<std::optional<SmartDraft>> result;
    bool requestEnded = false;

    void decide(std::optional<SmartDraft> draft)
    {
        // A draft that arrives after the timeout is dropped here.
        if (result)
            return;
        result = std::move(draft);
        Q_EMIT decided();
    }

Q_SIGNALS:
    void decided();
};

// The request side of the race: never throws; a refusal or an error is no draft.
QCoro::Task<> ask(QString text, Call call, std::shared_ptr<Cancellation> cancellation,
                  std::shared_ptr<Race> race)
{
    std::optional<SmartDraft> draft;
    try {
        const SmartInsertOutcome outcome = co_await call(std::move(text), *cancellation);
        if (const auto *drafted = std::get_if<SmartDrafted>(&outcome))
            draft = drafted->draft;
    } catch (...) {
        qCWarning(lcStore).noquote() << "reading a spoken item failed:" << loggedReason();
    }
    // Set before deciding: decide() may resume enrich at once, which would otherwise cancel a
    // request that has already ended.
    race->requestEnded = true;
    race->decide(std::move(draft));
}

} // namespace

void Cancellation::request()
{
    if (m_requested)
        return;
    m_requested = true;
    Q_EMIT requested();
}

Fields fields(const QString &spoken, const std::optional<SmartDraft> &draft)
{
    if (draft && !Whitespace::trimmedHorizontally(draft->title).isEmpty())
        return Fields {draft->title, draft->details,  draft->who,  draft->section,
                       draft->due,   draft->priority, draft->links};
    return Fields {spoken, std::nullopt, std::nullopt, Section::Action, std::nullopt, Priority::Medium, {}};
}

QCoro::Task<std::optional<SmartDraft>> enrich(QString spoken, bool isOffline,
                                              std::chrono::milliseconds budget, Call call)
{
    if (isOffline)
        co_return std::nullopt;
    const QString text = Graphemes::leading(spoken, SmartInsert::maxInputChars);

    auto race = std::make_shared<Race>();
    auto cancellation = std::make_shared<Cancellation>();
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, race.get(),
                     [race = race.get()] { race->decide(std::nullopt); });
    timer.start(budget);

    QCoro::Task<> request = ask(text, std::move(call), cancellation, race);
    // A request that ended without suspending has already emitted decided; waiting for it now
    // would never end, as later decisions emit nothing.
    if (!race->result)
        co_await qCoro(race.get(), &Race::decided);
    timer.stop();
    // The request lost: it is told to stop, and it has stopped before we return.
    if (!race->requestEnded)
        cancellation->request();
    // With a budget of 3000 ms, a call that ignores cancellation and ends at 5000 ms delays the
    // return until then, still without a draft.
    co_await std::move(request);
    co_return *race->result;
}

} // namespace orvella::SpokenAdd

#include "spokenadd.moc"
