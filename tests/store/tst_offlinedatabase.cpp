// The offline snapshot on disk: every save is one committed state that a
// kill leaves whole, a change costs a few small rows, and the files are this
// user's alone.

#include "builders.h"
#include "store/offlinedisk.h"
#include "store/sqlitedb.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <sqlite3.h>
#include <unistd.h>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

PendingOp tick(const QString &id, bool done = true)
{
    return {PendingOp::SetDone {id, done}};
}

PendingOp note(const QString &id, const QString &text)
{
    return {PendingOp::Update {.id = id,
                               .title = u"Call Ana"_s,
                               .note = text,
                               .source = std::nullopt,
                               .dueDay = u"2026-05-02"_s,
                               .priority = Priority::High,
                               .links = {}}};
}

OfflineSnapshot loaded(QByteArray baseline, qint64 version)
{
    OfflineSnapshot snapshot;
    snapshot.wireDocument = std::move(baseline);
    snapshot.syncedVersion = version;
    snapshot.syncedAt = QDateTime(QDate(2026, 3, 14), QTime(15, 0, 0, 500), Qt::UTC).addSecs(version);
    return snapshot;
}

// What a kill leaves: the files as they are on disk while the writer still
// holds the database open, copied to a folder of their own.
bool copyAsKilled(const QString &from, const QString &to)
{
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

// Another program's connection that keeps the database to itself (SQLite's
// exclusive locking mode) until it is let go.
class ExclusiveHolder
{
public:
    explicit ExclusiveHolder(const QString &path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            return;
        m_holding = sqlite3_exec(m_db,
                                 "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                 "SELECT count(*) FROM sqlite_master;",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveHolder() { release(); }
    bool holding() const { return m_holding; }
    void release()
    {
        if (!m_db)
            return;
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_holding = false;
};

std::optional<qint64> bytesWritten()
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

using Step = std::function<void(OfflineSnapshot &)>;

// The sending each queued edit went out as, in queue order (0: none).
QList<quint64> sendingsOf(const std::optional<OfflineSnapshot> &snapshot)
{
    QList<quint64> sendings;
    if (snapshot) {
        for (const PendingOp &op : snapshot->queue)
            sendings.append(op.sending);
    }
    return sendings;
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestOfflineDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A sequence of changes as the store makes them; after each, a kill
    // leaves exactly the state just saved.
    void everySaveIsACommittedState_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        const QByteArray newer = WireDocumentBuilder().items(5).bytes();
        const Step queueTick = [](OfflineSnapshot &s) { s.queue.append(tick(u"i-1"_s)); };
        const Step queueNote = [](OfflineSnapshot &s) { s.queue.append(note(u"i-2"_s, u"first"_s)); };
        const Step markHead = [](OfflineSnapshot &s) {
            s.inFlight = marksByEdit(s.queue, {{s.queue.first(), s.syncedAt.addSecs(30)}});
        };
        const Step replayHead = [](OfflineSnapshot &s) {
            QList<PendingOp> applied = s.applied.value_or(QList<PendingOp> {});
            applied.append(s.queue.takeFirst());
            s.applied = applied;
            s.inFlight.reset();
            s.appliedVersion = s.syncedVersion + 1;
        };
        const Step strike = [](OfflineSnapshot &s) {
            s.strikes = QHash<PendingOp, qint64> {{s.queue.first(), s.strikes ? 2 : 1}};
        };
        const Step remap = [](OfflineSnapshot &s) {
            s.queue = {note(u"i-9"_s, u"moved"_s), tick(u"i-9"_s, false)};
            s.strikes.reset();
        };
        const Step reload = [newer](OfflineSnapshot &s) {
            s = loaded(newer, s.syncedVersion + 2);
        };
        const Step sameCopy = [newer](OfflineSnapshot &s) {
            // Equal bytes that are not the ones saved: nothing to write.
            s.wireDocument = QByteArray(newer.constData(), newer.size());
            s.syncedAt = s.syncedAt.addSecs(60);
        };
        QTest::newRow("queue, mark, replay, strike, reload")
            << QList<Step> {queueTick, queueNote, markHead, replayHead, strike, strike, reload};
        QTest::newRow("queue changed in the middle, then emptied")
            << QList<Step> {queueTick, queueNote, remap, queueTick, replayHead, replayHead, replayHead};
        QTest::newRow("reload, same copy again, queue") << QList<Step> {reload, sameCopy, queueTick, markHead};
        // Two equal ticks, the first sent; then the second goes out too, and
        // only the sending each names tells them apart.
        const Step queueSameTick = [](OfflineSnapshot &s) { s.queue.append(tick(u"i-1"_s)); };
        const Step markSecond = [](OfflineSnapshot &s) {
            s.queue[1].sending = 2;
            s.inFlight->insert(2, SentEdit {s.queue.at(1), s.syncedAt.addSecs(40)});
        };
        const Step firstAnswered = [](OfflineSnapshot &s) {
            s.inFlight->remove(s.queue.takeFirst().sending);
        };
        QTest::newRow("equal edits, each its own sending")
            << QList<Step> {queueTick, markHead, queueSameTick, markSecond, firstAnswered, replayHead};

        const Step queueMany = [](OfflineSnapshot &s) {
            for (int i = 0; i < 12; ++i)
                s.queue.append(i % 3 == 0
                                   ? note(u"i-"_s + QString::number(i % 4), u"n"_s + QString::number(i))
                                   : tick(u"i-"_s + QString::number(i % 4), i % 2 == 0));
        };
        const Step replayHeadIdArrives = [](OfflineSnapshot &s) {
            s.queue.removeFirst();
            s.queue = orvella::remap(s.queue, u"i-2"_s, u"s-2"_s);
        };
        const Step idArrives = [](OfflineSnapshot &s) {
            s.queue = orvella::remap(s.queue, u"i-3"_s, u"s-3"_s);
        };
        const Step putBackInTheMiddle = [](OfflineSnapshot &s) {
            s.queue.insert(s.queue.size() / 2, note(u"i-8"_s, u"again"_s));
        };
        const Step leaveTheMiddle = [](OfflineSnapshot &s) {
            s.queue.removeAt(s.queue.size() / 2);
        };
        const Step replayTwoAndQueue = [](OfflineSnapshot &s) {
            s.queue.remove(0, 2);
            s.queue.append(tick(u"i-5"_s));
        };
        QTest::newRow("head replayed as an id arrives further on, in place, in the middle") << QList<Step> {
            queueMany,         replayHeadIdArrives, idArrives, putBackInTheMiddle, leaveTheMiddle,
            replayTwoAndQueue, replayHeadIdArrives, remap,     queueMany};
    }

    // The file the released version wrote keeps one mark an edit, by what
    // the edit asks. Read now, each mark is a sending of its own: that of
    // the first queued edit equal to it, as that version took it, or of an
    // edit sent beside the queue; an equal edit queued later never went.
    // Saved again, it is in this version's format, and reads the same.
    void aFileOfMarksByEditIsRead()
    {
        QTemporaryDir root;
        const OfflineDisk disk(root.path());
        const QByteArray baseline = WireDocumentBuilder().items(3).bytes();
        const QDateTime syncedAt(QDate(2026, 3, 14), QTime(15, 0), Qt::UTC);
        const PendingOp flagOut {PendingOp::SetFlagged {u"i-3"_s, true}};
        {
            SqliteConnection file(disk.filePath());
            file.execute(R"(
CREATE TABLE state (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE baseline (id INTEGER PRIMARY KEY CHECK (id = 1), wire BLOB NOT NULL);
CREATE TABLE queue (position INTEGER PRIMARY KEY, edit BLOB NOT NULL);
CREATE TABLE applied (position INTEGER PRIMARY KEY, edit BLOB NOT NULL);
CREATE TABLE strikes (edit BLOB PRIMARY KEY NOT NULL, count INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE inflight (edit BLOB PRIMARY KEY NOT NULL, sent_at INTEGER NOT NULL) WITHOUT ROWID;
PRAGMA user_version = 1;
)");
            SqliteStatement(file.handle(), "INSERT INTO baseline (id, wire) VALUES (1, ?)").bind(1, baseline).run();
            SqliteStatement state(file.handle(), "INSERT INTO state (key, value) VALUES (?, ?)");
            state.bindText(1, "syncedVersion").bind(2, 4).run();
            state.bindText(1, "syncedAt").bind(2, syncedAt.toMSecsSinceEpoch()).run();
            SqliteStatement queue(file.handle(), "INSERT INTO queue (position, edit) VALUES (?, ?)");
            const QList<PendingOp> queued {tick(u"i-1"_s), note(u"i-2"_s, u"later"_s), tick(u"i-1"_s)};
            for (qsizetype i = 0; i < queued.size(); ++i)
                queue.bind(1, i + 1).bind(2, pendingOpBytes(queued.at(i))).run();
            SqliteStatement marks(file.handle(), "INSERT INTO inflight (edit, sent_at) VALUES (?, ?)");
            marks.bind(1, pendingOpBytes(tick(u"i-1"_s))).bind(2, syncedAt.addSecs(10).toMSecsSinceEpoch()).run();
            marks.bind(1, pendingOpBytes(flagOut)).bind(2, syncedAt.addSecs(20).toMSecsSinceEpoch()).run();
        }

        std::optional<OfflineSnapshot> read = disk.load();
        QVERIFY(read && read->inFlight);
        QCOMPARE(read->wireDocument, baseline);
        QCOMPARE(read->syncedVersion, 4);
        const QList<PendingOp> queued {tick(u"i-1"_s), note(u"i-2"_s, u"later"_s), tick(u"i-1"_s)};
        QCOMPARE(read->queue, queued);
        const QList<quint64> sendings = sendingsOf(read);
        QVERIFY(sendings.at(0) != 0);
        QCOMPARE(sendings.mid(1), (QList<quint64> {0, 0}));
        QCOMPARE(read->inFlight->size(), 2);
        QCOMPARE(read->inFlight->value(sendings.at(0)).op, tick(u"i-1"_s));
        QCOMPARE(read->inFlight->value(sendings.at(0)).sentAt, syncedAt.addSecs(10));
        const auto beside = std::find_if(read->inFlight->cbegin(), read->inFlight->cend(),
                                         [&](const SentEdit &sent) { return sent.op == flagOut; });
        QVERIFY(beside != read->inFlight->cend());
        QVERIFY(!sendings.contains(beside.key()));
        QCOMPARE(beside->sentAt, syncedAt.addSecs(20));

        // Written on in this version's format: the later tick goes out in its turn.
        read->queue[2].sending = beside.key() + 1;
        read->inFlight->insert(beside.key() + 1, SentEdit {read->queue.at(2), syncedAt.addSecs(30)});
        disk.save(*read);
        const OfflineDisk again(root.path());
        const std::optional<OfflineSnapshot> reread = again.load();
        QCOMPARE(reread, read);
        QCOMPARE(sendingsOf(reread), sendingsOf(read));
    }

    void everySaveIsACommittedState()
    {
        QFETCH(QList<Step>, steps);
        QTemporaryDir root;
        const QString live = root.filePath(u"live"_s);
        const OfflineDisk disk(live);
        OfflineSnapshot state = loaded(WireDocumentBuilder().items(3).bytes(), 4);
        disk.save(state);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            steps.at(i)(state);
            disk.save(state);
            const QString killed = root.filePath(u"killed-"_s + QString::number(i));
            QVERIFY(QDir().mkpath(killed));
            QVERIFY(copyAsKilled(live, killed));
            const OfflineDisk after(killed);
            const std::optional<OfflineSnapshot> read = after.load();
            QCOMPARE(read, std::optional(state));
            QCOMPARE(sendingsOf(read), sendingsOf(state));
        }
        // The writer's own view agrees with a fresh one.
        QCOMPARE(OfflineDisk(live).load(), std::optional(state));
    }

    // At ten thousand items the baseline is megabytes: an edit writes a few
    // pages beside it, the baseline itself only when a new copy comes.
    void aChangeWritesAFewKilobytes()
    {
        QTemporaryDir root;
        const OfflineDisk disk(root.path());
        OfflineSnapshot state = loaded(QByteArray(4 * 1024 * 1024, 'x'), 9);
        disk.save(state);
        QVERIFY(bytesWritten());
        for (int i = 0; i < 20; ++i) {
            state.queue.append(tick(u"i-"_s + QString::number(i), i % 2 == 0));
            const qint64 before = *bytesWritten();
            disk.save(state);
            QVERIFY2(*bytesWritten() - before <= 16384, qPrintable(QString::number(*bytesWritten() - before)));
            state.inFlight = marksByEdit(state.queue, {{state.queue.first(), state.syncedAt}});
            const qint64 marked = *bytesWritten();
            disk.save(state);
            QVERIFY(*bytesWritten() - marked <= 16384);
        }
        // A new copy is written whole.
        const qint64 before = *bytesWritten();
        state = loaded(QByteArray(4 * 1024 * 1024, 'y'), 12);
        disk.save(state);
        QVERIFY(*bytesWritten() - before >= 4 * 1024 * 1024);
        QCOMPARE(OfflineDisk(root.path()).load(), std::optional(state));
    }

    // A long queue, as after a day offline: replaying its head while the
    // later edits of an added item take the service's id rewrites those few
    // edits where they stand, not the whole queue.
    void aReplayWritesLittleOfALongQueue()
    {
        QTemporaryDir root;
        const OfflineDisk disk(root.path());
        OfflineSnapshot state = loaded(WireDocumentBuilder().items(3).bytes(), 9);
        disk.save(state);
        QVERIFY(bytesWritten());
        for (int i = 0; i < 2000; ++i)
            state.queue.append(note(u"i-"_s + QString::number(i % 400), u"note number "_s + QString::number(i)));
        const qint64 beforeQueue = *bytesWritten();
        disk.save(state);
        const qint64 wholeQueue = *bytesWritten() - beforeQueue;
        for (int step = 0; step < 5; ++step) {
            state.queue.removeFirst();
            state.queue = remap(state.queue, u"i-"_s + QString::number(step + 1), u"s-"_s + QString::number(step));
            const qint64 before = *bytesWritten();
            disk.save(state);
            const qint64 written = *bytesWritten() - before;
            QVERIFY2(written * 8 < wholeQueue, qPrintable(u"%1 of %2"_s.arg(written).arg(wholeQueue)));
        }
        QCOMPARE(OfflineDisk(root.path()).load(), std::optional(state));
    }

    // Two handles on one folder: what the other wrote is not taken for what
    // this one remembers.
    void anotherWriterIsNoticed()
    {
        QTemporaryDir root;
        const OfflineDisk first(root.path());
        const OfflineDisk second(root.path());
        OfflineSnapshot state = loaded(WireDocumentBuilder().items(2).bytes(), 3);
        state.queue = {tick(u"i-0"_s), tick(u"i-1"_s)};
        first.save(state);
        OfflineSnapshot other = *second.load();
        other.queue = {note(u"i-1"_s, u"elsewhere"_s)};
        other.syncedVersion = 5;
        second.save(other);
        state.queue.append(tick(u"i-2"_s));
        first.save(state);
        QCOMPARE(OfflineDisk(root.path()).load(), std::optional(state));
    }

    // The writer need not keep the baseline's megabytes: a save without
    // them keeps the file's, also after another connection wrote; with none
    // in the file the save fails and leaves the file as it was.
    void aSaveCanLeaveTheBaselineInTheFile()
    {
        QTemporaryDir root;
        const OfflineDisk disk(root.path());
        OfflineSnapshot state = loaded(WireDocumentBuilder().items(3).bytes(), 4);
        QVERIFY(disk.save(state));
        OfflineSnapshot withoutBytes = state;
        withoutBytes.wireDocument.clear();
        withoutBytes.queue = {tick(u"i-1"_s)};
        state.queue = withoutBytes.queue;
        QVERIFY(disk.save(withoutBytes, OfflineDisk::Baseline::InFile));
        QCOMPARE(OfflineDisk(root.path()).load(), std::optional(state));

        const OfflineDisk second(root.path());
        OfflineSnapshot other = *second.load();
        other.queue = {note(u"i-2"_s, u"elsewhere"_s)};
        QVERIFY(second.save(other));
        withoutBytes.queue.append(tick(u"i-2"_s));
        state.queue = withoutBytes.queue;
        QVERIFY(disk.save(withoutBytes, OfflineDisk::Baseline::InFile));
        QCOMPARE(OfflineDisk(root.path()).load(), std::optional(state));

        QTemporaryDir empty;
        const OfflineDisk fresh(empty.path());
        QVERIFY(!fresh.save(withoutBytes, OfflineDisk::Baseline::InFile));
        QCOMPARE(OfflineDisk(empty.path()).load(), std::nullopt);
    }

    // A file another program holds, for longer than the wait, is neither
    // taken for damage nor written over: its queued edits are there once it
    // is let go.
    void aHeldFileIsKeptWhole()
    {
        QTemporaryDir root;
        OfflineSnapshot state = loaded(WireDocumentBuilder().items(2).bytes(), 6);
        state.queue = {tick(u"i-0"_s), note(u"i-1"_s, u"kept"_s)};
        OfflineDisk(root.path()).save(state);

        const OfflineDisk disk(root.path());
        ExclusiveHolder other(disk.filePath());
        QVERIFY(other.holding());
        const OfflineDisk::Read found = disk.read();
        QVERIFY(!found.snapshot);
        QVERIFY(!found.unreadable);
        QVERIFY(found.unreached);
        disk.setAside();
        disk.save(loaded(WireDocumentBuilder().items(1).bytes(), 9));
        other.release();

        QVERIFY(!QFile::exists(disk.filePath() + u".unreadable"_s));
        QCOMPARE(OfflineDisk(root.path()).load(), std::optional(state));
        // Once a read reaches the file, saves go to it again.
        QCOMPARE(disk.load(), std::optional(state));
        state.queue.append(tick(u"i-2"_s));
        disk.save(state);
        QCOMPARE(OfflineDisk(root.path()).load(), std::optional(state));
    }

    // A lock let go within the wait is waited for: the first open after a
    // kill, or a second copy of the program writing, is no failure.
    void aBriefLockIsWaitedFor()
    {
        QTemporaryDir root;
        OfflineSnapshot state = loaded(WireDocumentBuilder().items(2).bytes(), 4);
        state.queue = {tick(u"i-0"_s)};
        OfflineDisk(root.path()).save(state);

        const OfflineDisk disk(root.path());
        std::promise<bool> locked;
        std::thread holder([path = disk.filePath(), &locked] {
            ExclusiveHolder other(path);
            locked.set_value(other.holding());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        const bool held = locked.get_future().get();
        const OfflineDisk::Read found = disk.read();
        holder.join();
        QVERIFY(held);
        QVERIFY(!found.unreadable);
        QVERIFY(!found.unreached);
        QCOMPARE(found.snapshot, std::optional(state));
    }

    void filesArePrivateAndGoWithClear()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(u"not/yet/there"_s);
        const OfflineDisk disk(folder);
        QCOMPARE(disk.load(), std::nullopt);
        disk.clear(); // nothing there: nothing happens
        QVERIFY(!QFileInfo::exists(folder));

        const OfflineSnapshot state = loaded(WireDocumentBuilder().items(2).bytes(), 3);
        disk.save(state);
        QCOMPARE(disk.load(), std::optional(state));
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QCOMPARE(QFile::permissions(folder) & 0x7077, ownerOnly);
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(files.contains(u"offline-store.db"_s));
        for (const QString &name : files)
            QCOMPARE(QFile::permissions(QDir(folder).filePath(name)) & 0x0077, QFile::Permissions());
        // A folder made wider by hand is narrowed again at the next write.
        QVERIFY(QFile::setPermissions(folder, ownerOnly | QFile::ReadGroup | QFile::ExeGroup |
                                                  QFile::ReadOther | QFile::ExeOther));
        {
            const OfflineDisk again(folder);
            again.save(state);
            QCOMPARE(QFile::permissions(folder) & 0x7077, ownerOnly);
        }

        disk.clear();
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QDir(folder).exists());
    }

    // A folder of another user's is not this user's private folder, whatever
    // its mode: nothing of the list is read from it or written to it.
    void aFolderOfSomeoneElseIsNotUsed()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(u"Orvella"_s);
        const OfflineSnapshot state = loaded(WireDocumentBuilder().items(2).bytes(), 3);
        {
            const OfflineDisk disk(folder);
            QVERIFY(disk.save(state));
        }
        const QByteArray name = QFile::encodeName(folder);
        if (::chown(name.constData(), 65534, 65534) != 0)
            QSKIP("handing a folder to another user needs the right to do so");
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);

        const OfflineDisk disk(folder);
        const OfflineDisk::Read found = disk.read();
        QCOMPARE(found.snapshot, std::nullopt);
        QVERIFY(found.unreached);
        QVERIFY(!disk.save(state));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    }

    void defaultLocation()
    {
        QVERIFY(OfflineDisk().filePath().endsWith(u"/Orvella/offline-store.db"_s));
        QVERIFY(OfflineDisk().filePath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QVERIFY(OfflineDisk().olderFilePath().endsWith(u"/Orvella/offline-snapshot.json"_s));
    }
};

ORVELLA_TEST_MAIN(TestOfflineDatabase)
#include "tst_offlinedatabase.moc"
