#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace orvella {

// Keeps one secret per service and account, readable only by this user and
// never synced off the machine. Every call is asynchronous because the
// desktop keyring lives in another process.
class SecretStore
{
public:
    // Why a read found nothing matters to whoever diagnoses a keyring, not to
    // the caller that needs the secret: both read as "no secret" there.
    enum class ReadStatus {
        Found,
        NoEntry,
        Unavailable,
    };

    struct ReadResult
    {
        ReadStatus status = ReadStatus::NoEntry;
        QByteArray secret;

        bool found() const { return status == ReadStatus::Found; }
    };

    virtual ~SecretStore() = default;

    virtual QCoro::Task<ReadResult> read(QString service, QString account) = 0;

    // Replaces whatever is stored under the same service and account in one
    // step, so that a failed write leaves the previous secret in place.
    // True only when the secret was written.
    virtual QCoro::Task<bool> write(QString service, QString account, QByteArray secret) = 0;

    // Removes the secret if there is one. True when none is left: removed,
    // or there was none; false when the keyring kept it (locked, refused,
    // or not there to ask).
    virtual QCoro::Task<bool> remove(QString service, QString account) = 0;
};

} // namespace orvella
