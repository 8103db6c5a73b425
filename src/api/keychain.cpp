#include "api/keychain.h"

#include "platform/secretstore.h"

#include <algorithm>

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
    if (m_keptAfterDelete || !result.found() || !result.secret.isValidUtf8())
        co_return std::nullopt;
    QString token = QString::fromUtf8(result.secret);
    // A control character is never part of a token; a line break would even
    // let the keyring entry add request headers of its own.
    if (std::any_of(token.cbegin(), token.cend(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        co_return std::nullopt;
    co_return token;
}

QCoro::Task<bool> Keychain::store(QString token)
{
    const bool written = co_await m_store->write(m_service, account, token.toUtf8());
    if (written)
        m_keptAfterDelete = false;
    co_return written;
}

QCoro::Task<bool> Keychain::deleteToken()
{
    const bool removed = co_await m_store->remove(m_service, account);
    m_keptAfterDelete = !removed;
    co_return removed;
}

} // namespace orvella
