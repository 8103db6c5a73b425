#include "store/store.h"

#include "api/keychain.h"
#include "api/transporterror.h"
#include "model/wirecompat.h"
#include "model/wirejson.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

struct UsableSnapshot
{
    OfflineSnapshot snapshot;
    WireBaseline baseline;
};

// The snapshot and its baseline, when both read: a baseline that does not
// read even leniently makes the whole snapshot useless, as its queue names
// items of a list we cannot show. The baseline read here is the one the list
// is rebuilt from: it is megabytes of text.
const QString storeWasALink =
    u"The saved copy of the list was a link to another place, so it was set aside and a new copy started."_s;

std::optional<UsableSnapshot> usableSnapshot(std::optional<OfflineSnapshot> snapshot)
{
    if (!snapshot)
        return std::nullopt;
    std::optional<WireBaseline> baseline = WireCompat::decodeBaseline(snapshot->wireDocument);
    if (!baseline)
        return std::nullopt;
    return UsableSnapshot {std::move(*snapshot), std::move(*baseline)};
}

} // namespace

Store::Store(std::unique_ptr<APIClient> client, Keychain &keychain, OfflineDisk disk, const Clock &clock,
             Timings timings, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_keychain(keychain)
    , m_disk(std::move(disk))
    , m_clock(clock)
    , m_timings(timings)
    , m_hasToken(m_client->hasToken())
{
    m_flashTimer.setSingleShot(true);
    m_flashTimer.setTimerType(Qt::PreciseTimer);
    // The timer belongs to the store, so it can never outlive it; restarting it
    // for a newer announcement keeps the older one from clearing the newer text.
    connect(&m_flashTimer, &QTimer::timeout, this,
            [this] { assign(m_flash, std::nullopt, &Store::flashChanged); });
    restoreSnapshot();
}

Store::Store(std::unique_ptr<APIClient> client, Keychain &keychain, OfflineDisk disk, const Clock &clock,
             QObject *parent)
    : Store(std::move(client), keychain, std::move(disk), clock, Timings {}, parent)
{
}

Store::~Store()
{
    // Whatever waits for the keyring's answer ends now, without a token.
    m_hasToken = false;
    settleToken();
}

void Store::restoreSnapshot()
{
    // A write cut short by a crash leaves its temporary file behind.
    m_disk.removeStaleTemporaries();
    OfflineDisk::Read found = m_disk.read();
    if (!found.snapshot && !found.unreadable)
        return;
    const std::optional<UsableSnapshot> read = usableSnapshot(std::move(found.snapshot));
    if (!read) {
        // The store starts empty, but edits kept under another format or
        // before some damage are not destroyed by its first write.
        m_disk.setAside();
        if (found.linked)
            setLastError(storeWasALink);
        return;
    }
    const OfflineSnapshot &snapshot = read->snapshot;
    // A snapshot of an older version is converted now, and read once only;
    // one read from the database is there already and costs no write.
    const bool saved = m_disk.save(snapshot);
    if (snapshot.syncedVersion == noCopyYet) {
        m_inFlight = snapshot.inFlight.value_or(QHash<PendingOp, QDateTime> {});
        setQueue(withUnansweredEdits(snapshot.queue));
        for (const PendingOp &op : m_queue)
            apply(op, m_document, m_clock.now());
        return;
    }
    m_baseline = Document::fromWire(read->baseline);
    if (!saved)
        m_unsavedWire = snapshot.wireDocument;
    m_syncedVersion = snapshot.syncedVersion;
    m_lastSyncedAt = snapshot.syncedAt;
    m_strikes = snapshot.strikes.value_or(QHash<PendingOp, qint64> {});
    m_inFlight = snapshot.inFlight.value_or(QHash<PendingOp, QDateTime> {});
    setQueue(withUnansweredEdits(snapshot.queue));
    m_appliedVersion = snapshot.appliedVersion;
    m_appliedEdits = snapshot.applied.value_or(QList<PendingOp> {});
    if (auto rebuilt = rebuiltFromBaseline())
        m_document = std::move(*rebuilt);
}

std::optional<Document> Store::rebuiltFromBaseline() const
{
    if (!m_baseline)
        return std::nullopt;
    Document document = *m_baseline;
    for (const PendingOp &op : m_appliedEdits)
        apply(op, document, m_clock.now());
    for (const PendingOp &op : m_queue)
        apply(op, document, m_clock.now());
    showUnanswered(document);
    return document;
}

void Store::showUnanswered(Document &document) const
{
    // An edit on its way, or waiting behind another of its item, stays shown
    // until its own reload: one the copy already holds changes nothing when
    // applied again. An add is left out, as a copy that holds it already
    // would show the new item twice.
    for (const PendingOp &op : m_sending) {
        if (!std::holds_alternative<PendingOp::Add>(op.value))
            apply(op, document, m_clock.now());
    }
}

void Store::takeBaseline(const APIClient::LoadResult &result)
{
    // A loaded result's document is its wire document converted.
    m_baseline = result.document;
    m_unsavedWire = result.wire;
}

void Store::adopt(const APIClient::LoadResult &result)
{
    takeBaseline(result);
    m_syncedVersion = result.version;
    noteReportedVersion(result.version);
    m_appliedVersion.reset();
    m_appliedEdits.clear();
    // Edits queued meanwhile, or still on their way, are not in the copy:
    // they stay shown.
    assign(m_document, *rebuiltFromBaseline(), &Store::documentChanged);
    // The fresh copy holds whatever an edit no longer queued did, unless
    // the edit is still on its way.
    m_inFlight.removeIf([this](const auto &mark) {
        return !m_queue.contains(mark.key()) && !m_sending.contains(mark.key());
    });
    assign(m_lastSyncedAt, m_clock.now(), &Store::lastSyncedAtChanged);
    assign(m_lastRefresh, m_clock.now(), &Store::lastRefreshChanged);
    assign(m_lastError, std::nullopt, &Store::lastErrorChanged);
    assign(m_isOffline, false, &Store::isOfflineChanged);
    persist();
}

void Store::persist()
{
    if (!m_baseline) {
        // Edits made before the first copy came are kept all the same, over
        // an empty list that stands for no copy at all; so are the marks of
        // those sent meanwhile, which the list shows until their answer.
        if (m_queue.isEmpty() && m_inFlight.isEmpty())
            return;
        OfflineSnapshot snapshot;
        snapshot.wireDocument = encodeRecordBytes(WireDocument {});
        snapshot.syncedVersion = noCopyYet;
        snapshot.syncedAt = m_clock.now();
        snapshot.queue = m_queue;
        if (!m_inFlight.isEmpty())
            snapshot.inFlight = m_inFlight;
        m_disk.save(snapshot);
        return;
    }
    m_strikes.removeIf([this](const auto &entry) { return !m_queue.contains(entry.key()); });
    OfflineSnapshot snapshot;
    if (m_unsavedWire)
        snapshot.wireDocument = *m_unsavedWire;
    snapshot.syncedVersion = m_syncedVersion;
    snapshot.syncedAt = m_lastSyncedAt.value_or(m_clock.now());
    snapshot.queue = m_queue;
    if (!m_strikes.isEmpty())
        snapshot.strikes = m_strikes;
    if (!m_inFlight.isEmpty())
        snapshot.inFlight = m_inFlight;
    snapshot.appliedVersion = m_appliedVersion;
    if (!m_appliedEdits.isEmpty())
        snapshot.applied = m_appliedEdits;
    if (m_disk.save(snapshot, m_unsavedWire ? OfflineDisk::Baseline::Given : OfflineDisk::Baseline::InFile))
        m_unsavedWire.reset();
}

void Store::setQueue(QList<PendingOp> queue)
{
    m_queue = std::move(queue);
    assign(m_queuedEdits, qint64(m_queue.size()), &Store::queuedEditsChanged);
}

QCoro::Task<> Store::exclusive(SingleFlight::Work work)
{
    co_await m_runner.run(std::move(work));
}

void Store::announce(const QString &text)
{
    assign(m_flash, text, &Store::flashChanged);
    m_flashTimer.start(m_timings.announcement);
}

QString Store::limitText(const QString &body)
{
    try {
        const QJsonValue json = wirejson::parse(body.toUtf8());
        if (json.isObject())
            return wirejson::required<QString>(json.toObject(), "message");
    } catch (const DecodingError &) {
    }
    return body;
}

bool Store::isUnreachable(const std::exception &error)
{
    const auto *transport = dynamic_cast<const TransportError *>(&error);
    if (!transport || transport->isInsecureConnection())
        return false;
    if (transport->isOurTimeout())
        return true;
    switch (transport->networkError()) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

int Store::badgeCount() const
{
    int count = 0;
    if ((m_proposal && !m_proposal->deltas.isEmpty()) || m_sharedWaiting > 0)
        ++count;
    if (m_briefingUnread)
        ++count;
    return count;
}

void Store::setSearch(QString search)
{
    assign(m_search, std::move(search), &Store::searchChanged);
}

void Store::setSortField(SortField field)
{
    assign(m_sortField, field, &Store::sortFieldChanged);
}

void Store::setSortAscending(bool ascending)
{
    assign(m_sortAscending, ascending, &Store::sortAscendingChanged);
}

void Store::setSelection(std::optional<QString> id)
{
    assign(m_selection, std::move(id), &Store::selectionChanged);
}

void Store::setShowAll(bool showAll)
{
    assign(m_showAll, showAll, &Store::showAllChanged);
}

void Store::setSectionFilter(std::optional<Section> section)
{
    assign(m_sectionFilter, section, &Store::sectionFilterChanged);
}

void Store::setChannelFilter(std::optional<Channel> channel)
{
    assign(m_channelFilter, channel, &Store::channelFilterChanged);
}

void Store::setPriorityFilter(std::optional<Priority> priority)
{
    assign(m_priorityFilter, priority, &Store::priorityFilterChanged);
}

void Store::setFlaggedFilter(bool flagged)
{
    assign(m_flaggedFilter, flagged, &Store::flaggedFilterChanged);
}

void Store::setLimitMessage(std::optional<QString> message)
{
    assign(m_limitMessage, std::move(message), &Store::limitMessageChanged);
}

void Store::setLastError(std::optional<QString> error)
{
    assign(m_lastError, std::move(error), &Store::lastErrorChanged);
}

} // namespace orvella
