/*
 * Checks what a Store restores from disk, what it saves again, and how it sets aside files it
 * cannot use. The disk tests put a snapshot, raw bytes or a link in place, build a store, compare
 * its list and queue, and then read the file back after a save. Files must be in place before
 * makeStore(), and the old store is reset before another one opens the same database.
 * StoreTestAccess drives single steps such as adopt, persist and rebuild without a full sync. The
 * tests at the end cover change signals, limit messages, the sorting of network errors and timed
 * announcements.
 */
#include "api/apierror.h"
#include "api/transporterror.h"
#include "builders.h"
#include "store/sqlitedb.h"
#include "synctesting.h"
#include "storefixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <chrono>

#include <sqlite3.h>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

PendingOp setDone(const QString &id)
{
    return {PendingOp::SetDone {id, true}};
}

PendingOp add(const QString &localID, const QString &title)
{
    return {PendingOp::Add {.localID = localID,
                            .title = title,
                            .note = std::nullopt,
                            .source = std::nullopt,
                            .section = Section::Note,
                            .dueDay = std::nullopt,
                            .priority = Priority::Medium,
                            .links = {}}};
}

// Another program writing the database: it holds the write lock until it
// goes, longer than a save waits for it.
class WriterLock
{
public:
    explicit WriterLock(const QString &path)
    {
        // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would take it only at
        // the first write. m_holding stays false if opening or locking fails, so a test has to
        // check holding() before it relies on the lock.
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) == SQLITE_OK)
            m_holding = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriterLock()
    {
        // The rollback gives up the lock and leaves the data as it was. The handle is closed
        // whatever m_holding says, since sqlite3_open() usually hands one out even when it fails.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    // A copy would roll back and close the same handle a second time.
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    bool holding() const { return m_holding; }

private:
    sqlite3 *m_db = nullptr;
    bool m_holding = false;
};

} // namespace

// Every test gets a freshly started fixture and builds its store itself, so that it can prepare
// the files on disk first.
class TestStoreState : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    void writeSnapshot(const OfflineSnapshot &snapshot) { m_fixture.disk().save(snapshot); }
    // A snapshot file as versions before the database wrote it.
    void writeFile(const QByteArray &bytes) { writeBytes(m_fixture.disk().olderFilePath(), bytes); }
    // A failed QVERIFY in here marks the test as failed but returns from this helper only; the
    // calling test runs on.
    void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty, the same as a file with no bytes. Tests that
    // depend on the difference check for existence or for non-empty bytes as well.
    QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The first name a set-aside snapshot gets. If it is taken, the next one gets ".2" added to
    // it.
    QString asidePath() const { return m_fixture.disk().olderFilePath() + u".unreadable"_s; }
    // Version 7 and a sync time one day before the fixture's clock are fixed here, and tests
    // compare restored stores with these values. The baseline is stored as given, so a test can
    // pass bytes that are no list at all.
    OfflineSnapshot withBaseline(QByteArray baseline, QList<PendingOp> queue = {})
    {
        OfflineSnapshot snapshot;
        snapshot.wireDocument = std::move(baseline);
        snapshot.syncedVersion = 7;
        snapshot.syncedAt = m_fixture.clock.now().addDays(-1);
        snapshot.queue = std::move(queue);
        return snapshot;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void startsEmptyWithoutASnapshot()
    {
        Store &store = m_fixture.makeStore();
        QCOMPARE(store.document(), Document {});
        QCOMPARE(store.queuedEdits(), 0);
        QVERIFY(!store.isOffline());
        QCOMPARE(store.lastSyncedAt(), std::nullopt);
        QVERIFY(store.hasToken());
        QCOMPARE(store.listView().sortField(), SortField::Due);
        QVERIFY(store.listView().showAll());
    }

    void tokenDecidesHasToken_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("hasToken");
        QTest::newRow("none") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional(u""_s) << false;
        QTest::newRow("some") << std::optional(u"abc"_s) << true;
    }

    // The store is built here, not by the fixture, which reads an empty
    // token as the stand-in's own.
    void tokenDecidesHasToken()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, hasToken);
        auto client =
            std::make_unique<APIClient>(m_fixture.service->baseURL(), token, m_fixture.session.get());
        // The client takes the token as it stands, so the empty string reaches the store as an
        // empty string.
        Store store(std::move(client), *m_fixture.keychain, m_fixture.disk(), m_fixture.clock);
        QCOMPARE(store.hasToken(), hasToken);
        finish(store.refresh());
        // Without a token, refresh() has to finish without sending anything; with one, at least
        // one request must arrive.
        QCOMPARE(m_fixture.service->requests().isEmpty(), !hasToken);
    }

    void restoresBaselineAndQueue()
    {
        const QByteArray baseline = WireDocumentBuilder().items(3).focus(u"hiring"_s).bytes();
        writeSnapshot(withBaseline(
            baseline, {setDone(u"i-0"_s), add(u"local-a"_s, u"New"_s), {PendingOp::Delete {u"i-2"_s}}}));

        Store &store = m_fixture.makeStore();
        QCOMPARE(store.queuedEdits(), 3);
        QCOMPARE(StoreTestAccess::syncedVersion(store), 7);
        QCOMPARE(store.lastSyncedAt(), std::optional(m_fixture.clock.now().addDays(-1)));
        const ItemList &items = store.document().items;
        // The queue is replayed over the baseline: three items, plus local-a, minus i-2, makes
        // three. The added item therefore stands at index 2, where i-2 was.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].status, ItemStatus::Done);
        QCOMPARE(items[1].id(), u"i-1"_s);
        QCOMPARE(items[2].id(), u"local-a"_s);
        QCOMPARE(store.document().focus, QStringList {u"hiring"_s});
        // Edits waiting from an earlier run do not make the store offline by themselves.
        QVERIFY(!store.isOffline());
    }

    // The list shown and the kept copy it is rebuilt from hold one item
    // once; an edit copies its own item only, and the kept copy stays as the
    // service sent it.
    void theShownListSharesWhatTheQueueLeftAlone()
    {
        const QByteArray baseline = WireDocumentBuilder().items(4).bytes();
        writeSnapshot(withBaseline(baseline, {setDone(u"i-0"_s)}));
        Store &store = m_fixture.makeStore();
        const std::optional<Document> kept = StoreTestAccess::rebuiltFromBaseline(store);
        QVERIFY(kept);
        // Compares addresses and not values, so an equal copy does not count as shared. Both lists
        // are walked by one index, which works because setDone neither adds nor removes items.
        const auto sharedIds = [&] {
            QStringList ids;
            const ItemList &shown = store.document().items;
            for (qsizetype i = 0; i < shown.size(); ++i) {
                if (&shown.at(i) == &kept->items.at(i))
                    ids.append(shown.at(i).id());
            }
            return ids;
        };
        // i-0 is missing although both lists show it done: the rebuild replays the queue for
        // itself, so each list made its own changed copy of that item.
        QCOMPARE(sharedIds(), (QStringList {u"i-1"_s, u"i-2"_s, u"i-3"_s}));

        // Applies the edit to the shown list without queueing it. That is why the rebuild below
        // still has i-2 open, while a queued edit would show there too.
        StoreTestAccess::applyLocally(store, setDone(u"i-2"_s));
        QCOMPARE(store.document().items.at(2).status, ItemStatus::Done);
        QCOMPARE(sharedIds(), (QStringList {u"i-1"_s, u"i-3"_s}));
        const std::optional<Document> keptAfter = StoreTestAccess::rebuiltFromBaseline(store);
        QCOMPARE(keptAfter->items.at(2).status, ItemStatus::Open);
        QCOMPARE(kept->items.at(2).status, ItemStatus::Open);
    }

    void restoresAnOlderBaselineLeniently()
    {
        // hideDone starts as true so that its loss can be seen: once the settings are removed, the
        // restored store must answer false, and the list itself must still load.
        QJsonObject old =
            QJsonDocument::fromJson(WireDocumentBuilder().items(1).hideDone(true).bytes()).object();
        old.remove(u"settings"_s);
        old.remove(u"focus"_s);
        writeSnapshot(withBaseline(QJsonDocument(old).toJson(QJsonDocument::Compact)));
        Store &store = m_fixture.makeStore();
        QCOMPARE(store.document().items.size(), 1);
        QVERIFY(!store.hideDone());
        QVERIFY(store.document().focus.isEmpty());
        QVERIFY(StoreTestAccess::strikes(store).isEmpty());
    }

    // A snapshot this program cannot read (damaged, or from another format)
    // may hold edits made offline: it is kept beside the new one, untouched.
    void unreadableSnapshotsAreKeptAside_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("kept"); // queued edits that still read
        const auto snapshot = [this](const QByteArray &baseline) {
            return withBaseline(baseline, {setDone(u"i-0"_s), setDone(u"i-1"_s)}).encode();
        };
        const QByteArray readable = snapshot(WireDocumentBuilder().items(2).bytes());
        // Replaces one key of a file that otherwise reads, so a case fails because of that key
        // alone.
        const auto changed = [&readable](const QString &key, const QJsonValue &value) {
            QJsonObject file = QJsonDocument::fromJson(readable).object();
            file.insert(key, value);
            return QJsonDocument(file).toJson(QJsonDocument::Compact);
        };
        // Only the list is damaged here. The two queued edits are read apart from it, so both are
        // kept.
        QTest::newRow("baseline not an object") << snapshot("[1,2,3]") << 2;
        QTest::newRow("baseline not JSON") << snapshot("garbage") << 2;
        QTest::newRow("file not JSON") << QByteArray("{\"wireDocument\":") << 0;
        QTest::newRow("file of another shape") << QByteArray("{\"version\":3}") << 0;
        // Strikes are a flat list of edit and count in turn. These three entries leave the last
        // edit without a count, and that makes the whole file unreadable: none of the edits is
        // kept, although the queue itself is sound.
        QTest::newRow("strikes of odd length") << changed(
            u"strikes"_s,
            QJsonArray {encodePendingOp(setDone(u"i-0"_s)), 2, encodePendingOp(setDone(u"i-1"_s))}) << 0;
        // In a snapshot file one bad edit costs the whole queue, so the good edit for i-0 is not
        // restored either. The database is read edit by edit, and the matching case there keeps
        // one.
        QTest::newRow("queued edit with an unknown priority")
            << changed(u"queue"_s,
                       QJsonArray {encodePendingOp(setDone(u"i-0"_s)),
                                   QJsonObject {{u"update"_s,
                                                 QJsonObject {{u"id"_s, u"i-1"_s},
                                                              {u"title"_s, u"Call Ana"_s},
                                                              {u"priority"_s, u"urgent"_s},
                                                              {u"links"_s, QJsonArray {}}}}}})
            << 0;
    }

    void unreadableSnapshotsAreKeptAside()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, kept);
        writeFile(file);
        // One kept from an earlier start stays; the newer one goes beside it.
        QFile older(asidePath());
        // Takes the first aside name, so the store has to choose another and must not overwrite
        // what is there.
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();

        // The queue is kept whenever it reads, without the list's old copy.
        Store &store = m_fixture.makeStore();
        QCOMPARE(store.queuedEdits(), kept);
        // Even where two edits are kept the list is empty, as there is no baseline to replay them
        // on.
        QCOMPARE(store.document(), Document {});
        QCOMPARE(store.lastSyncedAt(), std::nullopt);

        // The store takes a list and writes a snapshot of its own.
        finish(store.refresh());
        QVERIFY(store.lastSyncedAt());
        QVERIFY(m_fixture.disk().load());
        QCOMPARE(fileBytes(asidePath()), QByteArray("older"));
        QCOMPARE(fileBytes(asidePath() + u".2"_s), file);
        // The file was moved and not copied. If it stayed under its old name, the next start would
        // find it again.
        QVERIFY(!QFile::exists(m_fixture.disk().olderFilePath()));
        QVERIFY(QFile::exists(m_fixture.disk().filePath()));
    }

    // The same rule for the database: one this program cannot read is kept,
    // byte for byte, beside the new one, and never written to.
    void damagedDatabasesAreKeptAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("kept"); // queued edits that still read
        QTest::newRow("not a database") << u"text"_s << 0;
        QTest::newRow("database of a later format") << u"format"_s << 0;
        QTest::newRow("database of another program") << u"foreign"_s << 0;
        QTest::newRow("queued edit that does not read") << u"edit"_s << 1;
        QTest::newRow("baseline that does not read") << u"baseline"_s << 2;
        QTest::newRow("version missing") << u"version"_s << 2;
    }

    void damagedDatabasesAreKeptAside()
    {
        QFETCH(QString, damage);
        QFETCH(int, kept);
        const QString path = m_fixture.disk().filePath();
        // The connection lives for one call only, so the database is closed again before the test
        // reads its bytes.
        const auto withSql = [&](const char *sql) {
            SqliteConnection connection(path);
            connection.execute(sql);
        };
        if (damage == u"text") {
            writeBytes(path, "{\"wireDocument\":\"e30=\",\"queue\":[]}");
        } else if (damage == u"format") {
            // The file is a sound database with a table named queue. Only its user_version of 3
            // tells the store that the format is not its own.
            withSql("CREATE TABLE queue (edit BLOB); PRAGMA user_version = 3;");
        } else if (damage == u"foreign") {
            // This database keeps SQLite's default user_version of 0, as an empty one does. The
            // foreign table is what must stop the store from treating it as new and writing into
            // it.
            withSql("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');");
        } else {
            const QByteArray baseline =
                damage == u"baseline" ? QByteArray("garbage") : WireDocumentBuilder().items(2).bytes();
            writeSnapshot(withBaseline(baseline, {setDone(u"i-0"_s), setDone(u"i-1"_s)}));
            // The two stored edits differ, so max(edit) picks exactly one of them to overwrite.
            // The other still reads, which gives the expected count of 1.
            if (damage == u"edit")
                withSql("UPDATE queue SET edit = x'7b226d6f7665223a317d' WHERE edit = (SELECT max(edit) FROM queue)");
            else if (damage == u"version")
                withSql("DELETE FROM state WHERE key = 'syncedVersion'");
        }
        // Gives the refresh an item to bring back, since the toggle further down needs one in the
        // list.
        m_fixture.service->list().seedItem({{u"title"_s, u"Call Ana"_s}});
        // Taken after the damage is done and before a store opens the file, so it is the exact
        // content that must turn up under the aside name.
        const QByteArray damaged = fileBytes(path);
        QVERIFY(!damaged.isEmpty());
        // With a write-ahead log left over, part of the data would lie outside the main file and
        // the byte comparison would prove too little.
        QVERIFY(!QFile::exists(path + u"-wal"_s));

        Store &store = m_fixture.makeStore();
        QCOMPARE(store.queuedEdits(), kept);
        QCOMPARE(store.document(), Document {});
        finish(store.refresh());
        QVERIFY(store.lastSyncedAt());
        QVERIFY(m_fixture.disk().load());
        QCOMPARE(fileBytes(path + u".unreadable"_s), damaged);
        // Later writes go to the new database only.
        goOffline(store);
        // Counted here and not taken from the kept column, because the refresh in between may have
        // sent the restored edits. The toggle must add exactly one to this number, also after a
        // restart.
        const qint64 waiting = store.queuedEdits();
        finish(store.toggle(store.document().items.constFirst()));
        QCOMPARE(fileBytes(path + u".unreadable"_s), damaged);
        m_fixture.store.reset();
        QCOMPARE(m_fixture.makeStore().queuedEdits(), waiting + 1);
        QCOMPARE(fileBytes(path + u".unreadable"_s), damaged);
    }

    // The list's files are never reached through a link: whatever a link in
    // their place points at, a file of someone else's or nothing yet, stays
    // as it was, and the store starts afresh in its own folder and says so.
    void linkedStoreIsNeverFollowed_data()
    {
        QTest::addColumn<QString>("suffix"); // which of the files is a link
        QTest::addColumn<bool>("toAFile"); // to a file that is there, or to nothing
        // A link beside a database that reads goes aside alone (tst_storevanishedfile).
        QTest::newRow("database, to nothing") << u""_s << false;
        // The database row and the older-snapshot row point at readable data with a queued edit,
        // while the first row leaves the link dangling. Following a dangling link would create a
        // file at its target.
        QTest::newRow("database, to another file") << u""_s << true;
        QTest::newRow("older snapshot, to another file") << u"older"_s << true;
    }

    void linkedStoreIsNeverFollowed()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, toAFile);
        const QString path = m_fixture.disk().filePath();
        const bool older = suffix == u"older"_s;
        const QString linkPath = older ? m_fixture.disk().olderFilePath() : path + suffix;

        // Somewhere else, a readable list with queued edits: were it
        // followed, its edits would come back.
        QTemporaryDir elsewhere;
        // The target lies in a folder of its own, outside the store's, so anything written through
        // the link shows up there.
        const QString target = elsewhere.filePath(u"target.db"_s);
        if (toAFile) {
            if (older) {
                writeBytes(target, withBaseline(WireDocumentBuilder().items(2).bytes(), {setDone(u"i-0"_s)}).encode());
            } else {
                // A second disk writes a real database, which is then renamed to the target's
                // name. Following the link would thus succeed and bring back one edit, and the
                // count of 0 below means something.
                const OfflineDisk other(elsewhere.path());
                QVERIFY(other.save(withBaseline(WireDocumentBuilder().items(2).bytes(), {setDone(u"i-0"_s)})));
                QVERIFY(QFile::rename(other.filePath(), target));
            }
        }
        // A companion is linked beside a database that reads well.
        if (!suffix.isEmpty() && !older) {
            writeSnapshot(withBaseline(WireDocumentBuilder().items(1).bytes(), {setDone(u"i-0"_s)}));
            QVERIFY(QFile::remove(path + suffix) || !QFile::exists(path + suffix));
        }
        QVERIFY(QFile::link(target, linkPath));
        // Listed after the target is in place, hidden files included, so that a journal or any
        // other companion file made beside the target is noticed later.
        const QStringList before = QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden);
        const QByteArray targetBytes = fileBytes(target);
        m_fixture.service->list().seedItem({{u"title"_s, u"Call Ana"_s}});

        Store &store = m_fixture.makeStore();
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.document(), Document {});
        QCOMPARE(store.lastError(),
                 std::optional(u"The saved copy of the list was a link to another place, so it was set aside and "
                               u"a new copy started."_s));
        finish(store.refresh());
        QCOMPARE(store.document().items.size(), 1);
        goOffline(store);
        // A toggle made offline has to be saved, which forces a write to the new database before
        // the files are inspected.
        finish(store.toggle(store.document().items.constFirst()));

        // The new list is a plain file of the folder's own, and the link's
        // target is as it was: no file there was made or written.
        const QFileInfo database(path);
        QVERIFY(database.exists());
        QVERIFY(!database.isSymLink());
        QVERIFY(!QFileInfo(linkPath).isSymLink());
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), before);
        QCOMPARE(fileBytes(target), targetBytes);
        // For the dangling link this must still be false: the store may not have created the
        // target through it.
        QCOMPARE(QFileInfo::exists(target), toAFile);
        // The link itself is kept aside where the user can see it.
        if (suffix.isEmpty() || older)
            QVERIFY(QFileInfo(linkPath + u".unreadable"_s).isSymLink());
        m_fixture.store.reset();
        // The one edit is the toggle made offline above, read back from the new database.
        QCOMPARE(m_fixture.makeStore().queuedEdits(), 1);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    // A snapshot file of an earlier version is read once and converted: its
    // list and queue come back, and from then on only the database is used.
    // A conversion cut short by a kill leaves an empty database and the old
    // file whole: it is read again.
    void anOlderSnapshotIsConvertedOnce_data()
    {
        QTest::addColumn<bool>("emptyDatabase");
        QTest::newRow("first start of the new version") << false;
        QTest::newRow("after a conversion cut short") << true;
    }

    void anOlderSnapshotIsConvertedOnce()
    {
        QFETCH(bool, emptyDatabase);
        // The snapshot also gets a strike count of 2 and a mark five seconds old for its edit.
        // They show in the comparison of whole snapshots below, so a conversion that dropped
        // either would fail.
        OfflineSnapshot older = withBaseline(WireDocumentBuilder().items(2).bytes(), {setDone(u"i-0"_s)});
        older.strikes = QHash<PendingOp, qint64> {{setDone(u"i-0"_s), 2}};
        older.inFlight = marksByEdit(older.queue, {{setDone(u"i-0"_s), m_fixture.clock.now().addSecs(-5)}});
        // As earlier versions wrote it: one JSON text, the baseline in base64.
        const QByteArray file = older.encode();
        QVERIFY(file.startsWith("{\"wireDocument\":\""));
        writeFile(file);
        // A file of no bytes is a valid, empty database to SQLite. The store must not take it for
        // a finished conversion, or the older list and its edits would be passed over.
        if (emptyDatabase)
            writeBytes(m_fixture.disk().filePath(), QByteArray());

        Store &store = m_fixture.makeStore();
        QCOMPARE(store.queuedEdits(), 1);
        QCOMPARE(store.document().items.size(), 2);
        QCOMPARE(store.document().items.at(0).status, ItemStatus::Done);
        QCOMPARE(store.lastSyncedAt(), std::optional(older.syncedAt));
        QVERIFY(!QFile::exists(m_fixture.disk().olderFilePath()));
        // A converted file is removed and not set aside; the aside name is for files that could
        // not be used.
        QVERIFY(!QFile::exists(asidePath()));
        QCOMPARE(m_fixture.disk().load(), std::optional(older));

        goOffline(store);
        finish(store.toggle(store.document().items.at(1)));
        m_fixture.store.reset();
        Store &again = m_fixture.makeStore();
        // One edit came through the conversion and one from the toggle. Both are now read from the
        // database, since the older file is gone.
        QCOMPARE(again.queuedEdits(), 2);
        QCOMPARE(again.document().items.at(1).status, ItemStatus::Done);
    }

    void aReadableSnapshotStaysWhereItIs()
    {
        writeSnapshot(withBaseline(WireDocumentBuilder().items(2).bytes(), {setDone(u"i-0"_s)}));
        Store &store = m_fixture.makeStore();
        QCOMPARE(store.queuedEdits(), 1);
        QVERIFY(!QFile::exists(asidePath()));
        QCOMPARE(m_fixture.disk().load()->queue, QList<PendingOp> {setDone(u"i-0"_s)});
    }

    // Before the first load there is no list to save; queued edits are saved
    // all the same, and a new store finds them.
    void persistBeforeTheFirstLoadKeepsOnlyTheQueue()
    {
        Store &store = m_fixture.makeStore();
        // With neither a list nor a queued edit there is nothing to save, so this call must not
        // even create the file.
        StoreTestAccess::persist(store);
        QVERIFY(!QFile::exists(m_fixture.disk().filePath()));
        StoreTestAccess::setQueue(store, {setDone(u"i-0"_s)});
        StoreTestAccess::persist(store);
        QCOMPARE(m_fixture.disk().load()->queue, QList<PendingOp> {setDone(u"i-0"_s)});

        m_fixture.store.reset();
        Store &again = m_fixture.makeStore();
        QCOMPARE(again.queuedEdits(), 1);
        // A saved queue alone must not look like a finished sync: there is still no sync time and
        // no list.
        QVERIFY(!again.lastSyncedAt());
        QVERIFY(again.document().items.isEmpty());
    }

    void persistKeepsOnlyStrikesOfQueuedEdits()
    {
        writeSnapshot(withBaseline(WireDocumentBuilder().items(2).bytes(), {setDone(u"i-0"_s)}));
        Store &store = m_fixture.makeStore();
        // The edit for "gone" is not in the queue, so its count of 4 has to disappear from memory
        // and from the file, while the count of 2 for i-0 stays.
        StoreTestAccess::setStrikes(store, {{setDone(u"i-0"_s), 2}, {setDone(u"gone"_s), 4}});
        StoreTestAccess::persist(store);
        QCOMPARE(StoreTestAccess::strikes(store), (QHash<PendingOp, qint64> {{setDone(u"i-0"_s), 2}}));
        QCOMPARE(m_fixture.disk().load()->strikes, (QHash<PendingOp, qint64> {{setDone(u"i-0"_s), 2}}));

        StoreTestAccess::setQueue(store, {});
        StoreTestAccess::persist(store);
        // When no strikes are left, the snapshot holds no value for them instead of an empty
        // table.
        QCOMPARE(m_fixture.disk().load()->strikes, std::nullopt);
    }

    void adoptTakesTheServersCopyInOnePass()
    {
        Store &store = m_fixture.makeStore();
        // The store is put offline with an error showing, so that adopting a copy has both to
        // clear.
        StoreTestAccess::setOffline(store, true);
        store.setLastError(u"Server error 500: down"_s);
        // The spies are made after the store was set offline, so they count only what adopt()
        // emits.
        QSignalSpy documentChanges(&store, &Store::documentChanged);
        QSignalSpy offlineChanges(&store, &Store::isOfflineChanged);

        const WireDocumentBuilder list = WireDocumentBuilder().items(2);
        StoreTestAccess::adopt(store, {list.document(), list.bytes(), 42});
        QCOMPARE(store.document(), list.document());
        QVERIFY(!store.isOffline());
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(store.lastRefresh(), std::optional(m_fixture.clock.now()));
        QCOMPARE(store.lastSyncedAt(), std::optional(m_fixture.clock.now()));
        QCOMPARE(documentChanges.count(), 1);
        QCOMPARE(offlineChanges.count(), 1);
        const auto saved = m_fixture.disk().load();
        QVERIFY(saved);
        QCOMPARE(saved->wireDocument, list.bytes());
        QCOMPARE(saved->syncedVersion, 42);

        // The same copy again changes nothing anyone sees.
        StoreTestAccess::adopt(store, {list.document(), list.bytes(), 43});
        QCOMPARE(documentChanges.count(), 1);
    }

    // A copy's megabytes go once the file holds them; a copy the file could
    // not take is kept, and the next save that reaches the file writes it.
    void aNewCopyIsKeptUntilTheFileHasIt()
    {
        Store &store = m_fixture.makeStore();
        const WireDocumentBuilder first = WireDocumentBuilder().items(2);
        StoreTestAccess::adopt(store, {first.document(), first.bytes(), 42});
        QVERIFY(!StoreTestAccess::holdsBaselineBytes(store));
        QCOMPARE(m_fixture.disk().load()->wireDocument, first.bytes());

        const WireDocumentBuilder second = WireDocumentBuilder().items(3);
        {
            // The lock lasts until the end of this block. It has to be gone before the checks
            // below, where the store saves again.
            WriterLock other(m_fixture.disk().filePath());
            QVERIFY(other.holding());
            StoreTestAccess::adopt(store, {second.document(), second.bytes(), 43});
            QVERIFY(StoreTestAccess::holdsBaselineBytes(store));
        }
        // The failed save left the earlier copy whole in the file: still version 42, not a mixture
        // of the two.
        QCOMPARE(m_fixture.disk().load()->syncedVersion, 42);

        // The queue is changed after the failed save, so the next one has to write both the
        // waiting copy and the new edit together.
        StoreTestAccess::setQueue(store, {setDone(u"i-0"_s)});
        StoreTestAccess::persist(store);
        QVERIFY(!StoreTestAccess::holdsBaselineBytes(store));
        const auto saved = m_fixture.disk().load();
        QVERIFY(saved);
        QCOMPARE(saved->wireDocument, second.bytes());
        QCOMPARE(saved->syncedVersion, 43);
        QCOMPARE(saved->queue, QList<PendingOp> {setDone(u"i-0"_s)});

        // A later start reads that copy with its queue.
        m_fixture.store.reset();
        Store &again = m_fixture.makeStore();
        QCOMPARE(again.document().items.size(), 3);
        // The second copy has i-0 open; it shows as done because the saved queue is replayed over
        // it at the start.
        QVERIFY(again.document().items.at(0).isDone());
    }

    void rebuildStartsFromTheCurrentBaseline()
    {
        const WireDocumentBuilder first = WireDocumentBuilder().items(2);
        writeSnapshot(withBaseline(first.bytes(), {setDone(u"i-0"_s)}));
        Store &store = m_fixture.makeStore();
        QVERIFY(store.document().items.at(0).isDone());

        // Keeps i-0 under a new title and has i-5 where i-1 was, so a rebuild from the old
        // baseline would show in the title as well as in the ids.
        const WireDocumentBuilder second = WireDocumentBuilder()
                                               .item(makeWireItem(u"i-0"_s, u"Renamed on the service"_s))
                                               .item(makeWireItem(u"i-5"_s));
        StoreTestAccess::adopt(store, {second.document(), second.bytes(), 8});
        std::optional<Document> rebuilt = StoreTestAccess::rebuiltFromBaseline(store);
        QVERIFY(rebuilt);
        QCOMPARE(rebuilt->items.size(), 2);
        QCOMPARE(rebuilt->items.at(0).title, u"Renamed on the service"_s);
        // The queued edit outlives the adopted copy: the title comes from the service and the done
        // status from the queue.
        QVERIFY(rebuilt->items.at(0).isDone());
        QCOMPARE(rebuilt->items.at(1).id(), u"i-5"_s);

        // Back to the first copy, and the queue grows: both show.
        StoreTestAccess::adopt(store, {first.document(), first.bytes(), 9});
        // Only the queue is set here. The rebuild must read it as it is now and not reuse the
        // result made with one edit.
        StoreTestAccess::setQueue(store, {setDone(u"i-0"_s), setDone(u"i-1"_s)});
        rebuilt = StoreTestAccess::rebuiltFromBaseline(store);
        QVERIFY(rebuilt);
        QCOMPARE(rebuilt->items.size(), 2);
        QVERIFY(rebuilt->items.at(0).isDone() && rebuilt->items.at(1).isDone());
        QCOMPARE(rebuilt->items.at(1).title, first.document().items.at(1).title);
    }

    void equalAssignmentsAreSilent()
    {
        Store &store = m_fixture.makeStore();
        QSignalSpy search(&store.listView(), &ListViewState::searchChanged);
        QSignalSpy ascending(&store.listView(), &ListViewState::sortAscendingChanged);
        QSignalSpy filter(&store.listView(), &ListViewState::sectionFilterChanged);
        store.listView().setSearch(QString());
        store.listView().setSearch(u"bank"_s);
        store.listView().setSearch(u"bank"_s);
        // Negating the current value makes sure that this is a real change, whatever the starting
        // order is.
        store.listView().setSortAscending(!store.listView().sortAscending());
        store.listView().setSectionFilter(std::nullopt);
        store.listView().setSectionFilter(Section::Waiting);
        store.listView().setSectionFilter(Section::Waiting);
        // Of three calls, the first sets the empty text already there and the third repeats
        // "bank", which leaves one signal. The section filter goes the same way, from no filter to
        // Waiting once.
        QCOMPARE(search.count(), 1);
        QCOMPARE(ascending.count(), 1);
        QCOMPARE(filter.count(), 1);
    }

    void limitText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << uR"({"message":"You have reached 100 tasks.","limit":100})"_s
                                 << u"You have reached 100 tasks."_s;
        // An empty message is still a message: the result is empty, and the raw body is not shown
        // in its place.
        QTest::newRow("empty message") << uR"({"message":""})"_s << QString();
        QTest::newRow("plain text") << u"Too many tasks"_s << u"Too many tasks"_s;
        // Without a "message" that is text, the body comes back unchanged, whether it is an
        // object, an array or no JSON at all.
        QTest::newRow("no message") << uR"({"error":"limit"})"_s << uR"({"error":"limit"})"_s;
        QTest::newRow("message not text") << uR"({"message":5})"_s << uR"({"message":5})"_s;
        QTest::newRow("array") << u"[1]"_s << u"[1]"_s;
    }

    void limitText()
    {
        QFETCH(QString, body);
        QFETCH(QString, text);
        QCOMPARE(Store::limitText(body), text);
    }

    // Unreachable covers failures in which no answer came from the service. A cancelled request, a
    // failed TLS handshake and any reply with a status are failures of another kind.
    void unreachableOrFailure()
    {
        using Error = QNetworkReply::NetworkError;
        for (const Error code :
             {Error::HostNotFoundError, Error::ConnectionRefusedError, Error::RemoteHostClosedError,
              Error::TimeoutError, Error::TemporaryNetworkFailureError, Error::NetworkSessionFailedError,
              Error::UnknownNetworkError})
            QVERIFY2(Store::isUnreachable(TransportError::fromNetworkError(code)),
                     qPrintable(QString::number(code)));
        QVERIFY(Store::isUnreachable(TransportError::timedOut()));

        for (const Error code : {Error::OperationCanceledError, Error::SslHandshakeFailedError,
                                 Error::ProtocolFailure, Error::ContentNotFoundError})
            QVERIFY2(!Store::isUnreachable(TransportError::fromNetworkError(code)),
                     qPrintable(QString::number(code)));
        QVERIFY(!Store::isUnreachable(TransportError::insecureConnection()));
        // Even a 503 is an answer, so the service was reached.
        QVERIFY(!Store::isUnreachable(APIError::server(503, u"down"_s)));
        QVERIFY(!Store::isUnreachable(APIError::unauthorised()));
        QVERIFY(!Store::isUnreachable(APIError::notConfigured()));
        QVERIFY(!Store::isUnreachable(std::runtime_error("other")));
    }

    void announcementsClearThemselves()
    {
        // Timers come due in the order of their ends, however late the loop
        // turns: the second text comes inside the first one's time, and the
        // look comes past that time and inside the second's.
        m_fixture.timings.announcement = 3000ms;
        // Built after the announcement time is set to 3000 ms, so that the store works with that
        // time.
        Store &store = m_fixture.makeStore();
        QSignalSpy changes(&store, &Store::flashChanged);
        const auto announceTwice = [&](const QString &first, const QString &second) {
            StoreTestAccess::announce(store, first);
            QTimer::singleShot(1400ms, Qt::PreciseTimer, &store,
                               [&store, second] { StoreTestAccess::announce(store, second); });
            // The outer optional tells whether the look has taken place, the inner one is the text
            // seen, which may be none. If the wait runs out the result is none, and the comparison
            // with a text fails.
            std::optional<std::optional<QString>> seen;
            // The look's timer belongs to this local object, which is destroyed before seen. A
            // timer still waiting when the function returns is cancelled and cannot write to a
            // variable that is gone.
            const QObject looking;
            QTimer::singleShot(3000ms, Qt::PreciseTimer, &looking, [&] { seen = store.flash(); });
            return QTest::qWaitFor([&] { return seen.has_value(); }, patienceMs) ? *seen : std::nullopt;
        };
        // The first text would end at 3000 ms. The second comes at 1400 ms and lasts until 4400
        // ms, so the look at 3000 ms must find it. If the first text's timer still ran, it would
        // have cleared it.
        QCOMPARE(announceTwice(u"Synced"_s, u"Back online"_s), std::optional(u"Back online"_s));
        QTRY_COMPARE(store.flash(), std::nullopt);
        // The three changes are the first text, the second text and the clearing. Waiting for the
        // clearing also lets the next round start with nothing shown.
        QCOMPARE(changes.count(), 3);

        // The text already shown: its time starts again, silently.
        QCOMPARE(announceTwice(u"Synced"_s, u"Synced"_s), std::optional(u"Synced"_s));
        // Only the first "Synced" adds a change, from 3 to 4. The repeat at 1400 ms is silent, and
        // the clearing is not due until 4400 ms, after this check.
        QCOMPARE(changes.count(), 4);
    }
};

ORVELLA_TEST_MAIN(TestStoreState)
#include "tst_storestate.moc"
