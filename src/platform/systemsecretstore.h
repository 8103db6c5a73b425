#pragma once

#include "platform/secretstore.h"

namespace orvella {

// The desktop keyring over the Secret Service (QtKeychain). Secrets are never
// written anywhere else: with no keyring running, reads find nothing and
// writes fail.
class SystemSecretStore final : public SecretStore
{
public:
    QCoro::Task<ReadResult> read(QString service, QString account) override;
    QCoro::Task<bool> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<bool> remove(QString service, QString account) override;
};

} // namespace orvella
