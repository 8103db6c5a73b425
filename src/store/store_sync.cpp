// Bringing queued edits and the service's copy back together: the reconnect
// sync, the replay of the queue with its strike counts, and the two answers
// to a conflict.

#include "model/saturating.h"
#include "store/failure.h"
#include "store/store.h"
#include "store/storelog.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Server failures of one queued edit before it is set aside.
constexpr qint64 strikeLimit = 5;

// Failures that may pass: the edit stays at the head and counts a strike.
// A time-out or a "too many requests" says nothing against the edit itself.
bool isTransient(const Failure &failure)
{
    return failure.status && (*failure.status >= 500 || *failure.status == 408 || *failure.status == 429);
}

bool isRefused(const Failure &failure)
{
    return failure.status && *failure.status >= 400 && *failure.status <= 499;
}

// Gives up a queued edit's place in its item's line when its replay ends,
// however it ends.
class LeavesLine
{
public:
    LeavesLine(EditLine &line, EditLine::Ticket ticket)
        : m_line(&line)
        , m_ticket(ticket)
    {
    }
    ~LeavesLine()
    {
        if (m_line)
            m_line->leave(m_ticket);
    }
    LeavesLine(const LeavesLine &) = delete;
    LeavesLine &operator=(const LeavesLine &) = delete;

private:
    QPointer<EditLine> m_line;
    EditLine::Ticket m_ticket;
};

std::optional<QString> titleIn(const Document &document, const QString &id)
{
    const auto found = std::find_if(document.items.cbegin(), document.items.cend(),
                                    [&](const Item &item) { return item.id() == id; });
    if (found == document.items.cend())
        return std::nullopt;
    return found->title;
}

} // namespace

QCoro::Task<> Store::sync()
{
    if (!co_await tokenReady())
        co_return;
    SingleFlight::Work work = weakly(&Store::runSync);
    co_await exclusive(std::move(work));
}

QCoro::Task<> Store::runSync()
{
    const Session session(this);
    const quint64 answers = m_conflictAnswers;
    std::optional<Failure> failure;
    try {
        // An edit that may have reached the service moved its version: what
        // it did is found first, so the user's own edit raises no conflict.
        if (hasMarksToSettle()) {
            co_await settleInFlightEdits();
            if (!session.current())
                co_return;
        }
        // Edits made before any copy was loaded go onto the first one: the
        // user never saw a list they could conflict with.
        if (!m_baseline) {
            const LoadedCopy first = co_await loadCopy();
            if (!session.current())
                co_return;
            rebase(first.result);
        }
        const qint64 version = co_await client().version();
        if (!session.current())
            co_return;
        const bool sameVersion = version == expectedVersion();
        const bool wasOffline = m_isOffline;
        // Edits replayed onto an older baseline leave it behind the service's copy.
        if (sameVersion && m_queue.isEmpty() && !m_appliedVersion) {
            if (wasOffline)
                announce(u"Back online"_s);
            setOffline(false);
            markConfirmedNow();
            co_await refreshProposal();
        } else if (sameVersion) {
            co_await replayQueue();
            if (!session.current())
                co_return;
            co_await reload();
            if (!session.current())
                co_return;
            reportSetAside();
            if (wasOffline)
                announce(u"Synced"_s);
            co_await refreshProposal();
        } else if (m_queue.isEmpty()) {
            co_await reload();
            if (!session.current())
                co_return;
            if (wasOffline)
                announce(u"Synced"_s);
            co_await refreshProposal();
        } else {
            // Both sides changed: the user chooses. An equal conflict is
            // assigned silently, so the dialog is not brought forward again.
            // A user who answered while this sync ran has chosen already.
            setOffline(false);
            if (m_conflictAnswers == answers)
                assign(m_pendingConflict, SyncConflict {qint64(m_queue.size())},
                       &Store::pendingConflictChanged);
        }
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "sync failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (session.current())
        noteFailure(*failure);
}

QCoro::Task<> Store::replayQueue()
{
    const Session session(this);
    // The queue is read afresh each turn: edits queued meanwhile go too.
    while (!m_queue.isEmpty()) {
        const PendingOp op = m_queue.first();
        // An edit of the item sent before the connection went may still be
        // out: this one waits for its answer, or the service could take the
        // two in either order and keep the older.
        const EditLine::Ticket ticket = m_editLine.join(op.itemId());
        const LeavesLine leaving(m_editLine, ticket);
        if (!co_await m_editLine.waitTurn(ticket) || !session.current())
            co_return;
        // That edit, lost on its way, goes back ahead of this one.
        if (m_queue.isEmpty() || !(m_queue.first() == op))
            continue;
        const auto *added = std::get_if<PendingOp::Add>(&op.value);
        if (m_inFlight.contains(op)) {
            // Sent before without an answer: it is sent again only when the
            // service turns out not to have applied it.
            co_await settleInFlightEdits();
            if (!session.current())
                co_return;
            continue;
        }
        try {
            // Marked on disk before it goes, so that after a crash before the
            // answer is recorded, a restart looks for what it did first.
            markInFlight(op);
            if (added) {
                const APIClient::AddedItem made = co_await send(*added);
                if (!session.current())
                    co_return;
                m_inFlight.remove(op);
                noteAppliedVersion(made.version);
                keepApplied(op, made.id);
                drop(op);
                setQueue(remap(m_queue, added->localID, made.id));
                // The shown item takes the id too: should the reload after the
                // replay fail, a later edit of it must not name the local id.
                renameItem(added->localID, made.id);
            } else {
                const std::optional<qint64> version = co_await execute(op);
                if (!session.current())
                    co_return;
                m_inFlight.remove(op);
                noteAppliedVersion(version);
                keepApplied(op);
                drop(op);
            }
            // The shorter queue is saved with the version its last edit left.
            persist();
        } catch (const std::exception &error) {
            qCWarning(lcSync).noquote() << "replaying a queued edit failed:" << loggedReason(error);
            if (!session.current())
                co_return;
            const Failure failure = Failure::of(error);
            // An answer came back: the service says what became of the edit.
            // Only one lost on the way keeps its mark.
            if (failure.status)
                m_inFlight.remove(op);
            if (failure.isRefusal(402)) {
                setLimitMessage(limitText(failure.body));
                drop(op);
                persist();
            } else if (isTransient(failure)) {
                // A snapshot written elsewhere may hold any count: never wrap.
                qint64 &count = m_strikes[op];
                count = saturatingAdd(count, 1);
                const qint64 strikes = count;
                if (strikes < strikeLimit) {
                    persist();
                    throw;
                }
                m_setAsideNotice = setAsideMessage(op);
                announce(*m_setAsideNotice);
                m_inFlight.remove(op);
                drop(op);
                persist();
            } else if (isRefused(failure)) {
                drop(op);
                persist();
            } else {
                throw;
            }
        }
    }
}

QCoro::Task<std::optional<qint64>> Store::execute(PendingOp op)
{
    if (const auto *done = std::get_if<PendingOp::SetDone>(&op.value))
        co_return co_await client().setDone(done->id, done->done);
    if (const auto *flagged = std::get_if<PendingOp::SetFlagged>(&op.value))
        co_return co_await client().setFlagged(flagged->id, flagged->flagged);
    if (const auto *deleted = std::get_if<PendingOp::Delete>(&op.value))
        co_return co_await client().deleteItem(deleted->id);
    if (const auto *updated = std::get_if<PendingOp::Update>(&op.value))
        co_return co_await client().update(updated->id, updated->title, updated->note, updated->source,
                                           LocalDay::date(updated->dueDay), updated->priority,
                                           itemLinks(updated->links));
    // An add is sent by its callers, who need the id it returns.
    co_return std::nullopt;
}

QCoro::Task<APIClient::AddedItem> Store::send(const PendingOp::Add &op)
{
    return client().addItem(op.title, op.note, op.section, LocalDay::date(op.dueDay), op.source, op.priority,
                            itemLinks(op.links));
}

void Store::markInFlight(const PendingOp &op)
{
    m_inFlight.insert(op, m_clock.now());
    persist();
}

void Store::noteAppliedVersion(const std::optional<qint64> &version)
{
    // A reply without a version leaves the last one known: the next sync then
    // asks the user, as it did before.
    if (version) {
        m_appliedVersion = *version;
        noteReportedVersion(*version);
    }
}

void Store::keepApplied(PendingOp op, const QString &serverID)
{
    if (auto *added = std::get_if<PendingOp::Add>(&op.value))
        added->localID = serverID;
    m_appliedEdits.append(std::move(op));
}

void Store::drop(const PendingOp &op)
{
    // The queue may have been emptied or changed while the request was out.
    if (m_queue.isEmpty() || !(m_queue.first() == op))
        return;
    QList<PendingOp> rest = m_queue;
    rest.removeFirst();
    setQueue(std::move(rest));
}

QString Store::setAsideMessage(const PendingOp &op) const
{
    std::optional<QString> title;
    if (const auto *added = std::get_if<PendingOp::Add>(&op.value)) {
        title = added->title;
    } else if (const auto *updated = std::get_if<PendingOp::Update>(&op.value)) {
        title = updated->title;
    } else {
        title = titleIn(m_document, op.itemId());
        if (!title && m_baseline)
            title = titleIn(*m_baseline, op.itemId());
    }
    const QString tries = QString::number(strikeLimit) + u" tries"_s;
    if (title)
        return u"Couldn't save “"_s + *title + u"” after "_s + tries + u" — it's been set aside."_s;
    return u"One change couldn't be saved after "_s + tries + u" — it's been set aside."_s;
}

void Store::reportSetAside()
{
    if (!m_setAsideNotice)
        return;
    setLastError(*m_setAsideNotice);
    m_setAsideNotice.reset();
}

QCoro::Task<> Store::resolveConflictKeepingMine()
{
    ++m_conflictAnswers;
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    SingleFlight::Work work = weakly(&Store::keepMine);
    co_await exclusive(std::move(work));
}

QCoro::Task<> Store::resolveConflictKeepingOnline()
{
    ++m_conflictAnswers;
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    SingleFlight::Work work = weakly(&Store::keepOnline);
    co_await exclusive(std::move(work));
}

QCoro::Task<> Store::keepMine()
{
    const Session session(this);
    // Whatever was raised while this answer waited its turn is answered here.
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    std::optional<Failure> failure;
    try {
        co_await replayQueue();
        if (!session.current())
            co_return;
        co_await reload();
        if (!session.current())
            co_return;
        reportSetAside();
        announce(u"Synced — your changes kept"_s);
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "keeping this copy failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (session.current())
        noteFailure(*failure);
}

QCoro::Task<> Store::keepOnline()
{
    const Session session(this);
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    // The discarded edits lose their marks too: a restart would otherwise
    // take one for an edit still owed to the service and send it again.
    m_inFlight.removeIf([this](const auto &mark) { return !m_sending.contains(mark.key()); });
    setQueue({});
    persist();
    // The discarded edits leave the screen now, not only once a load succeeds.
    if (auto rebuilt = rebuiltFromBaseline())
        assign(m_document, std::move(*rebuilt), &Store::documentChanged);
    std::optional<Failure> failure;
    try {
        co_await reload();
        if (!session.current())
            co_return;
        announce(u"Synced — online version kept"_s);
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "keeping the service's copy failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (session.current())
        noteFailure(*failure);
}

} // namespace orvella
