#pragma once

#include "api/appenvironment.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace orvella {

class SecretStore;

// The one access token, kept in the desktop keyring under the environment's
// service and the account "access-token". Every failure to read reads as "no
// token"; the reason stays inside the secret store.
class Keychain
{
public:
    static inline const QString account = QStringLiteral("access-token");
    static inline const QString unconfiguredService = QStringLiteral("com.fenmoor.orvella.unconfigured");

    // The service of this run's environment; its own service when there is none.
    static QString serviceFor(std::optional<AppEnvironment> environment);
    static QString defaultService() { return serviceFor(currentEnvironment()); }

    explicit Keychain(SecretStore &store, QString service = defaultService());

    const QString &service() const { return m_service; }

    // None when nothing is stored, the keyring cannot be reached, or the
    // stored bytes are not UTF-8 text free of control characters. An empty
    // stored token reads as "".
    QCoro::Task<std::optional<QString>> readToken() const;

    // Overwrites the stored token in place, so a failed write leaves the old
    // token where it was. True only when the new token was written.
    QCoro::Task<bool> store(QString token) const;

    QCoro::Task<> deleteToken() const;

private:
    SecretStore *m_store;
    QString m_service;
};

} // namespace orvella
