#include "store/offlinedisk.h"

#include "store/offlinedatabase.h"
#include "store/sqlitedb.h"
#include "store/storelog.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString databaseName = u"offline-store.db"_s;
const QString olderName = u"offline-snapshot.json"_s;
const QString asideSuffix = u".unreadable"_s;
// SQLite keeps its write-ahead log and its shared index beside the database.
const QStringList companions {u"-wal"_s, u"-shm"_s, u"-journal"_s};

QString defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Orvella"_s;
}

// The list is private: the folder is made, or narrowed, to this user alone
// before any file of it is written. A folder of someone else's is not used.
bool makePrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QByteArray name = QFile::encodeName(folder);
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            return false;
        if (::mkdir(name.constData(), 0700) != 0 && !QFileInfo(folder).isDir())
            return false;
    }
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    if (::chmod(name.constData(), 0700) != 0)
        return false;
    return ::stat(name.constData(), &status) == 0 && (status.st_mode & 0077) == 0;
}

// Something is at `path` that is not a plain file: a link above all, which
// would take the list's writes to wherever it points.
bool isOtherThanAFile(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

// Renames the entry itself, a link included (QFile::rename looks through it).
void moveEntry(const QString &from, const QString &to)
{
    ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

bool entryExists(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The first name beside `path` that holds nothing, not even a log of its own:
// a copy set aside before keeps its place.
QString freeAsideName(const QString &path)
{
    for (int number = 1;; ++number) {
        const QString name = path + asideSuffix + (number == 1 ? QString() : u'.' + QString::number(number));
        const bool taken = entryExists(name) || std::any_of(companions.cbegin(), companions.cend(),
                                                            [&name](const QString &suffix) {
                                                                return entryExists(name + suffix);
                                                            });
        if (!taken)
            return name;
    }
}

void removeWithCompanions(const QString &path)
{
    QFile::remove(path);
    for (const QString &suffix : companions)
        QFile::remove(path + suffix);
}

// Every copy set aside beside `path`, whatever its number, with its log.
void removeSetAside(const QString &path)
{
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    for (const QString &name : folder.entryList({target.fileName() + asideSuffix + u'*'},
                                                QDir::Files | QDir::System | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

} // namespace

enum class Source { None, Database, Older };

struct OfflineDisk::State
{
    std::unique_ptr<OfflineDatabase> database;
    // Where the last read found what it returned, or failed to read.
    Source lastRead = Source::None;
    // The last read could not reach what the file holds: until one does,
    // nothing is written over it.
    bool heldBack = false;
    // A save found the open file gone from its path and wrote a new one.
    bool startedAfresh = false;
};

OfflineDisk::OfflineDisk(std::optional<QString> directory)
    : m_folder(directory.value_or(defaultDirectory()))
    , m_filePath(m_folder + u'/' + databaseName)
    , m_olderFilePath(m_folder + u'/' + olderName)
    , m_state(std::make_shared<State>())
{
}

OfflineDisk::~OfflineDisk() = default;
OfflineDisk::OfflineDisk(const OfflineDisk &) = default;
OfflineDisk &OfflineDisk::operator=(const OfflineDisk &) = default;

OfflineDatabase *OfflineDisk::database(Patience patience) const
{
    // Long enough for a short write of another connection to end; not the
    // seconds that would freeze the window while another program keeps the
    // file (the save is tried again at the next one).
    constexpr int whileRunningMilliseconds = 100;
    const int busyMilliseconds =
        patience == Patience::AtStart ? SqliteConnection::busyTimeoutMilliseconds : whileRunningMilliseconds;
    if (!m_state->database) {
        if (!makePrivateFolder(m_folder))
            return nullptr;
        m_state->database = std::make_unique<OfflineDatabase>(m_filePath, busyMilliseconds);
    } else {
        m_state->database->setBusyTimeout(busyMilliseconds);
    }
    return m_state->database.get();
}

void OfflineDisk::close() const
{
    m_state->database.reset();
}

bool OfflineDisk::save(const OfflineSnapshot &snapshot, Baseline baseline) const
{
    if (m_state->heldBack)
        return false;
    try {
        if (m_state->database && m_state->database->hasMoved())
            return saveAfresh(snapshot, baseline);
        OfflineDatabase *db = database(Patience::DuringTheRun);
        if (!db)
            return false;
        db->save(snapshot, baseline == Baseline::Given);
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "saving the offline copy failed:" << loggedReason(error);
        return false;
    }
    // The database holds what the older file held: it has been converted.
    if (m_state->lastRead == Source::Older) {
        QFile::remove(m_olderFilePath);
        m_state->lastRead = Source::Database;
    }
    return true;
}

bool OfflineDisk::saveAfresh(const OfflineSnapshot &snapshot, Baseline baseline) const
{
    // The open file was deleted (its folder with it, say) or moved away:
    // what is written into it is gone at the next start. The deleted file
    // still reads through the connection, so the baseline it holds goes
    // into the new one; the old connection stays until the new file holds
    // everything, so a failure here loses nothing a later save could write.
    qCWarning(lcStore) << "the offline copy was deleted or moved while open; saving a new one";
    OfflineSnapshot whole = snapshot;
    if (baseline == Baseline::InFile)
        whole.wireDocument = m_state->database->storedBaseline();
    if (!makePrivateFolder(m_folder) || isOtherThanAFile(m_filePath))
        return false;
    constexpr int whileRunningMilliseconds = 100;
    auto fresh = std::make_unique<OfflineDatabase>(m_filePath, whileRunningMilliseconds);
    fresh->save(whole, true);
    m_state->database = std::move(fresh);
    m_state->lastRead = Source::Database;
    m_state->startedAfresh = true;
    return true;
}

bool OfflineDisk::takeStartedAfresh() const
{
    return std::exchange(m_state->startedAfresh, false);
}

OfflineDisk::Read OfflineDisk::read(Patience patience) const
{
    m_state->lastRead = Source::None;
    m_state->heldBack = false;
    if (QFileInfo::exists(m_folder) && !makePrivateFolder(m_folder)) {
        // Not this user's folder, or not one to narrow: nothing in it is read.
        m_state->heldBack = true;
        return Read {.unreached = true};
    }
    if (isOtherThanAFile(m_filePath)) {
        close();
        m_state->lastRead = Source::Database;
        return Read {.unreadable = true, .linked = true, .aLink = QFileInfo(m_filePath).isSymLink()};
    }
    // A link (or a folder) beside a plain database goes aside by itself: the
    // database and the edits it keeps are read as they are.
    QStringList companionsAside;
    bool companionLinked = false;
    for (const QString &suffix : companions) {
        const QString companion = m_filePath + suffix;
        if (!isOtherThanAFile(companion))
            continue;
        close();
        companionLinked = companionLinked || QFileInfo(companion).isSymLink();
        const QString aside = freeAsideName(companion);
        moveEntry(companion, aside);
        companionsAside.append(aside);
    }
    Read found = readDatabase(patience);
    found.companionsAside = companionsAside;
    found.companionLinked = companionLinked;
    return found;
}

OfflineDisk::Read OfflineDisk::readDatabase(Patience patience) const
{
    std::optional<QString> foreignLogAside;
    while (QFileInfo::exists(m_filePath)) {
        try {
            if (OfflineDatabase *db = database(patience)) {
                if (std::optional<OfflineSnapshot> snapshot = db->load()) {
                    m_state->lastRead = Source::Database;
                    return Read {.snapshot = std::move(snapshot), .foreignLogAside = foreignLogAside};
                }
            }
            break;
        } catch (const SqliteError &error) {
            qCWarning(lcStore).noquote() << "opening the offline copy failed:" << loggedReason(error);
            close();
            if (!error.isDamage()) {
                // Locked, or the disk failed: the file may hold edits that a
                // write of an empty start would replace.
                m_state->heldBack = true;
                return unreachedRead();
            }
            if (!foreignLogAside && (error.code() & 0xff) == SQLITE_FORMAT && QFileInfo::exists(m_filePath + u"-wal"_s) &&
                OfflineDatabase::isOursWithoutItsLog(m_filePath)) {
                // The file alone is the list: the log is another database's.
                const QString log = m_filePath + u"-wal"_s;
                foreignLogAside = freeAsideName(log);
                moveEntry(log, *foreignLogAside);
                QFile::remove(m_filePath + u"-shm"_s);
                continue;
            }
            return damagedRead(foreignLogAside);
        } catch (const std::exception &error) {
            qCWarning(lcStore).noquote() << "reading the offline copy failed:" << loggedReason(error);
            close();
            return damagedRead(foreignLogAside);
        }
    }
    if (foreignLogAside)
        return Read {.foreignLogAside = foreignLogAside};
    // A database with nothing committed yet: a conversion a kill cut short
    // leaves the older file whole.
    QFile older(m_olderFilePath);
    if (isOtherThanAFile(m_olderFilePath)) {
        m_state->lastRead = Source::Older;
        return Read {.unreadable = true, .linked = true, .aLink = QFileInfo(m_olderFilePath).isSymLink()};
    }
    if (!older.exists())
        return Read {};
    m_state->lastRead = Source::Older;
    if (!older.open(QIODevice::ReadOnly))
        return Read {.unreadable = true};
    try {
        return Read {.snapshot = OfflineSnapshot::decode(older.readAll())};
    } catch (const DecodingError &error) {
        qCWarning(lcStore).noquote() << "the older offline copy did not read:" << loggedReason(error);
        return Read {.unreadable = true};
    }
}

OfflineDisk::Read OfflineDisk::unreachedRead() const
{
    return Read {.unreached = true, .unreachedQueue = OfflineDatabase::queuedCount(m_filePath)};
}

OfflineDisk::Read OfflineDisk::damagedRead(const std::optional<QString> &foreignLogAside) const
{
    m_state->lastRead = Source::Database;
    Read read {.unreadable = true};
    read.salvaged = OfflineDatabase::salvage(m_filePath);
    read.foreignLogAside = foreignLogAside;
    return read;
}

void OfflineDisk::clear() const
{
    close();
    m_state->heldBack = false;
    removeWithCompanions(m_filePath);
    removeSetAside(m_filePath);
    for (const QString &suffix : companions)
        removeSetAside(m_filePath + suffix);
    QFile::remove(m_olderFilePath);
    removeSetAside(m_olderFilePath);
    removeStaleTemporaries();
}

void OfflineDisk::removeStaleTemporaries() const
{
    // QSaveFile wrote beside the older file, under its name and six random characters.
    const QFileInfo target(m_olderFilePath);
    const QDir folder = target.absoluteDir();
    const QRegularExpression temporary(u"^"_s + QRegularExpression::escape(target.fileName()) +
                                       u"\\.[A-Za-z0-9]{6}$"_s);
    for (const QString &name : folder.entryList({target.fileName() + u".*"_s}, QDir::Files | QDir::Hidden)) {
        if (temporary.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

std::optional<QString> OfflineDisk::setAside() const
{
    switch (m_state->lastRead) {
    case Source::None:
        return std::nullopt;
    case Source::Older: {
        const QString aside = freeAsideName(m_olderFilePath);
        moveEntry(m_olderFilePath, aside);
        return aside;
    }
    case Source::Database: {
        close();
        const QString aside = freeAsideName(m_filePath);
        // The log holds committed changes: it goes with the file, under the
        // name SQLite looks for beside the new one.
        moveEntry(m_filePath, aside);
        moveEntry(m_filePath + u"-wal"_s, aside + u"-wal"_s);
        QFile::remove(m_filePath + u"-shm"_s);
        // A linked companion left here would be followed by the new file.
        for (const QString &suffix : companions) {
            if (isOtherThanAFile(m_filePath + suffix))
                QFile::remove(m_filePath + suffix);
        }
        return aside;
    }
    }
    return std::nullopt;
}

} // namespace orvella
