// The list saved on this computer taken from under the running program, or
// beside something that is not its own: the folder deleted, the file moved
// away, a link or a folder in place of a file SQLite keeps beside it, the
// folder out of reach, the disk full. No edit the user was told is saved is lost: each is
// in the file the next start reads, or reaches the service once the file
// reads again; and the user is told what really happened.

#include "scriptedrun.h"
#include "store/offlinenotice.h"
#include "synctesting.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

constexpr int seededItems = 5;

int copiesOnService(StandInService &service, const QString &title)
{
    const QList<QJsonObject> &items = service.list().items();
    return int(std::count_if(items.cbegin(), items.cend(),
                             [&](const QJsonObject &item) { return item.value(u"title"_s) == title; }));
}

QByteArray bytesAt(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString cannotSave()
{
    return u"Can't save changes on this computer. Keep Orvella open until they reach the service."_s;
}

bool addQueuedTask(Store &store, const QString &title)
{
    return finish(store.add(title, {}, {}, Section::Action, {}, Priority::Medium, {}, LocalID::make()))
        .value.value_or(false);
}

// The list's folder out of this program's reach while it lives, and back in
// reach after. Root reads whatever the mode: a folder of someone else's is
// out of its reach all the same.
class OutOfReach
{
public:
    OutOfReach(const QString &folder, const QString &file)
        : m_name(QFile::encodeName(geteuid() == 0 ? folder : file))
    {
        if (::stat(m_name.constData(), &m_before) != 0)
            return;
        m_taken = geteuid() == 0 ? ::chown(m_name.constData(), 65534, 65534) == 0
                                 : ::chmod(m_name.constData(), 0) == 0;
    }
    ~OutOfReach() { putBack(); }
    OutOfReach(const OutOfReach &) = delete;
    OutOfReach &operator=(const OutOfReach &) = delete;

    bool taken() const { return m_taken; }
    bool putBack()
    {
        if (!std::exchange(m_taken, false))
            return false;
        return geteuid() == 0 ? ::chown(m_name.constData(), m_before.st_uid, m_before.st_gid) == 0
                              : ::chmod(m_name.constData(), m_before.st_mode & 07777) == 0;
    }

private:
    QByteArray m_name;
    struct stat m_before {};
    bool m_taken = false;
};

// A filesystem of a few hundred KiB of its own, for the list's folder to
// fill; taken away again with whatever is in it.
class SmallDisk
{
public:
    SmallDisk()
    {
        if (!m_point.isValid())
            return;
        if (::mount("orvella-test", QFile::encodeName(m_point.path()).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=384k,mode=0700") == 0)
            m_mounted = true;
        else
            m_failure = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_point.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &failure() const { return m_failure; }
    QString path() const { return m_point.path(); }

    // Writes a file until the disk holds no more; whether it did fill.
    bool fill()
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        // Whatever the last block left free goes too, a byte at a time.
        while (filler.write("x", 1) == 1 && filler.flush()) {
        }
        return filler.error() == QFileDevice::ResourceError || filler.error() == QFileDevice::WriteError;
    }
    bool makeRoom() { return QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_point.path() + u"/filler"_s; }

    QTemporaryDir m_point;
    bool m_mounted = false;
    QString m_failure;
};

} // namespace

class TestStoreVanishedFile : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }
    QString folder() const { return m_fixture.folder->path(); }
    QString path() const { return m_fixture.disk().filePath(); }

    // A run that took the list and went offline, with `count` tasks added
    // since: the adds wait in the file.
    Store &offlineWithAdds(int count)
    {
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        goOffline(store);
        for (int i = 0; i < count; ++i)
            addQueuedTask(store, u"Offline %1"_s.arg(i + 1));
        return store;
    }

    // The program ends with no word to the file beyond what each edit
    // wrote, as a kill ends it, and starts again on the same folder,
    // online. What it holds then is what the file kept.
    Store &startAgain()
    {
        m_fixture.store.reset();
        service().clearRequests();
        return m_fixture.makeStore();
    }

    // The list's folder moved onto a small disk of its own, with the
    // stand-in's list seeded again. Taken down before the disk goes.
    bool onSmallDisk(SmallDisk &disk)
    {
        m_fixture.stop();
        if (!m_fixture.start(disk.path()))
            return false;
        for (int i = 0; i < seededItems; ++i)
            service().list().seedItem({{u"title"_s, u"Task %1"_s.arg(i)}});
        return true;
    }

    // Whether a start on the folder, online, finds every one of `titles`
    // waiting and sends each once.
    void startAgainSendsEachOnce(const QStringList &titles)
    {
        service().setDown(false);
        Store &again = startAgain();
        QCOMPARE(again.queuedEdits(), titles.size());
        for (const QString &title : titles)
            QVERIFY2(shownItemTitled(again, title), qPrintable(title));
        finish(again.sync());
        QCOMPARE(again.queuedEdits(), 0);
        for (const QString &title : titles)
            QCOMPARE(copiesOnService(service(), title), 1);
        QCOMPARE(calls(service()).count(u"addItem"_s), titles.size());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        for (int i = 0; i < seededItems; ++i)
            service().list().seedItem({{u"title"_s, u"Task %1"_s.arg(i)}});
    }
    void cleanup() { m_fixture.stop(); }

    // Deleted with its folder, or moved away: the program notices before it
    // writes into a file nobody will read again, saves everything it holds
    // into a new one, and says so once. A start after a kill finds every
    // edit, and each reaches the service once.
    void aFileTakenAwayIsSavedAgainWhole_data()
    {
        QTest::addColumn<bool>("folderDeleted");
        QTest::newRow("the data folder deleted") << true;
        QTest::newRow("the file moved away") << false;
    }

    void aFileTakenAwayIsSavedAgainWhole()
    {
        QFETCH(bool, folderDeleted);
        Store &store = offlineWithAdds(2);
        QCOMPARE(store.queuedEdits(), 2);
        if (folderDeleted)
            QVERIFY(QDir(folder()).removeRecursively());
        else
            QVERIFY(::rename(QFile::encodeName(path()).constData(),
                             QFile::encodeName(path() + u".moved"_s).constData()) == 0);
        QVERIFY(!QFile::exists(path()));

        QVERIFY(addQueuedTask(store, u"Offline 3"_s));
        QCOMPARE(store.queuedEdits(), 3);
        QVERIFY(QFile::exists(path()));
        QCOMPARE(store.lastError(), std::optional(OfflineNotice::savedAfresh()));
        QCOMPARE(QFile::permissions(path()) & 0x0077, QFile::Permissions());
        // Said once: the next edit goes to the new file without a word.
        QSignalSpy told(&store, &Store::lastErrorChanged);
        QVERIFY(addQueuedTask(store, u"Offline 4"_s));
        QCOMPARE(told.count(), 0);

        Store &again = startAgain();
        QCOMPARE(again.queuedEdits(), 4);
        QCOMPARE(again.lastError(), std::nullopt);
        QCOMPARE(again.document().items.size(), seededItems + 4);
        finish(again.sync());
        QCOMPARE(again.queuedEdits(), 0);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(copiesOnService(service(), u"Offline %1"_s.arg(i)), 1);
        QCOMPARE(calls(service()).count(u"addItem"_s), 4);
    }

    // The same in a program of its own, killed after the edit that found
    // its file gone.
    void aFileTakenAwayKeepsEveryEditThroughAKill()
    {
        offlineWithAdds(2);
        m_fixture.store.reset();
        service().setDown(true);
        ScriptedRun run(service(), folder());
        QTRY_VERIFY(run.said(u"ready"_s));
        run.send(u"offline"_s);
        QTRY_VERIFY(run.said(u"offline"_s));
        QVERIFY(run.said(u"queued 2"_s));
        QVERIFY(QDir(folder()).removeRecursively());

        run.send(u"add Offline 3"_s);
        QTRY_VERIFY(run.said(u"added Offline 3"_s));
        QVERIFY(run.said(u"told "_s + OfflineNotice::savedAfresh()));
        QVERIFY(run.said(u"queued 3"_s));
        run.kill();

        startAgainSendsEachOnce({u"Offline 1"_s, u"Offline 2"_s, u"Offline 3"_s});
    }

    // A link, or a folder, in the place of a file SQLite keeps beside the
    // list goes aside alone: the list and its unsent edits stay and go out
    // once, and the user is told which file went where and why. Whatever
    // the link points at is left as it was.
    void somethingBesideTheFileGoesAsideAlone_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("what"); // "file", "nothing" or "folder"
        QTest::newRow("log, a link to another file") << u"-wal"_s << u"file"_s;
        QTest::newRow("log, a link to nothing") << u"-wal"_s << u"nothing"_s;
        QTest::newRow("index, a link to another file") << u"-shm"_s << u"file"_s;
        QTest::newRow("log, a folder") << u"-wal"_s << u"folder"_s;
    }

    void somethingBesideTheFileGoesAsideAlone()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, what);
        offlineWithAdds(2);
        m_fixture.store.reset();
        QVERIFY(!QFile::exists(path() + suffix));

        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(u"theirs"_s);
        const QByteArray theirs = "someone else's bytes";
        if (what == u"file") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(theirs);
        }
        if (what == u"folder")
            QVERIFY(QDir().mkdir(path() + suffix));
        else
            QVERIFY(QFile::link(target, path() + suffix));

        Store &store = startAgain();
        QCOMPARE(store.queuedEdits(), 2);
        QVERIFY(shownItemTitled(store, u"Offline 1"_s));
        QVERIFY(shownItemTitled(store, u"Offline 2"_s));
        const QString aside = path() + suffix + u".unreadable"_s;
        const QString told = OfflineNotice::companionsMoved(what != u"folder", {aside});
        QCOMPARE(store.lastError(), std::optional(told));
        if (what == u"folder") {
            QVERIFY(!told.contains(u"link"_s));
            QVERIFY(QFileInfo(aside).isDir());
        } else {
            QVERIFY(told.contains(u"a link to another place"_s));
            QVERIFY(QFileInfo(aside).isSymLink());
        }
        QVERIFY(!told.contains(u"saved copy of the list was"_s));

        finish(store.sync());
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(copiesOnService(service(), u"Offline 1"_s), 1);
        QCOMPARE(copiesOnService(service(), u"Offline 2"_s), 1);
        QCOMPARE(store.document().items.size(), seededItems + 2);
        // The link's target is untouched, and nothing was made beside it.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 what == u"file" ? QStringList {u"theirs"_s} : QStringList {});
        QCOMPARE(bytesAt(target), what == u"file" ? theirs : QByteArray());
        QVERIFY(!QFileInfo(path() + suffix).isSymLink());

        // A start after a kill reads the list whole, and says nothing.
        Store &again = startAgain();
        QCOMPARE(again.lastError(), std::nullopt);
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(again.document().items.size(), seededItems + 2);
    }

    // A link in the log's place found by a program of its own, which goes
    // on editing and is killed: the list, its earlier edits and the new one
    // are all in the file the next start reads.
    void aLinkBesideTheFileKeepsEveryEditThroughAKill()
    {
        offlineWithAdds(2);
        m_fixture.store.reset();
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(u"theirs"_s);
        const QByteArray theirs = "someone else's bytes";
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(theirs);
        }
        QVERIFY(QFile::link(target, path() + u"-wal"_s));
        service().setDown(true);
        ScriptedRun run(service(), folder());
        QTRY_VERIFY(run.said(u"ready"_s));
        run.send(u"offline"_s);
        QTRY_VERIFY(run.said(u"offline"_s));
        QVERIFY(run.said(u"queued 2"_s));
        QVERIFY(run.said(u"told "_s + OfflineNotice::companionsMoved(true, {path() + u"-wal.unreadable"_s})));

        run.send(u"add Offline 3"_s);
        QTRY_VERIFY(run.said(u"added Offline 3"_s));
        QVERIFY(run.said(u"queued 3"_s));
        run.kill();

        QCOMPARE(bytesAt(target), theirs);
        startAgainSendsEachOnce({u"Offline 1"_s, u"Offline 2"_s, u"Offline 3"_s});
        QCOMPARE(bytesAt(target), theirs);
    }

    // A folder in the place of the list's file is set aside as what it is,
    // not as a link.
    void aFolderInTheFilesPlaceIsToldAsOne()
    {
        QVERIFY(QDir().mkdir(path()));
        Store &store = m_fixture.makeStore();
        QCOMPARE(store.lastError(), std::optional(OfflineNotice::storeNotAFile(false)));
        QVERIFY(!store.lastError()->contains(u"link"_s));
        QVERIFY(QFileInfo(path() + u".unreadable"_s).isDir());
        finish(store.refresh());
        QCOMPARE(store.document().items.size(), seededItems);
        QVERIFY(QFileInfo(path()).isFile());
    }

    // A folder the program cannot read at start: the edits saved in it
    // earlier are said to be waiting, not lost, and the folder is tried
    // again on a timer; once it reads, they are shown and sent, once,
    // with an edit made meanwhile, and the line no longer speaks of them.
    void earlierEditsOutOfReachAreSentOnceTheyRead()
    {
        offlineWithAdds(2);
        m_fixture.store.reset();
        OutOfReach outOfReach(folder(), path());
        QVERIFY(outOfReach.taken());

        m_fixture.timings.diskRetry = 50ms;
        Store &store = startAgain();
        QCOMPARE(store.queuedEdits(), 0);
        QVERIFY(!shownItemTitled(store, u"Offline 1"_s));
        const QString failure = cannotSave();
        QCOMPARE(store.lastError(), std::optional(failure + u' ' + OfflineNotice::earlierChangesUnread(std::nullopt)));
        QCOMPARE(OfflineNotice::earlierChangesUnread(std::nullopt),
                 u"Changes saved earlier on this computer can't be read now and will be sent when they can."_s);
        finish(store.refresh());
        goOffline(store);
        QVERIFY(addQueuedTask(store, u"Meanwhile"_s));
        QCOMPARE(calls(service()).count(u"addItem"_s), 0);
        StoreTestAccess::setOffline(store, false);

        // Readable again: the timer takes the file, and all three go out.
        QVERIFY(outOfReach.putBack());
        QTRY_COMPARE(copiesOnService(service(), u"Meanwhile"_s), 1);
        QTRY_COMPARE(copiesOnService(service(), u"Offline 1"_s), 1);
        QTRY_COMPARE(copiesOnService(service(), u"Offline 2"_s), 1);
        QTRY_COMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.lastError(), std::nullopt);

        Store &again = startAgain();
        QCOMPARE(again.queuedEdits(), 0);
        finish(again.sync());
        QCOMPARE(copiesOnService(service(), u"Offline 1"_s), 1);
        QCOMPARE(copiesOnService(service(), u"Meanwhile"_s), 1);
    }

    // The same in a program of its own, killed once the file reads again:
    // the edits saved earlier and the one made meanwhile are all in the
    // file the next start reads.
    void earlierEditsOutOfReachKeepThroughAKill()
    {
        offlineWithAdds(2);
        m_fixture.store.reset();
        OutOfReach outOfReach(folder(), path());
        QVERIFY(outOfReach.taken());
        service().setDown(true);
        ScriptedRun run(service(), folder(), 50ms);
        QTRY_VERIFY(run.said(u"ready"_s));
        run.send(u"offline"_s);
        QTRY_VERIFY(run.said(u"offline"_s));
        QVERIFY(run.said(u"queued 0"_s));
        QCOMPARE(run.lastTold(), cannotSave() + u' ' + OfflineNotice::earlierChangesUnread(std::nullopt));

        run.send(u"add Meanwhile"_s);
        QTRY_VERIFY(run.said(u"added Meanwhile"_s));
        QVERIFY(outOfReach.putBack());
        QTRY_VERIFY(run.said(u"queued 3"_s));
        QTRY_COMPARE(run.lastTold(), QString());
        QTRY_COMPARE(savedQueue(m_fixture).size(), 3);
        run.kill();

        startAgainSendsEachOnce({u"Offline 1"_s, u"Offline 2"_s, u"Meanwhile"_s});
    }

    // The line about the edits out of reach goes only once they and the
    // edit made meanwhile are written: killed the moment it goes, the
    // program leaves all three in the file the next start reads.
    void theLineGoesOnlyOnceTheReadEditsAreWritten()
    {
        offlineWithAdds(2);
        m_fixture.store.reset();
        OutOfReach outOfReach(folder(), path());
        QVERIFY(outOfReach.taken());
        service().setDown(true);
        ScriptedRun run(service(), folder(), 50ms);
        QTRY_VERIFY(run.said(u"ready"_s));
        run.send(u"offline"_s);
        QTRY_VERIFY(run.said(u"offline"_s));
        run.send(u"add Meanwhile"_s);
        QTRY_VERIFY(run.said(u"added Meanwhile"_s));
        QCOMPARE(run.lastTold(), cannotSave() + u' ' + OfflineNotice::earlierChangesUnread(std::nullopt));
        run.send(u"die when cleared"_s);
        QTRY_VERIFY(run.said(u"armed"_s));

        QVERIFY(outOfReach.putBack());
        QTRY_VERIFY(!run.running());
        QCOMPARE(run.lastTold(), QString());

        startAgainSendsEachOnce({u"Offline 1"_s, u"Offline 2"_s, u"Meanwhile"_s});
    }

    // The disk fills while the program runs: edits made then are kept in
    // memory and the user is told they are not saved; once there is room
    // the next save writes them all, and a start after a kill sends each
    // once.
    void aDiskThatFillsLosesNoEdit()
    {
        SmallDisk disk;
        if (!disk.mounted())
            QSKIP(qPrintable(u"A small filesystem could not be mounted: "_s + disk.failure()));
        const auto unmountLast = qScopeGuard([this] { m_fixture.stop(); });
        QVERIFY(onSmallDisk(disk));
        offlineWithAdds(1);
        m_fixture.store.reset();
        service().setDown(true);
        ScriptedRun run(service(), folder());
        QTRY_VERIFY(run.said(u"ready"_s));
        run.send(u"offline"_s);
        QTRY_VERIFY(run.said(u"offline"_s));
        QVERIFY(run.said(u"queued 1"_s));

        QVERIFY(disk.fill());
        run.send(u"add Offline 2"_s);
        QTRY_VERIFY(run.said(u"added Offline 2"_s));
        QVERIFY(run.said(u"queued 2"_s));
        QCOMPARE(run.lastTold(), cannotSave());

        QVERIFY(disk.makeRoom());
        run.send(u"add Offline 3"_s);
        QTRY_VERIFY(run.said(u"added Offline 3"_s));
        QVERIFY(run.said(u"queued 3"_s));
        QCOMPARE(run.lastTold(), QString());
        run.kill();

        startAgainSendsEachOnce({u"Offline 1"_s, u"Offline 2"_s, u"Offline 3"_s});
    }

    // A disk full at start: the edits saved earlier are counted to the user
    // as waiting, and once there is room they are taken, with an edit made
    // meanwhile, and each goes once.
    void aDiskFullAtStartSaysHowManyEditsWait()
    {
        SmallDisk disk;
        if (!disk.mounted())
            QSKIP(qPrintable(u"A small filesystem could not be mounted: "_s + disk.failure()));
        const auto unmountLast = qScopeGuard([this] { m_fixture.stop(); });
        QVERIFY(onSmallDisk(disk));
        offlineWithAdds(2);
        m_fixture.store.reset();
        QVERIFY(disk.fill());
        service().setDown(true);

        m_fixture.timings.diskRetry = 50ms;
        Store &store = startAgain();
        QCOMPARE(OfflineNotice::earlierChangesUnread(2),
                 u"2 changes saved earlier on this computer can't be read now and will be sent when they can."_s);
        QCOMPARE(store.lastError(), std::optional(cannotSave() + u' ' + OfflineNotice::earlierChangesUnread(2)));
        QCOMPARE(store.queuedEdits(), 0);
        goOffline(store);
        QVERIFY(addQueuedTask(store, u"Meanwhile"_s));

        QVERIFY(disk.makeRoom());
        QTRY_COMPARE(store.queuedEdits(), 3);
        QTRY_COMPARE(store.lastError(), std::nullopt);
        startAgainSendsEachOnce({u"Offline 1"_s, u"Offline 2"_s, u"Meanwhile"_s});
    }
};

ORVELLA_TEST_MAIN(TestStoreVanishedFile)
#include "tst_storevanishedfile.moc"
