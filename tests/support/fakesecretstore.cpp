/*
 * Keeps secrets in a hash keyed by service and account, behind coroutines that first yield to the
 * event loop. The test's flags are read after that wait, so a change made while a call is pending
 * still decides its result. put() bypasses the waits, flags and counters.
 */
#include "fakesecretstore.h"

#include <QCoroTimer>

#include <chrono>

namespace orvella::testsupport {

namespace {

// A real keyring answers from another process: never within the call.
QCoro::Task<> answerLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

} // namespace

QCoro::Task<SecretStore::ReadResult> FakeSecretStore::read(QString service, QString account)
{
    // Counted before the first wait, while m_readsAnswered rises after the last, so the two differ
    // while a read is held.
    ++m_readsAsked;
    co_await answerLater();
    while (m_holdsReads)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    ++m_readsAnswered;
    if (!m_available)
        co_return ReadResult {ReadStatus::Unavailable, {}};
    const auto found = m_entries.constFind({service, account});
    if (found == m_entries.cend())
        co_return ReadResult {ReadStatus::NoEntry, {}};
    co_return ReadResult {ReadStatus::Found, *found};
}

QCoro::Task<bool> FakeSecretStore::write(QString service, QString account, QByteArray secret)
{
    co_await answerLater();
    // Refused writes count too.
    ++m_writes;
    if (!m_available || m_refusesWrites)
        co_return false;
    m_entries.insert({service, account}, secret);
    co_return true;
}

QCoro::Task<bool> FakeSecretStore::remove(QString service, QString account)
{
    co_await answerLater();
    while (m_holdsRemovals)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    ++m_removals;
    if (!m_available || m_refusesRemovals)
        co_return false;
    // Removing an absent entry changes nothing and still reports true.
    m_entries.remove({service, account});
    co_return true;
}

void FakeSecretStore::put(const QString &service, const QString &account, const QByteArray &secret)
{
    m_entries.insert({service, account}, secret);
}

} // namespace orvella::testsupport
