// The agent's pending update: loading it beside each refresh, and sending the
// user's review back.

#include "store/failure.h"
#include "store/store.h"
#include "store/storelog.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The user sees these through setLastError when a review cannot be sent.
const QString needsConnection = u"Reviewing suggestions needs the connection."_s;
const QString noLongerPending = u"These suggestions are no longer pending."_s;

// Keeps the order of the lines given; a line without a position is skipped, so the result can be
// shorter than its input.
QList<int> indexes(const QList<ProposalDelta> &lines)
{
    QList<int> result;
    for (const ProposalDelta &line : lines) {
        if (const auto index = line.position())
            result.append(int(*index));
    }
    return result;
}

} // namespace

QCoro::Task<> Store::refreshProposal()
{
    if (!co_await tokenReady() || m_isOffline)
        co_return;
    // Taken before the request goes out: an answer that arrives once this session is no longer
    // current is dropped.
    const Session session(this);
    try {
        std::optional<Proposal> loaded = co_await m_client->loadProposal();
        // An empty answer is assigned as well, and so clears the update held until now.
        if (session.current())
            assign(m_proposal, std::move(loaded), &Store::proposalChanged);
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "refreshing the proposal failed:" << loggedReason(error);
        // The update already held stays; the next refresh tries again.
    }
}

// The string and both lists are taken by value, because the coroutine still reads them after it
// has been suspended, when a reference could dangle.
QCoro::Task<bool> Store::resolveProposal(QString reviewed, QList<ProposalDelta> accepted,
                                         QList<ProposalDelta> rejected)
{
    if (!co_await tokenReady())
        co_return false;
    if (m_isOffline || !m_hasToken) {
        setLastError(needsConnection);
        co_return false;
    }
    // Line numbers only mean something against the update they were read from.
    if (!m_proposal || !m_proposal->createdAtRaw || *m_proposal->createdAtRaw != reviewed) {
        setLastError(noLongerPending);
        co_return false;
    }

    // Only accepted additions that have a position carry a title, keyed by that position as
    // decimal text: an Add at position 3 titled Milk becomes the entry "3" with the value Milk.
    QMap<QString, QString> titleEdits;
    for (const ProposalDelta &line : accepted) {
        const auto index = line.position();
        if (!index)
            continue;
        if (const auto *add = line.wire.as<WireDelta::Add>())
            titleEdits.insert(QString::number(*index), add->item.title);
    }

    const Session session(this);
    try {
        co_await m_client->resolveProposal(reviewed, indexes(accepted), indexes(rejected), titleEdits);
        if (!session.current())
            co_return false;
        assign(m_proposal, std::nullopt, &Store::proposalChanged);
        co_await reload();
        if (!session.current())
            co_return false;
        // refreshProposal catches std::exception itself, so a failed load here still ends in true.
        co_await refreshProposal();
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "resolving the proposal failed:" << loggedReason(error);
        if (!session.current())
            co_return false;
        const Failure failure = Failure::of(error);
        if (failure.unreachable) {
            assign(m_isOffline, true, &Store::isOfflineChanged);
            setLastError(needsConnection);
        } else {
            setLastError(failure.serviceMessage(), failure.origin);
        }
    }
    co_return false;
}

} // namespace orvella
