#include "api/keychain.h"

#include "platform/secretstore.h"

namespace orvella {

QString Keychain::serviceFor(std::optional<AppEnvironment> environment)
{
    return environment ? keychainService(*environment) : unconfiguredService;
}

Keychain::Keychain(SecretStore &store, QString service)
    : m_store(&store)
    , m_service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> Keychain::readToken() const
{
    const SecretStore::ReadResult result = co_await m_store->read(m_service, account);
    if (!result.found() || !result.secret.isValidUtf8())
        co_return std::nullopt;
    co_return QString::fromUtf8(result.secret);
}

QCoro::Task<bool> Keychain::store(QString token) const
{
    co_return co_await m_store->write(m_service, account, token.toUtf8());
}

QCoro::Task<> Keychain::deleteToken() const
{
    co_await m_store->remove(m_service, account);
}

} // namespace orvella
