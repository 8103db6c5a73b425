#include "store/sqlitedb.h"

#include <QUrl>

#include <sqlite3.h>

#include <sys/mman.h>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

[[noreturn]] void fail(sqlite3 *db, int code)
{
    const char *message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError(code, QString::fromUtf8(message));
}

// A buffer of megabytes is filled once, page by page, and each first touch of
// a page costs a fault: tens of microseconds on a busy desktop, over a
// thousand of them for a large list at start-up. Asking for large pages over
// the whole 2 MiB stretches inside the buffer turns each stretch's 512 faults
// into one. Only advice: where the kernel has none to give, nothing changes.
void adviseLargePages(char *data, qsizetype size)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + largePage - 1) & ~(largePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & ~(largePage - 1);
    if (end > start)
        (void)madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace

SqliteError::SqliteError(int code, const QString &what)
    : std::runtime_error(what.toStdString())
    , m_code(code)
{
}

bool SqliteError::isDamage() const
{
    const int primary = m_code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
        primary == SQLITE_MISMATCH;
}

SqliteStatement::SqliteStatement(sqlite3 *db, const char *sql)
    : m_db(db)
{
    const int code = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    if (code != SQLITE_OK)
        fail(db, code);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

SqliteStatement &SqliteStatement::bind(int index, qint64 value)
{
    const int code = sqlite3_bind_int64(m_statement, index, value);
    if (code != SQLITE_OK)
        fail(m_db, code);
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, QByteArrayView bytes)
{
    // A null pointer would bind NULL; an empty blob is still a value.
    static const char empty = 0;
    const int code = sqlite3_bind_blob64(m_statement, index, bytes.isEmpty() ? &empty : bytes.data(),
                                         sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        fail(m_db, code);
    return *this;
}

SqliteStatement &SqliteStatement::bindNull(int index)
{
    const int code = sqlite3_bind_null(m_statement, index);
    if (code != SQLITE_OK)
        fail(m_db, code);
    return *this;
}

SqliteStatement &SqliteStatement::bindText(int index, QByteArrayView utf8)
{
    const int code = sqlite3_bind_text64(m_statement, index, utf8.data(), sqlite3_uint64(utf8.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK)
        fail(m_db, code);
    return *this;
}

bool SqliteStatement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    sqlite3_reset(m_statement);
    if (code != SQLITE_DONE)
        fail(m_db, code);
    return false;
}

void SqliteStatement::run()
{
    while (step()) {
    }
    sqlite3_clear_bindings(m_statement);
}

qint64 SqliteStatement::integer(int column) const
{
    if (sqlite3_column_type(m_statement, column) != SQLITE_INTEGER)
        throw SqliteError(SQLITE_MISMATCH, u"expected an integer"_s);
    return sqlite3_column_int64(m_statement, column);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QByteArray SqliteStatement::bytes(int column) const
{
    const int type = sqlite3_column_type(m_statement, column);
    if (type != SQLITE_BLOB && type != SQLITE_TEXT)
        throw SqliteError(SQLITE_MISMATCH, u"expected bytes"_s);
    const void *data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    if (!data || size <= 0)
        return QByteArray();
    return QByteArray(static_cast<const char *>(data), size);
}

SqliteConnection::SqliteConnection(const QString &path, int busyMilliseconds, Access access)
{
    // Never through a link: it would take the file, its log and its index
    // wherever the link points.
    int mode = access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    QByteArray name = path.toUtf8();
    if (access == Access::Unchanging) {
        // Only a URI carries the flag; the path in it is percent-encoded.
        name = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
        mode |= SQLITE_OPEN_URI;
    }
    const int code = sqlite3_open_v2(name.constData(), &m_db, mode | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                                     nullptr);
    if (code != SQLITE_OK) {
        const SqliteError error(code, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code)));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw error;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A file another connection is writing, or recovering after a kill, is
    // waited for: BUSY is not an answer about what the file holds.
    setBusyTimeout(busyMilliseconds);
}

void SqliteConnection::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

void SqliteConnection::setCheckpointOnClose(bool checkpoint)
{
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(m_db);
}

void SqliteConnection::execute(const char *sql)
{
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        fail(m_db, code);
}

QByteArray SqliteConnection::readBlob(const char *table, const char *column, qint64 row)
{
    sqlite3_blob *blob = nullptr;
    int code = sqlite3_blob_open(m_db, "main", table, column, row, 0, &blob);
    if (code != SQLITE_OK) {
        sqlite3_blob_close(blob);
        fail(m_db, code);
    }
    QByteArray bytes(sqlite3_blob_bytes(blob), Qt::Uninitialized);
    adviseLargePages(bytes.data(), bytes.size());
    code = bytes.isEmpty() ? SQLITE_OK : sqlite3_blob_read(blob, bytes.data(), int(bytes.size()), 0);
    sqlite3_blob_close(blob);
    if (code != SQLITE_OK)
        fail(m_db, code);
    return bytes;
}

SqliteTransaction::SqliteTransaction(SqliteConnection &connection)
    : m_connection(connection)
{
    m_connection.execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_open)
        sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit()
{
    m_connection.execute("COMMIT");
    m_open = false;
}

} // namespace orvella
