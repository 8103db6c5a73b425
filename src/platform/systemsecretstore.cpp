#include "platform/systemsecretstore.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace orvella {

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template<typename JobType>
using JobPointer = std::unique_ptr<JobType, DeleteLater>;

template<typename JobType>
JobPointer<JobType> makeJob(const QString &service, const QString &account)
{
    JobPointer<JobType> job(new JobType(service));
    job->setAutoDelete(false);
    // A secret must never land in a plain file when the keyring is missing.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

// Starts the job and waits for it. Some back ends finish inside start()
// (no keyring at all), so the finish is noted before starting as well.
QCoro::Task<> run(QKeychain::Job *job)
{
    auto finishedEarly = std::make_shared<bool>(false);
    const auto early =
        QObject::connect(job, &QKeychain::Job::finished, job, [finishedEarly] { *finishedEarly = true; });
    job->start();
    if (!*finishedEarly)
        co_await qCoro(job, &QKeychain::Job::finished);
    QObject::disconnect(early);
}

} // namespace

QCoro::Task<SecretStore::ReadResult> SystemSecretStore::read(QString service, QString account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    co_await run(job.get());
    switch (job->error()) {
    case QKeychain::NoError:
        co_return ReadResult {ReadStatus::Found, job->binaryData()};
    case QKeychain::EntryNotFound:
        co_return ReadResult {ReadStatus::NoEntry, {}};
    default:
        co_return ReadResult {ReadStatus::Unavailable, {}};
    }
}

QCoro::Task<bool> SystemSecretStore::write(QString service, QString account, QByteArray secret)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    // Text stays readable as text in the keyring's own tools; anything else
    // is kept as raw bytes.
    if (secret.isValidUtf8())
        job->setTextData(QString::fromUtf8(secret));
    else
        job->setBinaryData(secret);
    co_await run(job.get());
    co_return job->error() == QKeychain::NoError;
}

QCoro::Task<bool> SystemSecretStore::remove(QString service, QString account)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_await run(job.get());
    co_return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}

} // namespace orvella
