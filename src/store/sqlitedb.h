#pragma once

// A thin hold on SQLite's C interface: one connection and the statements run
// on it. Every failure throws SqliteError with SQLite's own words.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace orvella {

class SqliteError : public std::runtime_error
{
public:
    SqliteError(int code, const QString &what);
    int code() const { return m_code; }
    // The file is not a database, or its pages do not read.
    bool isDamage() const;

private:
    int m_code;
};

class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const char *sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters count from 1.
    SqliteStatement &bind(int index, qint64 value);
    // The bytes are copied by SQLite.
    SqliteStatement &bind(int index, QByteArrayView bytes);
    SqliteStatement &bindText(int index, QByteArrayView utf8);
    SqliteStatement &bindNull(int index);
    // True while a row is there to read.
    bool step();
    // Runs a statement that returns no rows; ready to run again afterwards.
    void run();

    // Columns count from 0.
    qint64 integer(int column) const;
    bool isNull(int column) const;
    // A blob's bytes, or a text's in UTF-8.
    QByteArray bytes(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

class SqliteConnection
{
public:
    static constexpr int busyTimeoutMilliseconds = 2000;

    // Unchanging: read only, as a file nothing writes while it is open,
    // without its log or index (none of which is then made or taken).
    enum class Access { ReadWrite, ReadOnly, Unchanging };

    // Opens, or creates, the database at `path`; a file another connection
    // holds is waited for as long as `busyMilliseconds`. Read only, the file
    // must be there, and nothing of it is ever written.
    explicit SqliteConnection(const QString &path, int busyMilliseconds = busyTimeoutMilliseconds,
                              Access access = Access::ReadWrite);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    void setBusyTimeout(int milliseconds);
    // Whether closing the last connection copies the log's pages into the
    // file (SQLite's default), or leaves both as they are.
    void setCheckpointOnClose(bool checkpoint);
    void execute(const char *sql);
    SqliteStatement prepare(const char *sql) { return SqliteStatement(m_db, sql); }
    // The bytes of one blob or text value, read straight into the result:
    // a value of megabytes is not first assembled in SQLite's own buffer.
    QByteArray readBlob(const char *table, const char *column, qint64 row);
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// Commits at commit(); rolls back when left without it.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteConnection &connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;
    void commit();

private:
    SqliteConnection &m_connection;
    bool m_open = true;
};

} // namespace orvella
