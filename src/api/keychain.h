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

    // None when nothing is stored, the keyring cannot be reached, the
    // stored bytes are not UTF-8 text free of control characters, or the
    // token is one this run failed to delete. An empty stored token reads as "".
    QCoro::Task<std::optional<QString>> readToken() const;

    // Overwrites the stored token in place, so a failed write leaves the old
    // token where it was. True only when the new token was written.
    QCoro::Task<bool> store(QString token);

    // True when no token is left in the keyring. When the keyring keeps it,
    // this run still reads no token from then on (until one is stored):
    // what was signed out stays signed out until the program quits.
    QCoro::Task<bool> deleteToken();

private:
    SecretStore *m_store;
    QString m_service;
    bool m_keptAfterDelete = false;
};

} // namespace orvella
