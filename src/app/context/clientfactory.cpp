#include "app/context/clientfactory.h"

#include "api/apiclient.h"
#include "api/apierror.h"
#include "store/store.h"

#include <QCoroTimer>
#include <QPointer>

#include <chrono>

namespace orvella {

ClientFactory::ClientFactory(Store &store)
    : m_store(&store)
{
}

QUrl ClientFactory::baseURL() const
{
    return m_store->client().baseURL();
}

QCoro::Task<std::unique_ptr<APIClient>> ClientFactory::make() const
{
    const QPointer<Store> store(m_store);
    // Never at once, even with the token at hand: what a screen does after
    // asking (showing itself busy, listening for the answer) comes first.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!store)
        throw APIError::notConfigured();
    co_return co_await store->accountClient();
}

std::unique_ptr<APIClient> ClientFactory::makeUnsigned() const
{
    // A copy has credentials of its own: clearing them signs nothing else out.
    auto client = std::make_unique<APIClient>(m_store->client());
    client->setToken(std::nullopt);
    return client;
}

} // namespace orvella
