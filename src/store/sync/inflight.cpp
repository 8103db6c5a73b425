// Edits that went out without an answer coming back: the process was killed
// after the service applied one, or the connection dropped. An add carries
// nothing the service could match, so sending it again would make a second
// item; any edit moved the service's version, which a restart would take for
// a change made elsewhere. The list is read first and what they did is taken.

#include "model/wirecompat.h"
#include "store/sync/syncengine.h"


#include <algorithm>
#include <chrono>
#include <utility>

namespace orvella {

namespace {

// The service stamps a new item with its own clock, which may run a little
// behind this computer's, and may round its stamp down to the second.
constexpr std::chrono::minutes clockAllowance {2};


bool madeFrom(const Item &item, const PendingOp::Add &add)
{
    return item.title == add.title && nonEmpty(item.note) == nonEmpty(add.note) &&
        nonEmpty(item.source) == nonEmpty(add.source) && item.section == add.section &&
        item.due == LocalDay::date(add.dueDay) && item.priority == add.priority &&
        item.links == itemLinks(add.links) && item.channel == Channel::Self;
}

const Item *itemWithId(const Document &document, const QString &id)
{
    const auto found = std::find_if(document.items.cbegin(), document.items.cend(),
                                    [&](const Item &item) { return item.id() == id; });
    return found == document.items.cend() ? nullptr : &*found;
}

// The items the service keeps as deleted, as they would read restored. The
// service still applies an edit to one, and moves its version: an edit sent
// before its item's delete was loaded here is looked for among them.
QHash<QString, Item> deletedItems(const QByteArray &wire)
{
    QHash<QString, Item> deleted;
    const std::optional<WireDocument> read = WireCompat::decodeDocument(wire);
    if (!read)
        return deleted;
    for (WireItem item : read->items) {
        if (!item.deleted_at)
            continue;
        item.deleted_at.reset();
        if (std::optional<Item> restored = Item::fromWire(item))
            deleted.insert(restored->id(), std::move(*restored));
    }
    return deleted;
}

// Whether the service's copy shows what the edit asked for.
bool isApplied(const PendingOp &op, const Document &loaded, const QHash<QString, Item> &deleted)
{
    const Item *item = itemWithId(loaded, op.itemId());
    if (std::holds_alternative<PendingOp::Delete>(op.value))
        return !item; // a deleted item is not in the loaded list
    if (std::holds_alternative<PendingOp::Restore>(op.value))
        return item;
    if (!item) {
        const auto found = deleted.constFind(op.itemId());
        if (found == deleted.cend())
            return false;
        item = &*found;
    }
    if (const auto *done = std::get_if<PendingOp::SetDone>(&op.value))
        return item->isDone() == done->done;
    if (const auto *flagged = std::get_if<PendingOp::SetFlagged>(&op.value))
        return item->flagged == flagged->flagged;
    if (const auto *updated = std::get_if<PendingOp::Update>(&op.value))
        return item->title == updated->title && nonEmpty(item->note) == nonEmpty(updated->note) &&
            nonEmpty(item->source) == nonEmpty(updated->source) &&
            item->due == LocalDay::date(updated->dueDay) && item->priority == updated->priority &&
            item->links == itemLinks(updated->links);
    return false;
}

// The same item as far as anyone edits it: the stamps the service sets
// itself (made, completed) are left out.
bool sameAsEdited(const Item &a, const Item &b)
{
    return a.title == b.title && nonEmpty(a.note) == nonEmpty(b.note) && a.priority == b.priority &&
        a.links == b.links && a.section == b.section && a.channel == b.channel &&
        nonEmpty(a.source) == nonEmpty(b.source) && a.due == b.due && a.status == b.status &&
        a.flagged == b.flagged;
}

// `expected` with an edit the service applied: a restored item is back
// as the service kept it in `loaded`, since this device had no copy of it
// after its delete.
void applyApplied(const PendingOp &op, Document &expected, const Document &loaded, const QDateTime &now)
{
    if (std::holds_alternative<PendingOp::Restore>(op.value)) {
        if (!itemWithId(expected, op.itemId())) {
            if (const Item *restored = itemWithId(loaded, op.itemId()))
                expected.items.append(*restored);
        }
        return;
    }
    apply(op, expected, now);
}

bool sameItemsAsEdited(const Document &expected, const Document &loaded)
{
    if (expected.items.size() != loaded.items.size())
        return false;
    QHash<QString, const Item *> byId;
    for (const Item &item : expected.items)
        byId.insert(item.id(), &item);
    return std::all_of(loaded.items.cbegin(), loaded.items.cend(), [&](const Item &item) {
        const Item *mine = byId.value(item.id());
        return mine && sameAsEdited(*mine, item);
    });
}

} // namespace

bool SyncEngine::onlyOwnEditsMoved(const Document &loaded) const
{
    // Before any copy the user never saw a list that could differ.
    const std::optional<Document> &baseline = m_host.baseline();
    if (!baseline)
        return true;
    if (m_baselinePastQueue)
        return false;
    Document expected = *baseline;
    for (const PendingOp &op : m_appliedEdits)
        applyApplied(op, expected, loaded, m_clock.now());
    return sameItemsAsEdited(expected, loaded);
}

bool SyncEngine::lateCopyMovedOnlyByOwnEdits(const Document &lateCopy, const QList<PendingOp> &claimedAdds) const
{
    const std::optional<Document> &baseline = m_host.baseline();
    if (!baseline)
        return true;
    // The service's list as this run knows it: its copy and what it had
    // applied since.
    Document known = *baseline;
    for (const PendingOp &op : m_appliedEdits)
        applyApplied(op, known, known, m_clock.now());
    // The file's copy with what the user did since, oldest first: the adds
    // of that run this run's copy was found to hold, the edits sent without
    // an answer it shows done, then this run's edits the service applied.
    Document expected = lateCopy;
    for (const PendingOp &op : claimedAdds)
        apply(op, expected, m_clock.now());
    const QHash<QString, Item> noneDeleted;
    for (const SentEdit &sent : m_inFlight) {
        if (!std::holds_alternative<PendingOp::Add>(sent.op.value) && isApplied(sent.op, known, noneDeleted))
            applyApplied(sent.op, expected, known, m_clock.now());
    }
    for (const PendingOp &op : m_appliedBeforeLateRead)
        applyApplied(op, expected, known, m_clock.now());
    return sameItemsAsEdited(expected, known);
}

std::optional<QString> SyncEngine::itemMadeBy(const PendingOp::Add &add, const QDateTime &sentAt,
                                              const Document &loaded, const QSet<QString> &taken) const
{
    const QDateTime earliest = sentAt.addSecs(-std::chrono::seconds(clockAllowance).count());
    const auto found = std::find_if(loaded.items.cbegin(), loaded.items.cend(), [&](const Item &item) {
        return !taken.contains(item.id()) && item.createdAt() >= earliest && madeFrom(item, add);
    });
    if (found == loaded.items.cend())
        return std::nullopt;
    return found->id();
}

void SyncEngine::showOwed(Document &document) const
{
    for (const PendingOp &op : m_appliedEdits)
        apply(op, document, m_clock.now());
    for (const PendingOp &op : m_queue)
        apply(op, document, m_clock.now());
    // An edit on its way, or waiting behind another of its item, stays shown
    // until its own reload: one the copy already holds changes nothing when
    // applied again. An add is shown unless the copy holds the item it made.
    // Items this device's own adds made are no other add's: claimed first.
    QSet<QString> claimed = m_madeHere;
    for (const PendingOp &op : m_appliedEdits) {
        if (const auto *added = std::get_if<PendingOp::Add>(&op.value))
            claimed.insert(added->localID);
    }
    for (const PendingOp &op : m_sending) {
        if (const auto *added = std::get_if<PendingOp::Add>(&op.value)) {
            const auto mark = m_inFlight.constFind(op.sending);
            if (mark != m_inFlight.cend()) {
                if (const std::optional<QString> made = itemMadeBy(*added, mark->sentAt, document, claimed)) {
                    claimed.insert(*made);
                    continue;
                }
            }
        }
        apply(op, document, m_clock.now());
    }
}

QList<PendingOp> SyncEngine::claimItemsOfUnansweredAdds(const Document &loaded, const std::optional<Document> &before)
{
    QSet<QString> taken = m_madeHere;
    if (before) {
        for (const Item &item : before->items)
            taken.insert(item.id());
    }
    for (const PendingOp &op : m_appliedEdits) {
        if (const auto *added = std::get_if<PendingOp::Add>(&op.value))
            taken.insert(added->localID);
    }
    // Queued adds oldest first, so two equal adds take the items in the
    // order they were made; then those sent beside the queue. One whose
    // request is still out is answered by it.
    QList<quint64> adds;
    for (const PendingOp &op : std::as_const(m_queue)) {
        if (std::holds_alternative<PendingOp::Add>(op.value) && isInFlight(op) && !stillOut(op.sending) &&
            !adds.contains(op.sending))
            adds.append(op.sending);
    }
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it) {
        if (std::holds_alternative<PendingOp::Add>(it->op.value) && !stillOut(it.key()) && !adds.contains(it.key()))
            adds.append(it.key());
    }
    QList<PendingOp> queue = m_queue;
    QList<PendingOp> claimed;
    for (const quint64 sending : std::as_const(adds)) {
        const SentEdit sent = m_inFlight.value(sending);
        const PendingOp &op = sent.op;
        const auto &added = std::get<PendingOp::Add>(op.value);
        const std::optional<QString> serverID = itemMadeBy(added, sent.sentAt, loaded, taken);
        if (!serverID)
            continue;
        taken.insert(*serverID);
        m_inFlight.remove(sending);
        takeSent(queue, op);
        queue = remap(queue, added.localID, *serverID);
        followAddedItem(added.localID, *serverID);
        PendingOp made = op;
        std::get<PendingOp::Add>(made.value).localID = *serverID;
        claimed.append(made);
    }
    if (!claimed.isEmpty())
        setQueue(std::move(queue));
    return claimed;
}

bool SyncEngine::lastRunStillServed()
{
    // A request is given up after the time-out; one a killed run left
    // unanswered may be served until then. An add looked for too early
    // would be made twice; another edit would be sent again and then
    // overtaken by its own older request.
    if (m_lastRunWait.isActive())
        return true;
    const std::optional<QDateTime> latest = std::exchange(m_lastRunsLatestSend, std::nullopt);
    if (!latest)
        return false;
    const std::chrono::milliseconds timeout = m_client.requestTimeout();
    const qint64 left = std::min<qint64>(m_clock.now().msecsTo(*latest) + timeout.count(), timeout.count());
    if (left <= 0)
        return false;
    m_lastRunWait.start(std::chrono::milliseconds(left));
    Q_EMIT lastRunWaitChanged();
    return true;
}

QCoro::Task<> SyncEngine::settleInFlightEdits(StillWanted wanted)
{
    // A load taken now could miss what a killed run left with a slow
    // service: the callers ask lastRunStillServed() first.
    const LoadedCopy copy = co_await loadCopy();
    if (!wanted())
        co_return;
    settleInFlightEdits(copy);
}

void SyncEngine::settleInFlightEdits(const LoadedCopy &copy)
{
    const APIClient::LoadResult &loaded = copy.result;

    // Items the baseline holds existed before any of these adds went out.
    QSet<QString> taken;
    if (const std::optional<Document> &baseline = m_host.baseline()) {
        for (const Item &item : baseline->items)
            taken.insert(item.id());
    }

    // Queued edits oldest first, so two equal adds take the service's items
    // in the order they were made; then edits that were sent beside the queue.
    // Their marks are settled in that order, item by item: behind an edit of
    // its item that the service has not applied, or that was never sent, a
    // marked edit is not judged, since the copy shows the state before both,
    // which may well look like what the later one asked for. It stays queued
    // and goes after the one ahead.
    // Each mark is its own sending's: an equal edit queued behind it, made
    // later, is unsent, whatever became of the one that went.
    struct Mark
    {
        PendingOp op;
        QDateTime sentAt;
        bool behindUnsent = false;
        bool queued = false;
    };
    QList<Mark> marks;
    QSet<QString> unsent;
    QSet<quint64> queued;
    for (const PendingOp &op : std::as_const(m_queue)) {
        // Their answer is still to come, and tells what they did.
        if (stillOut(op.sending))
            continue;
        const auto mark = m_inFlight.constFind(op.sending);
        if (op.sending == 0 || mark == m_inFlight.cend()) {
            unsent.insert(op.itemId());
            continue;
        }
        queued.insert(op.sending);
        marks.append({op, mark->sentAt, unsent.contains(op.itemId()), true});
    }
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it) {
        if (!queued.contains(it.key()) && !stillOut(it.key()))
            marks.append({it->op, it->sentAt, false, false});
    }
    for (const Mark &mark : std::as_const(marks))
        unmark(mark.op);

    const QHash<QString, Item> deleted = deletedItems(loaded.wire);
    // Items with an edit the service turned out not to have applied.
    QSet<QString> owed;
    bool applied = false;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const Mark &mark = marks.at(i);
        const PendingOp &op = mark.op;
        if (mark.behindUnsent || owed.contains(op.itemId()))
            continue;
        if (const auto *added = std::get_if<PendingOp::Add>(&op.value)) {
            const std::optional<QString> serverID = itemMadeBy(*added, mark.sentAt, loaded.document, taken);
            if (!serverID) {
                owed.insert(op.itemId());
                continue; // it never arrived: the replay sends it
            }
            taken.insert(*serverID);
            keepApplied(op, *serverID);
            followAddedItem(added->localID, *serverID);
            QList<PendingOp> rest = m_queue;
            takeSent(rest, op);
            setQueue(remap(rest, added->localID, *serverID));
            // The shown item takes the id too: the copy may not become the
            // baseline, and an edit of the item made next must not name the local id.
            m_host.renameItem(added->localID, *serverID);
            // Later marks of the item name it as the service does now.
            for (qsizetype later = i + 1; later < marks.size(); ++later)
                marks[later].op = remap({marks.at(later).op}, added->localID, *serverID).constFirst();
            applied = true;
        } else if (isApplied(op, loaded.document, deleted)) {
            keepApplied(op);
            QList<PendingOp> rest = m_queue;
            takeSent(rest, op);
            setQueue(std::move(rest));
            applied = true;
        } else {
            owed.insert(op.itemId());
        }
    }
    // The copy just loaded holds what they did and moved past the version
    // they were sent against: it becomes the baseline the rest replays onto.
    // One overtaken by an edit answered meanwhile would roll that edit back;
    // the version that answer reported covers these edits too.
    // A copy that holds anything else, a change made elsewhere, is no
    // baseline to replay onto without asking: the version stays behind,
    // and the sync raises the conflict.
    if (applied && !copy.overtaken && onlyOwnEditsMoved(loaded.document))
        m_host.rebase(loaded);
    else
        m_host.persist();
}

QList<PendingOp> SyncEngine::withUnansweredEdits(QList<PendingOp> queue) const
{
    QSet<quint64> inQueue;
    for (const PendingOp &op : std::as_const(queue))
        inQueue.insert(op.sending);
    QList<std::pair<QDateTime, PendingOp>> beside;
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it) {
        // A restore goes only online, when the user asks: its mark is only
        // looked for, never sent again.
        if (!inQueue.contains(it.key()) && !std::holds_alternative<PendingOp::Restore>(it->op.value))
            beside.append({it->sentAt, it->op});
    }
    std::stable_sort(beside.begin(), beside.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[sentAt, op] : std::as_const(beside)) {
        const auto later = std::find_if(queue.cbegin(), queue.cend(), [&](const PendingOp &queued) {
            const auto mark = m_inFlight.constFind(queued.sending);
            return mark == m_inFlight.cend() || sentAt < mark->sentAt;
        });
        queue.insert(later - queue.cbegin(), op);
    }
    return queue;
}

bool SyncEngine::hasMarksToSettle() const
{
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it) {
        if (!stillOut(it.key()))
            return true;
    }
    return false;
}

} // namespace orvella
