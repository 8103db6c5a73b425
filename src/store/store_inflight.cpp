// Queued adds that went out without an answer coming back: the process was
// killed after the service applied one, or the connection dropped. The add
// carries nothing the service could match, so sending it again would make a
// second item; the list is read first and the item it made is taken instead.

#include "store/store.h"

#include <algorithm>
#include <chrono>

namespace orvella {

namespace {

// The service stamps a new item with its own clock, which may run a little
// behind this computer's, and may round its stamp down to the second.
constexpr std::chrono::minutes clockAllowance {2};

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

bool madeFrom(const Item &item, const PendingOp::Add &add)
{
    return item.title == add.title && nonEmpty(item.note) == nonEmpty(add.note) &&
        nonEmpty(item.source) == nonEmpty(add.source) && item.section == add.section &&
        item.due == LocalDay::date(add.dueDay) && item.priority == add.priority &&
        item.links == itemLinks(add.links) && item.channel == Channel::Self;
}

} // namespace

std::optional<QString> Store::itemMadeBy(const PendingOp::Add &add, const QDateTime &sentAt,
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

QCoro::Task<> Store::settleInFlightAdds()
{
    const Session session(this);
    const APIClient::LoadResult loaded = co_await client().loadForSync();
    if (!session.current())
        co_return;

    // Items the baseline holds existed before any of these adds went out.
    QSet<QString> taken;
    if (rebuiltFromBaseline() && m_decodedBaseline) {
        for (const Item &item : m_decodedBaseline->document.items)
            taken.insert(item.id());
    }

    bool adopted = false;
    // Oldest first, so two equal adds take the service's items in the order they were made.
    const QList<PendingOp> queued = m_queue;
    for (const PendingOp &op : queued) {
        const auto *added = std::get_if<PendingOp::Add>(&op.value);
        if (!added)
            continue;
        const auto sent = m_inFlight.constFind(added->localID);
        if (sent == m_inFlight.cend())
            continue;
        const std::optional<QString> serverID = itemMadeBy(*added, sent.value(), loaded.document, taken);
        m_inFlight.remove(added->localID);
        if (!serverID)
            continue; // it never arrived: the replay sends it
        taken.insert(*serverID);
        QList<PendingOp> rest = m_queue;
        rest.removeOne(op);
        setQueue(remap(rest, added->localID, *serverID));
        adopted = true;
    }
    // The copy just loaded holds the adopted items and moved past the version
    // they were sent against: it becomes the baseline the rest replays onto.
    if (adopted)
        rebase(loaded);
    else
        persist();
}

void Store::rebase(const APIClient::LoadResult &result)
{
    m_syncedWire = result.wire;
    m_decodedBaseline = DecodedBaseline {result.wire, result.document};
    m_syncedVersion = result.version;
    m_replayedVersion.reset();
    assign(m_lastSyncedAt, m_clock.now(), &Store::lastSyncedAtChanged);
    if (auto rebuilt = rebuiltFromBaseline())
        assign(m_document, std::move(*rebuilt), &Store::documentChanged);
    persist();
}

} // namespace orvella
