#include "store/offlinedatabase.h"

#include "model/decodingerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int formatVersion = 2;
// The format of earlier versions, read and brought to this one: it kept one
// mark an edit, by what the edit asks, so two equal edits could not both be
// marked, nor a queued one told from one sent beside the queue.
constexpr int marksByEditFormat = 1;

const char *const schema = R"(
CREATE TABLE state (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE baseline (id INTEGER PRIMARY KEY CHECK (id = 1), wire BLOB NOT NULL);
CREATE TABLE queue (position INTEGER PRIMARY KEY, edit BLOB NOT NULL, sending INTEGER);
CREATE TABLE applied (position INTEGER PRIMARY KEY, edit BLOB NOT NULL);
CREATE TABLE strikes (edit BLOB PRIMARY KEY NOT NULL, count INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE inflight (sending INTEGER PRIMARY KEY, edit BLOB NOT NULL, sent_at INTEGER NOT NULL);
PRAGMA user_version = 2;
)";

// From the marks by edit: each becomes a sending of its own, that of the
// first queued edit equal to it when the queue holds one, as earlier
// versions took it. The file writes an edit's bytes the same way each time.
const char *const marksBySending = R"(
ALTER TABLE queue ADD COLUMN sending INTEGER;
ALTER TABLE inflight RENAME TO inflight_by_edit;
CREATE TABLE inflight (sending INTEGER PRIMARY KEY, edit BLOB NOT NULL, sent_at INTEGER NOT NULL);
INSERT INTO inflight (edit, sent_at) SELECT edit, sent_at FROM inflight_by_edit ORDER BY sent_at, edit;
UPDATE queue SET sending = (SELECT sending FROM inflight WHERE inflight.edit = queue.edit)
    WHERE position = (SELECT min(position) FROM queue AS equal WHERE equal.edit = queue.edit);
DROP TABLE inflight_by_edit;
PRAGMA user_version = 2;
)";

const char *const tableNames[] = {"state", "baseline", "queue", "applied", "strikes", "inflight"};


QDateTime instant(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
}

// SQLite makes its file with the process's usual mode; the list is private.
// A link in the file's place is not followed (the open below refuses it too).
void createPrivately(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd >= 0)
        ::close(fd);
}

QString openedPath(const QString &path)
{
    createPrivately(path);
    return path;
}

// An edit list kept in order under increasing positions; the queue's rows
// also name the sending each edit went out as.
struct ListTable
{
    const char *select;
    const char *insert;
    const char *update;
    const char *deleteBefore;
    const char *deleteAll;
    bool sendings;
};

const ListTable queueTable {"SELECT position, edit, sending FROM queue ORDER BY position",
                            "INSERT INTO queue (position, edit, sending) VALUES (?, ?, ?)",
                            "UPDATE queue SET edit = ?, sending = ? WHERE position = ?",
                            "DELETE FROM queue WHERE position < ?", "DELETE FROM queue", true};
const ListTable appliedTable {"SELECT position, edit FROM applied ORDER BY position",
                              "INSERT INTO applied (position, edit) VALUES (?, ?)",
                              "UPDATE applied SET edit = ? WHERE position = ?",
                              "DELETE FROM applied WHERE position < ?", "DELETE FROM applied", false};

// Equal edits of one list differ by the sending each went out as.
bool sameRow(const PendingOp &a, const PendingOp &b)
{
    return a == b && a.sending == b.sending;
}

// A sending's number as a row holds it: none for an edit never sent.
void bindSending(SqliteStatement &statement, int index, quint64 sending)
{
    if (sending == 0)
        statement.bindNull(index);
    else
        statement.bind(index, qint64(sending));
}

struct Positioned
{
    QList<PendingOp> edits;
    QList<qint64> positions;
};

Positioned readList(SqliteConnection &connection, const ListTable &table)
{
    Positioned read;
    SqliteStatement select = connection.prepare(table.select);
    while (select.step()) {
        read.positions.append(select.integer(0));
        read.edits.append(pendingOpFromBytes(select.bytes(1)));
        if (table.sendings && !select.isNull(2))
            read.edits.last().sending = quint64(std::max<qint64>(select.integer(2), 0));
    }
    return read;
}

// Writes the change from `before` to `after` in few rows. A list changes in
// a few shapes: edits leave its head (sent), edits are rewritten where they
// stand (an added item's edits taking the id the service gave it), edits
// join its tail. The rows follow whichever number of edits leaving the head
// writes fewest rows, the rest of `before` rewritten in place where it
// differs and `after`'s tail added; with none left, all go and all come.
void writeList(SqliteConnection &connection, const ListTable &table, const QList<PendingOp> &before,
               QList<qint64> &positions, const QList<PendingOp> &after)
{
    const qsizetype had = before.size();
    // Rows written when `dropped` edits leave the head; nothing once it is
    // sure to reach `bound`, so that a long list is walked about once.
    const auto rowsWritten = [&](qsizetype dropped, qsizetype bound) -> std::optional<qsizetype> {
        const qsizetype kept = had - dropped;
        if (kept > after.size())
            return std::nullopt;
        qsizetype rows = (dropped > 0 ? 1 : 0) + (after.size() - kept);
        for (qsizetype i = 0; i < kept && rows < bound; ++i)
            rows += sameRow(before.at(dropped + i), after.at(i)) ? 0 : 1;
        return rows < bound ? std::optional(rows) : std::nullopt;
    };
    // What leaves the head, likeliest first: up to the edit that heads the
    // list now, as much as the list shrank, nothing; else all of it.
    QList<qsizetype> candidates;
    if (!after.isEmpty()) {
        const qsizetype head = before.indexOf(after.first());
        if (head > 0)
            candidates.append(head);
    }
    if (had > after.size())
        candidates.append(had - after.size());
    candidates.append(0);
    qsizetype dropped = had;
    qsizetype fewest = (had > 0 ? 1 : 0) + after.size();
    for (const qsizetype candidate : std::as_const(candidates)) {
        if (const std::optional<qsizetype> rows = rowsWritten(candidate, fewest)) {
            fewest = *rows;
            dropped = candidate;
        }
    }

    const qsizetype kept = had - dropped;
    if (dropped == had && dropped > 0) {
        connection.execute(table.deleteAll);
    } else if (dropped > 0) {
        SqliteStatement remove = connection.prepare(table.deleteBefore);
        remove.bind(1, positions.at(dropped)).run();
    }
    // Positions only grow, so a row never takes the place of one gone.
    qint64 next = positions.isEmpty() ? 1 : positions.last() + 1;
    positions.remove(0, dropped);
    std::optional<SqliteStatement> update;
    for (qsizetype i = 0; i < kept; ++i) {
        if (sameRow(before.at(dropped + i), after.at(i)))
            continue;
        if (!update)
            update.emplace(connection.handle(), table.update);
        update->bind(1, pendingOpBytes(after.at(i)));
        if (table.sendings)
            bindSending(*update, 2, after.at(i).sending);
        update->bind(table.sendings ? 3 : 2, positions.at(i)).run();
    }
    if (kept == after.size())
        return;
    SqliteStatement insert = connection.prepare(table.insert);
    for (qsizetype i = kept; i < after.size(); ++i) {
        insert.bind(1, next).bind(2, pendingOpBytes(after.at(i)));
        if (table.sendings)
            bindSending(insert, 3, after.at(i).sending);
        insert.run();
        positions.append(next++);
    }
}

template<typename Value>
void writeMarks(SqliteConnection &connection, const char *remove, const char *upsert,
                const std::optional<QHash<PendingOp, Value>> &before,
                const std::optional<QHash<PendingOp, Value>> &after, qint64 (*number)(const Value &))
{
    const QHash<PendingOp, Value> old = before.value_or(QHash<PendingOp, Value> {});
    const QHash<PendingOp, Value> now = after.value_or(QHash<PendingOp, Value> {});
    std::optional<SqliteStatement> removal;
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (now.contains(it.key()))
            continue;
        if (!removal)
            removal.emplace(connection.handle(), remove);
        removal->bind(1, pendingOpBytes(it.key())).run();
    }
    std::optional<SqliteStatement> insertion;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = old.constFind(it.key());
        if (was != old.cend() && was.value() == it.value())
            continue;
        if (!insertion)
            insertion.emplace(connection.handle(), upsert);
        insertion->bind(1, pendingOpBytes(it.key())).bind(2, number(it.value())).run();
    }
}

qint64 countOf(const qint64 &count)
{
    return count;
}

void writeSendings(SqliteConnection &connection, const std::optional<SentEdits> &before,
                   const std::optional<SentEdits> &after)
{
    const SentEdits old = before.value_or(SentEdits {});
    const SentEdits now = after.value_or(SentEdits {});
    std::optional<SqliteStatement> removal;
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (now.contains(it.key()))
            continue;
        if (!removal)
            removal.emplace(connection.handle(), "DELETE FROM inflight WHERE sending = ?");
        removal->bind(1, qint64(it.key())).run();
    }
    std::optional<SqliteStatement> insertion;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = old.constFind(it.key());
        if (was != old.cend() && was.value() == it.value())
            continue;
        if (!insertion)
            insertion.emplace(connection.handle(),
                              "INSERT OR REPLACE INTO inflight (sending, edit, sent_at) VALUES (?, ?, ?)");
        insertion->bind(1, qint64(it.key()))
            .bind(2, pendingOpBytes(it->op))
            .bind(3, it->sentAt.toMSecsSinceEpoch())
            .run();
    }
}

// A row of the marks (its sending, the edit, when it went) into them.
void takeSentEdit(SentEdits &marks, const SqliteStatement &row)
{
    SentEdit sent {pendingOpFromBytes(row.bytes(1)), instant(row.integer(2))};
    sent.op.sending = quint64(row.integer(0));
    const quint64 sending = sent.op.sending;
    marks.insert(sending, std::move(sent));
}

void writeState(SqliteConnection &connection, const char *key, std::optional<qint64> value)
{
    if (value) {
        SqliteStatement upsert = connection.prepare("INSERT OR REPLACE INTO state (key, value) VALUES (?, ?)");
        upsert.bindText(1, key).bind(2, *value).run();
    } else {
        SqliteStatement remove = connection.prepare("DELETE FROM state WHERE key = ?");
        remove.bindText(1, key).run();
    }
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // The baseline is megabytes: the same shared bytes need no comparing.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

OfflineDatabase::OfflineDatabase(const QString &path, int busyMilliseconds)
    : m_connection(openedPath(path), busyMilliseconds)
{
    // Until the file is known to be ours, closing must not copy a log into
    // it: a log of another database would overwrite the list's pages.
    m_connection.setCheckpointOnClose(false);
    // Read before anything is changed: a file this program cannot read is
    // kept as it is.
    SqliteStatement version = m_connection.prepare("PRAGMA user_version");
    version.step();
    const qint64 format = version.integer(0);
    version.step();
    if (format != 0 && format != marksByEditFormat && format != formatVersion)
        throw SqliteError(SQLITE_FORMAT, u"a database of another format (%1)"_s.arg(format));
    if (format == 0) {
        SqliteStatement tables = m_connection.prepare("SELECT count(*) FROM sqlite_master");
        tables.step();
        const qint64 count = tables.integer(0);
        tables.step();
        if (count != 0)
            throw SqliteError(SQLITE_FORMAT, u"a database of another program"_s);
    } else {
        // A table gone leaves the rest readable but every write failing.
        QSet<QByteArray> present;
        SqliteStatement tables = m_connection.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        while (tables.step())
            present.insert(tables.bytes(0));
        for (const char *name : tableNames) {
            if (!present.contains(QByteArray(name)))
                throw SqliteError(SQLITE_CORRUPT, u"the table %1 is missing"_s.arg(QLatin1StringView(name)));
        }
    }
    m_connection.setCheckpointOnClose(true);
    m_connection.execute("PRAGMA journal_mode = WAL");
    // Every commit reaches the disk before save() returns, as the edit's
    // request goes out only after it.
    m_connection.execute("PRAGMA synchronous = FULL");
    m_connection.execute("PRAGMA journal_size_limit = 8388608");
    // The list's copy, megabytes of pages, is read once at start and written
    // once per copy: a page cache of its size would only be fresh memory.
    m_connection.execute("PRAGMA cache_size = -256");
    if (format == 0)
        createSchema();
    else if (format == marksByEditFormat)
        markBySending();
}

void OfflineDatabase::createSchema()
{
    SqliteTransaction transaction(m_connection);
    m_connection.execute(schema);
    transaction.commit();
}

void OfflineDatabase::markBySending()
{
    SqliteTransaction transaction(m_connection);
    m_connection.execute(marksBySending);
    transaction.commit();
}

qint64 OfflineDatabase::dataVersion()
{
    SqliteStatement pragma = m_connection.prepare("PRAGMA data_version");
    pragma.step();
    const qint64 version = pragma.integer(0);
    pragma.step();
    return version;
}

std::optional<OfflineSnapshot> OfflineDatabase::load()
{
    m_written.reset();
    // One read transaction: the rows all belong to one commit.
    m_connection.execute("BEGIN");
    struct EndRead
    {
        SqliteConnection &connection;
        ~EndRead() { sqlite3_exec(connection.handle(), "COMMIT", nullptr, nullptr, nullptr); }
    } endRead {m_connection};
    m_dataVersion = dataVersion();

    SqliteStatement baseline = m_connection.prepare("SELECT typeof(wire) FROM baseline WHERE id = 1");
    if (!baseline.step()) {
        // Every save writes the baseline with the rest: edits without it
        // are what is left of a damaged file.
        SqliteStatement rest = m_connection.prepare(
            "SELECT EXISTS (SELECT 1 FROM state) OR EXISTS (SELECT 1 FROM queue) OR EXISTS (SELECT 1 FROM inflight)");
        rest.step();
        const bool orphaned = rest.integer(0) != 0;
        rest.step();
        if (orphaned)
            refuseStoredCopy(u"the list's copy is missing"_s);
        return std::nullopt;
    }
    const QByteArray type = baseline.bytes(0);
    baseline.step();
    if (type != "blob" && type != "text")
        throw SqliteError(SQLITE_MISMATCH, u"expected bytes"_s);
    OfflineSnapshot snapshot;
    snapshot.wireDocument = m_connection.readBlob("baseline", "wire", 1);

    std::optional<qint64> syncedVersion;
    std::optional<qint64> syncedAt;
    SqliteStatement state = m_connection.prepare("SELECT key, value FROM state");
    while (state.step()) {
        const QByteArray key = state.bytes(0);
        if (key == "syncedVersion")
            syncedVersion = state.integer(1);
        else if (key == "syncedAt")
            syncedAt = state.integer(1);
        else if (key == "appliedVersion")
            snapshot.appliedVersion = state.integer(1);
    }
    if (!syncedVersion || !syncedAt)
        refuseStoredCopy(u"the list's version or time is missing"_s);
    snapshot.syncedVersion = *syncedVersion;
    snapshot.syncedAt = instant(*syncedAt);

    Positioned queue = readList(m_connection, queueTable);
    snapshot.queue = std::move(queue.edits);
    m_queuePositions = std::move(queue.positions);
    Positioned applied = readList(m_connection, appliedTable);
    if (!applied.edits.isEmpty())
        snapshot.applied = std::move(applied.edits);
    m_appliedPositions = std::move(applied.positions);

    SqliteStatement strikes = m_connection.prepare("SELECT edit, count FROM strikes");
    while (strikes.step()) {
        if (!snapshot.strikes)
            snapshot.strikes.emplace();
        snapshot.strikes->insert(pendingOpFromBytes(strikes.bytes(0)), strikes.integer(1));
    }
    SqliteStatement inFlight = m_connection.prepare("SELECT sending, edit, sent_at FROM inflight");
    while (inFlight.step()) {
        if (!snapshot.inFlight)
            snapshot.inFlight.emplace();
        takeSentEdit(*snapshot.inFlight, inFlight);
    }
    m_written = snapshot;
    m_written->wireDocument = QByteArray();
    m_loadedBaseline = snapshot.wireDocument;
    return snapshot;
}

namespace {

// Runs `take` on each row of `sql` that reads, up to the first the file
// fails to give.
template<typename Take>
void salvageRows(SqliteConnection &connection, const char *sql, Take take)
{
    try {
        SqliteStatement select = connection.prepare(sql);
        while (select.step()) {
            try {
                take(select);
            } catch (const std::exception &) {
                // A row that does not read is left; the next may.
            }
        }
    } catch (const std::exception &) {
        // The table is gone, or its pages stop reading here.
    }
}

} // namespace

OfflineSnapshot OfflineDatabase::salvage(const QString &path)
{
    OfflineSnapshot kept;
    try {
        SqliteConnection connection(path, SqliteConnection::busyTimeoutMilliseconds,
                                    SqliteConnection::Access::ReadOnly);
        // A file cut short is otherwise refused whole, before any page of it
        // is read; nothing is written through this connection.
        connection.execute("PRAGMA writable_schema = ON");
        // A file of earlier versions keeps its marks by edit.
        bool byEdit = false;
        salvageRows(connection, "PRAGMA user_version",
                    [&byEdit](const SqliteStatement &row) { byEdit = row.integer(0) == marksByEditFormat; });
        salvageRows(connection,
                    byEdit ? "SELECT position, edit FROM queue ORDER BY position"
                           : "SELECT position, edit, sending FROM queue ORDER BY position",
                    [&kept, byEdit](const SqliteStatement &row) {
                        PendingOp op = pendingOpFromBytes(row.bytes(1));
                        if (!byEdit && !row.isNull(2))
                            op.sending = quint64(std::max<qint64>(row.integer(2), 0));
                        kept.queue.append(std::move(op));
                    });
        QList<PendingOp> applied;
        salvageRows(connection, "SELECT position, edit FROM applied ORDER BY position",
                    [&applied](const SqliteStatement &row) { applied.append(pendingOpFromBytes(row.bytes(1))); });
        if (!applied.isEmpty())
            kept.applied = std::move(applied);
        QHash<PendingOp, qint64> strikes;
        salvageRows(connection, "SELECT edit, count FROM strikes", [&strikes](const SqliteStatement &row) {
            strikes.insert(pendingOpFromBytes(row.bytes(0)), row.integer(1));
        });
        if (!strikes.isEmpty())
            kept.strikes = std::move(strikes);
        SentEdits inFlight;
        if (byEdit) {
            QList<std::pair<PendingOp, QDateTime>> marks;
            salvageRows(connection, "SELECT edit, sent_at FROM inflight ORDER BY sent_at, edit",
                        [&marks](const SqliteStatement &row) {
                            marks.append({pendingOpFromBytes(row.bytes(0)), instant(row.integer(1))});
                        });
            inFlight = marksByEdit(kept.queue, marks);
        } else {
            salvageRows(connection, "SELECT sending, edit, sent_at FROM inflight",
                        [&inFlight](const SqliteStatement &row) { takeSentEdit(inFlight, row); });
        }
        if (!inFlight.isEmpty())
            kept.inFlight = std::move(inFlight);
    } catch (const std::exception &) {
        // Not a database at all: nothing of it reads.
    }
    return kept;
}

bool OfflineDatabase::hasMoved() const
{
    int moved = 0;
    if (sqlite3_file_control(m_connection.handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return false;
    return moved != 0;
}

namespace {

// `held` is set when another connection keeps the file from being read.
std::optional<qsizetype> countQueue(const QString &path, SqliteConnection::Access access, bool &held)
{
    try {
        SqliteConnection connection(path, 0, access);
        SqliteStatement count = connection.prepare("SELECT count(*) FROM queue");
        if (!count.step())
            return std::nullopt;
        return qsizetype(count.integer(0));
    } catch (const SqliteError &error) {
        const int primary = error.code() & 0xff;
        held = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<qsizetype> OfflineDatabase::queuedCount(const QString &path)
{
    bool held = false;
    if (std::optional<qsizetype> count = countQueue(path, SqliteConnection::Access::ReadOnly, held))
        return count;
    // A read that needs an index made beside the file fails on a full disk.
    // With no log beside it the file alone holds every committed edit, and
    // reads as it is; a log's edits would be missed, and a file another
    // program is writing may be read halfway, so then none is counted.
    if (held || QFileInfo(path + u"-wal"_s).size() > 0)
        return std::nullopt;
    return countQueue(path, SqliteConnection::Access::Unchanging, held);
}

bool OfflineDatabase::isOursWithoutItsLog(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file's header and the head of its first page, which lists the tables.
    const QByteArray head = file.read(108);
    if (head.isEmpty())
        return true;
    if (head.size() < 108 || !head.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return false;
    const auto number = [&head](int at, int bytes) {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | uchar(head.at(at + i));
        return value;
    };
    const quint32 format = number(60, 4);
    if (format == formatVersion || format == marksByEditFormat)
        return true;
    // A file made and switched to its log, its tables still in the log:
    // one page, of a table with no rows.
    constexpr char tableLeaf = 0x0D;
    return format == 0 && number(28, 4) <= 1 && head.at(100) == tableLeaf && number(103, 2) == 0;
}

void OfflineDatabase::save(const OfflineSnapshot &snapshot, bool baselineGiven)
{
    try {
        // Another connection (another copy of this program's disk) wrote: what
        // this one remembers no longer tells what the file holds.
        const bool known = m_written && dataVersion() == m_dataVersion;
        SqliteTransaction transaction(m_connection);
        write(known ? &*m_written : nullptr, snapshot, baselineGiven);
        transaction.commit();
        m_dataVersion = dataVersion();
        m_written = snapshot;
        m_written->wireDocument = QByteArray();
        m_loadedBaseline.reset();
    } catch (...) {
        // The transaction rolled back; the next save writes everything again.
        m_written.reset();
        m_loadedBaseline.reset();
        throw;
    }
}

void OfflineDatabase::writeBaseline(const QByteArray &wire)
{
    // SQLite compares the bytes with the row's: an equal copy writes no page.
    SqliteStatement baseline = m_connection.prepare(
        "INSERT INTO baseline (id, wire) VALUES (1, ?) "
        "ON CONFLICT (id) DO UPDATE SET wire = excluded.wire WHERE wire IS NOT excluded.wire");
    baseline.bind(1, QByteArrayView(wire)).run();
}

void OfflineDatabase::write(const OfflineSnapshot *before, const OfflineSnapshot &snapshot, bool baselineGiven)
{
    const OfflineSnapshot none;
    if (!before) {
        for (const char *table : {"DELETE FROM state", "DELETE FROM queue", "DELETE FROM applied",
                                  "DELETE FROM strikes", "DELETE FROM inflight"})
            m_connection.execute(table);
        m_queuePositions.clear();
        m_appliedPositions.clear();
    }
    const OfflineSnapshot &was = before ? *before : none;
    if (baselineGiven) {
        if (!before || !m_loadedBaseline || !sameBytes(*m_loadedBaseline, snapshot.wireDocument))
            writeBaseline(snapshot.wireDocument);
    } else if (!before) {
        // The rest would name the items of a list the file no longer has.
        SqliteStatement baseline = m_connection.prepare("SELECT 1 FROM baseline WHERE id = 1");
        if (!baseline.step())
            throw SqliteError(SQLITE_NOTFOUND, u"the list's copy is missing"_s);
        baseline.step();
    }
    if (!before || was.syncedVersion != snapshot.syncedVersion)
        writeState(m_connection, "syncedVersion", snapshot.syncedVersion);
    if (!before || was.syncedAt != snapshot.syncedAt)
        writeState(m_connection, "syncedAt", snapshot.syncedAt.toMSecsSinceEpoch());
    if (!before || was.appliedVersion != snapshot.appliedVersion)
        writeState(m_connection, "appliedVersion", snapshot.appliedVersion);
    writeList(m_connection, queueTable, was.queue, m_queuePositions, snapshot.queue);
    writeList(m_connection, appliedTable, was.applied.value_or(QList<PendingOp> {}), m_appliedPositions,
              snapshot.applied.value_or(QList<PendingOp> {}));
    writeMarks<qint64>(m_connection, "DELETE FROM strikes WHERE edit = ?",
                       "INSERT OR REPLACE INTO strikes (edit, count) VALUES (?, ?)", was.strikes,
                       snapshot.strikes, &countOf);
    writeSendings(m_connection, was.inFlight, snapshot.inFlight);
}

} // namespace orvella
