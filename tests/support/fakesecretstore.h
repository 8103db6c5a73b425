#pragma once

#include "platform/secretstore.h"

#include <QHash>
#include <QPair>

namespace orvella::testsupport {

// An in-memory keyring. It can be made unavailable (nothing reads, nothing is
// written) or made to refuse writes while reads still work, the two ways a
// real keyring lets the program down.
class FakeSecretStore final : public SecretStore
{
public:
    QCoro::Task<ReadResult> read(QString service, QString account) override;
    QCoro::Task<bool> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<bool> remove(QString service, QString account) override;

    void setAvailable(bool available) { m_available = available; }
    void setRefusesWrites(bool refuses) { m_refusesWrites = refuses; }
    // Removals fail and keep the secret, as a locked keyring does, while
    // reads still work.
    void setRefusesRemovals(bool refuses) { m_refusesRemovals = refuses; }
    // A keyring that answers late, as a locked one does while it asks for
    // its password: reads wait until the hold is lifted.
    void setHoldsReads(bool holds) { m_holdsReads = holds; }
    // Removals likewise, as a keyring asking for its password before it forgets.
    void setHoldsRemovals(bool holds) { m_holdsRemovals = holds; }
    int readsAnswered() const { return m_readsAnswered; }
    int readsAsked() const { return m_readsAsked; }

    // What is stored right now, for tests to look at or to seed.
    const QHash<QPair<QString, QString>, QByteArray> &entries() const { return m_entries; }
    void put(const QString &service, const QString &account, const QByteArray &secret);

    int writes() const { return m_writes; }
    int removals() const { return m_removals; }

private:
    QHash<QPair<QString, QString>, QByteArray> m_entries;
    bool m_available = true;
    bool m_refusesWrites = false;
    bool m_refusesRemovals = false;
    bool m_holdsReads = false;
    bool m_holdsRemovals = false;
    int m_readsAnswered = 0;
    int m_readsAsked = 0;
    int m_writes = 0;
    int m_removals = 0;
};

} // namespace orvella::testsupport
