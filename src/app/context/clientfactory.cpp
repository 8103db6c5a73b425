#include "app/context/clientfactory.h"

#include "api/apiclient.h"
#include "api/keychain.h"

namespace orvella {

ClientFactory::ClientFactory(const Keychain &keychain, NetworkSession &session, QUrl baseURL)
    : m_keychain(&keychain)
    , m_session(&session)
    , m_baseURL(std::move(baseURL))
{
}

QCoro::Task<std::unique_ptr<APIClient>> ClientFactory::make() const
{
    // Copied before the wait: the factory is long-lived, but nothing here
    // should depend on that once the keyring answers.
    const Keychain *keychain = m_keychain;
    NetworkSession *session = m_session;
    const QUrl baseURL = m_baseURL;
    std::optional<QString> token = co_await keychain->readToken();
    co_return std::make_unique<APIClient>(baseURL, std::move(token), *session);
}

} // namespace orvella
