#pragma once

// The offline snapshot kept in an SQLite database, so that a change costs a
// few small rows: the baseline is a row of its own, written only when a new
// copy of the list is taken; each queued edit, in-flight mark, strike count
// and applied edit is a row of its own. Each save is one transaction of what
// changed since the last one this connection saw.

#include "store/offlinesnapshot.h"
#include "store/sqlitedb.h"

#include <QString>

#include <optional>

namespace orvella {

class OfflineDatabase
{
public:
    // Opens the file, creating it (readable by this user only) when missing.
    // Throws SqliteError when the file is not a database of this program, or
    // lacks one of its tables. A file another program holds is waited for as
    // long as `busyMilliseconds`.
    explicit OfflineDatabase(const QString &path,
                             int busyMilliseconds = SqliteConnection::busyTimeoutMilliseconds);
    void setBusyTimeout(int milliseconds) { m_connection.setBusyTimeout(milliseconds); }

    // Nothing when no snapshot was ever committed. Throws SqliteError or
    // DecodingError when what is there does not read.
    std::optional<OfflineSnapshot> load();
    // Writes what differs from the state last read or written here; the
    // whole snapshot when another connection wrote meanwhile. Without
    // `baselineGiven`, the snapshot's baseline is the one the file holds
    // (its bytes are not passed): it must be there.
    void save(const OfflineSnapshot &snapshot, bool baselineGiven = true);
    // The file at the path this was opened from is no longer the one open:
    // deleted, or moved and maybe replaced. Writes would go nowhere the next
    // start looks.
    bool hasMoved() const;
    // The baseline's bytes as the file holds them; throws when it holds none.
    QByteArray storedBaseline() { return m_connection.readBlob("baseline", "wire", 1); }

    // How many edits wait in the queue of the file at `path`, read without
    // changing it; nothing when the file cannot be read at all.
    static std::optional<qsizetype> queuedCount(const QString &path);

    // Whatever can still be read of a file that does not read whole: the
    // queue, the marks, the strikes and the applied edits, each table and row
    // as far as it reads; never the baseline. Changes nothing in the file.
    static OfflineSnapshot salvage(const QString &path);
    // The file at `path`, read without the log beside it, is empty or a
    // database of this program: a log that makes it read as anything else
    // belongs to another database.
    static bool isOursWithoutItsLog(const QString &path);

private:
    void createSchema();
    // Brings a file of earlier versions, which kept marks by edit, to one mark a sending.
    void markBySending();
    // Everything when nothing is known of what the file holds.
    void write(const OfflineSnapshot *before, const OfflineSnapshot &snapshot, bool baselineGiven);
    void writeBaseline(const QByteArray &wire);
    qint64 dataVersion();

    SqliteConnection m_connection;
    // What the file holds, as far as this connection knows, without the
    // baseline's bytes: they are megabytes, and the file has them.
    std::optional<OfflineSnapshot> m_written;
    // The bytes the last load returned, until the next save: saving them
    // back, as start-up does, is then seen to need no write.
    std::optional<QByteArray> m_loadedBaseline;
    // The rows of the queue and of the applied edits, in their order.
    QList<qint64> m_queuePositions;
    QList<qint64> m_appliedPositions;
    qint64 m_dataVersion = -1;
};

} // namespace orvella
