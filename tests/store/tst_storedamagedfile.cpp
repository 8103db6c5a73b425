// A list saved on this computer that no longer reads whole: whatever of it
// still reads is kept, so an edit made offline reaches the service once after
// a start online, the file goes aside under a name of its own, and the user
// is told how many unsent changes were kept and where the file went.

#include "store/offlinenotice.h"
#include "store/sqlitedb.h"
#include "synctesting.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>

#include <sqlite3.h>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString addedOffline = u"Water the plants"_s;
// Enough for the list's copy to fill pages well past the tables' own.
constexpr int seeded = 400;

int copiesTitled(StandInService &service, const QString &title)
{
    const QList<QJsonObject> &items = service.list().items();
    return int(std::count_if(items.cbegin(), items.cend(),
                             [&](const QJsonObject &item) { return item.value(u"title"_s) == title; }));
}

QByteArray storedBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void runOnFile(const QString &path, const char *sql)
{
    SqliteConnection connection(path);
    connection.execute(sql);
}

// A log another program's database left beside its file, uncopied.
QByteArray logOfAnotherDatabase()
{
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(u"notes.db"_s);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                 "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('theirs');",
                 nullptr, nullptr, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    return storedBytes(path + u"-wal"_s);
}

} // namespace

class TestStoreDamagedFile : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }
    QString path() const { return m_fixture.disk().filePath(); }

    // A run that took the list, lost the service and added a task: the add
    // waits in the file, which the run left whole.
    void leaveOneQueuedAdd()
    {
        Store &store = m_fixture.makeStore(QString(), 500ms);
        finish(store.refresh());
        QVERIFY(store.lastSyncedAt());
        service().setDown(true);
        QVERIFY(finish(store.add(addedOffline, {}, {}, Section::Action, {}, Priority::Medium, {}, LocalID::make()))
                    .value.value_or(false));
        QCOMPARE(store.queuedEdits(), 1);
        m_fixture.store.reset();
        QVERIFY(!QFile::exists(path() + u"-wal"_s));
        // The next start comes after the add's request could still be served.
        m_fixture.clock.advance(std::chrono::duration_cast<std::chrono::seconds>(HttpTransport::defaultDeadline).count() + 1);
        service().setDown(false);
        service().clearRequests();
    }

    void damage(const QString &how)
    {
        if (how == u"baseline") {
            runOnFile(path(), "UPDATE baseline SET wire = x'7b22'");
        } else if (how == u"truncated") {
            // The tables' first pages stay; the list's copy, on the pages
            // after them, is cut off.
            QFile file(path());
            QVERIFY(file.size() > 16 * 4096);
            QVERIFY(file.resize(8 * 4096));
        } else if (how == u"random page") {
            // The page after the schema: the list's version and time.
            QFile file(path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray noise(4096, Qt::Uninitialized);
            QRandomGenerator random(65);
            for (char &byte : noise)
                byte = char(random.generate());
            QVERIFY(file.seek(4096));
            QCOMPARE(file.write(noise), noise.size());
        } else if (how == u"missing table") {
            runOnFile(path(), "DROP TABLE inflight");
        } else if (how == u"foreign log") {
            QFile log(path() + u"-wal"_s);
            QVERIFY(log.open(QIODevice::WriteOnly));
            const QByteArray theirs = logOfAnotherDatabase();
            QVERIFY(!theirs.isEmpty());
            log.write(theirs);
        }
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        // A copy of some size, so the file holds pages beyond its tables'.
        for (int i = 0; i < seeded; ++i)
            service().list().seedItem({{u"title"_s, u"Task %1 with a title of some length to fill pages"_s.arg(i)}});
    }
    void cleanup() { m_fixture.stop(); }

    void anEditMadeOfflineOutlivesADamagedFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("aside"); // which file went aside, beside the list's
        QTest::newRow("baseline that does not read") << u"baseline"_s << u".unreadable"_s;
        QTest::newRow("truncated file") << u"truncated"_s << u".unreadable"_s;
        QTest::newRow("random bytes over a page") << u"random page"_s << u".unreadable"_s;
        QTest::newRow("a table missing") << u"missing table"_s << u".unreadable"_s;
        QTest::newRow("another database's log beside it") << u"foreign log"_s << u"-wal.unreadable"_s;
    }

    void anEditMadeOfflineOutlivesADamagedFile()
    {
        QFETCH(QString, how);
        QFETCH(QString, aside);
        leaveOneQueuedAdd();
        damage(how);
        const QByteArray damaged = storedBytes(path() + (how == u"foreign log" ? u"-wal"_s : QString()));

        Store &store = m_fixture.makeStore();
        QCOMPARE(store.queuedEdits(), 1);
        QVERIFY(shownItemTitled(store, addedOffline));
        const QString told = how == u"foreign log"
            ? OfflineNotice::foreignLogMoved(path() + aside)
            : OfflineNotice::damagedFileMoved(1, path() + aside);
        QCOMPARE(store.lastError(), std::optional(told));
        QVERIFY2(told.contains(u"1 unsent change"_s) || how == u"foreign log", qPrintable(told));

        // A start online: the add goes out once, the list comes afresh, and
        // what the user was told stays until they close it.
        finish(store.sync());
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(copiesTitled(service(), addedOffline), 1);
        QCOMPARE(calls(service()).count(u"addItem"_s), 1);
        QCOMPARE(store.document().items.size(), seeded + 1);
        QCOMPARE(store.lastError(), std::optional(told));
        QCOMPARE(storedBytes(path() + aside), damaged);

        // The new file reads whole at the next start, and says nothing.
        m_fixture.store.reset();
        Store &again = m_fixture.makeStore();
        QCOMPARE(again.lastError(), std::nullopt);
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(again.document().items.size(), seeded + 1);
        QCOMPARE(storedBytes(path() + aside), damaged);
    }

    // A second damage finds the first copy in its place: it stays, and the
    // second goes beside it under the next number.
    void twoDamagesInARowKeepBothCopies()
    {
        leaveOneQueuedAdd();
        damage(u"baseline"_s);
        const QByteArray first = storedBytes(path());
        m_fixture.makeStore();
        QCOMPARE(m_fixture.store->queuedEdits(), 1);
        m_fixture.store.reset();

        damage(u"baseline"_s);
        const QByteArray second = storedBytes(path());
        QVERIFY(second != first);
        Store &store = m_fixture.makeStore();
        QCOMPARE(store.queuedEdits(), 1);
        QCOMPARE(store.lastError(), std::optional(OfflineNotice::damagedFileMoved(1, path() + u".unreadable.2"_s)));
        QCOMPARE(storedBytes(path() + u".unreadable"_s), first);
        QCOMPARE(storedBytes(path() + u".unreadable.2"_s), second);

        finish(store.sync());
        QCOMPARE(copiesTitled(service(), addedOffline), 1);
        // Signing out takes every copy of the account's list with it.
        m_fixture.disk().clear();
        const QStringList left = QDir(m_fixture.folder->path()).entryList(QDir::Files | QDir::System);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", "_s)));
    }
};

ORVELLA_TEST_MAIN(TestStoreDamagedFile)
#include "tst_storedamagedfile.moc"
