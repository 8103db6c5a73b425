// The account and proposal facts that the refresh and sync fetch on the side.
// Each swallows every failure and keeps the value it had.

#include "store/store.h"

#include <QPointer>

namespace orvella {

QCoro::Task<> Store::refreshProposal()
{
    if (!m_hasToken || m_isOffline)
        co_return;
    const QPointer self(this);
    try {
        std::optional<Proposal> proposal = co_await client().loadProposal();
        if (self)
            assign(m_proposal, std::move(proposal), &Store::proposalChanged);
    } catch (const std::exception &) {
        // Kept as it was; the next refresh asks again.
    }
}

QCoro::Task<> Store::refreshShared()
{
    // The count of shared tasks waiting needs the share endpoint, which the
    // client does not have yet; until then the count stays as it is.
    co_return;
}

QCoro::Task<> Store::refreshUsage()
{
    // The usage reply needs the usage endpoint, which the client does not
    // have yet; until then a limit reply re-reads nothing.
    co_return;
}

} // namespace orvella
