#pragma once

#include "api/apiclient.h"
#include "model/document.h"
#include "platform/clock.h"
#include "store/failure.h"
#include "store/offlinesnapshot.h"
#include "store/pendingop.h"
#include "store/sync/editline.h"
#include "store/sync/singleflight.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

namespace orvella {

// What the sync engine asks of the list it serves.
class SyncHost
{
public:
    // Writes the list and the edits still owed to the service to disk.
    virtual void persist() = 0;
    // The queue has changed: its count and the pending conflict follow it.
    virtual void queueChanged() = 0;
    // The item shown under `localID` takes `serverID`; false when none is shown.
    virtual bool renameItem(const QString &localID, const QString &serverID) = 0;
    // Replaces the baseline with a copy just loaded and shows it with the queue applied.
    virtual void rebase(const APIClient::LoadResult &result) = 0;
    // A copy just loaded is the service's current list: the baseline, shown
    // with what is still owed, and the list is online again.
    virtual void adopt(const APIClient::LoadResult &result) = 0;
    // The service's last full copy (nothing before the first copy).
    virtual const std::optional<Document> &baseline() const = 0;
    // The list as the screens show it.
    virtual const Document &shownList() const = 0;
    // A queued edit left the queue without the service taking it (refused,
    // or set aside): the list shows it no more, and the replay goes on.
    virtual void showWithoutDroppedEdit() = 0;
    // The service refused an edit for the account's limit; its own words.
    virtual void showLimit(const QString &message) = 0;
    // A one-line text that clears itself.
    virtual void announce(const QString &text) = 0;
    // Edits may not go now: the list is offline, or the keyring has not answered.
    virtual bool holdsEditsBack() const = 0;
    // The list last found the service out of reach.
    virtual bool isOffline() const = 0;
    // A conflict waits for the user's answer.
    virtual bool conflictPending() const = 0;
    // Edits were queued behind others: a sync should bring them soon.
    virtual void syncSoon() = 0;

protected:
    ~SyncHost() = default;
};

// The edits the service has not confirmed, and bringing them to it: the
// queue and its replay with the strike count of each edit, the marks of
// edits sent without an answer and what a loaded copy shows they did, the
// versions the service reported after the edits it applied, and the edits a
// pending conflict is about. It owns no list: the store's baseline and what
// it shows are reached through its host.
class SyncEngine : public QObject
{
    Q_OBJECT

public:
    // Whether the work is still wanted: the store is there and nobody has
    // signed in or out since it began.
    using StillWanted = std::function<bool()>;

    SyncEngine(SyncHost &host, APIClient &client, const Clock &clock, QObject *parent = nullptr);

    // What became of an edit handed over: the list shows it already.
    struct Handed
    {
        enum class Outcome {
            Dropped, // not sent: signed out meanwhile, or the add of its item never made it
            Queued, // it waits in the queue; `failure` says when a lost connection put it there
            Refused, // the service turned it down, for the reason `failure` gives
            Applied, // the service has it; an add's item bears the service's id
        };
        Outcome outcome = Outcome::Dropped;
        std::optional<Failure> failure;
    };
    // Takes an edit the list shows: queues it when it may not go now, or
    // sends it on its own once the earlier edits of its item are answered.
    QCoro::Task<Handed> hand(PendingOp op, StillWanted wanted);

    // What a sync found, and what the list does about it.
    struct Reconciled
    {
        enum class Outcome {
            Ended, // signed out meanwhile, or a killed run's edits may still be served
            UpToDate, // nothing changed on either side
            Held, // the queue waits for the user's answer to a conflict
            ConflictRaised, // both sides changed: the user chooses
            Replayed, // only this device's edits moved: the queue went, and a copy was taken
            Reloaded, // only the service's copy moved, and was taken
        };
        Outcome outcome = Outcome::Ended;
        // Whether the list was offline when the service answered the version.
        bool wasOffline = false;
        // The edits the conflict raised is about, and those of them still queued.
        qint64 conflictOver = 0;
        qint64 conflictLeft = 0;
        // The message of an edit the replay set aside.
        std::optional<QString> setAside;
    };
    // Brings the queue and the service's copy back together: settles what a
    // killed run left, takes a first copy, compares versions, and replays
    // the queue only when nothing changed elsewhere and no conflict waits
    // for the user. Throws what the service threw.
    QCoro::Task<Reconciled> reconcile(StillWanted wanted);
    // The user's answers to a conflict, once their turn comes. Each answers
    // the message of an edit the replay set aside, if any.
    // Mine: the queue replays over the change made elsewhere.
    QCoro::Task<std::optional<QString>> keepMine(StillWanted wanted);
    // Online: the conflict's edits go, and edits made after it was raised
    // replay over the service's copy.
    QCoro::Task<std::optional<QString>> keepOnline(QList<PendingOp> discarded, StillWanted wanted);
    // Loads the service's copy and takes it, unless it is no longer wanted or
    // is overtaken; throws what the load threw.
    QCoro::Task<> reload(StillWanted wanted);

    // A refresh's look at the service's copy: the copy when its version moved.
    struct NewerCopy
    {
        enum class Outcome {
            Ended, // signed out meanwhile, or overtaken by an edit that reloads on its own
            QueueWaits, // edits are queued: the sync decides, not the copy
            UpToDate, // the version did not move
            Loaded, // `result` is the service's newer copy
        };
        Outcome outcome = Outcome::Ended;
        APIClient::LoadResult result;
    };
    QCoro::Task<NewerCopy> newerCopy(StillWanted wanted);
    // A sync started by an edit has nothing to do: the queue is empty, waits
    // for the user's answer, or its head has just failed and is retried by
    // the next sync that launch, the network, a refresh or the user starts.
    bool nothingToReplay() const;

    // An edit made only online, restoring a deleted item: sent once the edits
    // of the item ahead of it are answered, unless `mayGo` then says no.
    // True when the service restored it; throws what the service threw.
    QCoro::Task<bool> restoreInLine(QString id, std::function<bool()> mayGo);

    // At most one refresh, sync or conflict choice runs at a time.
    SingleFlight &runner() { return m_runner; }

    // The queue
    const QList<PendingOp> &queue() const { return m_queue; }
    void setQueue(QList<PendingOp> queue);
    // The queue as the disk keeps it: the edits still waiting their turn go last.
    QList<PendingOp> queueToSave() const;
    // Queues an edit; made while the list is online, it is an online edit
    // waiting its turn behind the queue.
    void enqueue(const PendingOp &op);
    // An edit whose connection was lost goes back ahead of later edits of its item.
    void requeue(const PendingOp &op);
    // Removes the queue's head when it is this edit.
    void drop(const PendingOp &op);
    // Queued edits name the item as the service does; false when none named it otherwise.
    bool remapQueue(const QString &localID, const QString &serverID);
    // Whether the add of an item still known by its local id may yet reach
    // the service: it is queued, on its way, or sent without an answer.
    bool addOwed(const QString &localID) const;
    // Takes a delete of the item that is queued and was never sent out of the
    // queue; false when there is none.
    bool withdrawQueuedDelete(const QString &id);
    // Takes the edits a conflict discards out of the queue, marks and all.
    void discard(const QList<PendingOp> &discarded);
    // Whether an edit may go to the service ahead of the queue: only while
    // the queue waits on the user's answer or on a head that keeps failing,
    // and only when nothing queued touches its item.
    bool maySendPastQueue(const PendingOp &op, bool conflictPending) const;

    // Edits sent on their own, beside the queue
    const QList<PendingOp> &sending() const { return m_sending; }
    void beginSending(const PendingOp &op) { m_sending.append(op); }
    void endSending(const PendingOp &op);
    // Items this device's adds made while other adds were still out: none
    // of those is the item another add made.
    const QSet<QString> &madeHere() const { return m_madeHere; }
    // The add of `localID` made the item `serverID`: the edits waiting
    // behind it in its line name the item as the service does, in memory and
    // in the next write, and so does the list shown meanwhile, which holds
    // them as sent.
    void followAddedItem(const QString &localID, const QString &serverID);
    // An edit that waits behind an earlier one of its item, saved as not sent.
    void keepWaiting(const PendingOp &op);
    void stopWaiting(const PendingOp &op) { m_waiting.removeOne(op); }
    bool hasWaiting() const { return !m_waiting.isEmpty(); }

    // Marks of edits sent without an answer, one a sending, with the moment
    // each went out
    const SentEdits &inFlight() const { return m_inFlight; }
    // Whether this copy of an edit went out without an answer: an equal
    // edit made later, waiting or queued, is not the one that went.
    bool isInFlight(const PendingOp &op) const { return op.sending != 0 && m_inFlight.contains(op.sending); }
    // Marks an edit sent beside the queue as sent, on disk, before it goes:
    // the copy and its place among the edits being sent take the sending's number.
    void markSending(PendingOp &op);
    // The same of the queue's head, `op`, sent by the replay.
    void markHead(PendingOp &op);
    void unmark(const PendingOp &op) { m_inFlight.remove(op.sending); }
    // A fresh copy holds whatever an edit no longer queued did, unless the
    // edit is still on its way.
    void unmarkSettled();
    // Marks of edits whose request is no longer on its way.
    bool hasMarksToSettle() const;
    // Edits sent without an answer: loads the list and looks for what each
    // did. One the service applied leaves the queue (an add takes the item it
    // made) and the copy becomes the baseline; one it did not apply loses its
    // mark, and a queued one is sent again. Throws what the load threw.
    QCoro::Task<> settleInFlightEdits(StillWanted wanted);
    // A copy about to become the baseline may hold the items of adds whose
    // answer was lost: those adds are settled by it now. Taken in as items
    // of the baseline, they would pass for items that were there before the
    // adds went out, and the adds would be sent again.
    // `before` is the copy they went out on, when it is not the baseline:
    // that of a file read late.
    // Answers the adds settled, each naming the item it made.
    QList<PendingOp> claimItemsOfUnansweredAdds(const Document &loaded, const std::optional<Document> &before);
    void claimItemsOfUnansweredAdds(const Document &loaded) { claimItemsOfUnansweredAdds(loaded, m_host.baseline()); }
    // The service's item that a queued add sent at `sentAt` made, among those
    // of `loaded` no other add has claimed and this device did not know before.
    std::optional<QString> itemMadeBy(const PendingOp::Add &add, const QDateTime &sentAt,
                                      const Document &loaded, const QSet<QString> &taken) const;

    // Versions
    qint64 syncedVersion() const { return m_syncedVersion; }
    // The version the service is expected to report when nothing changed elsewhere.
    qint64 expectedVersion() const { return m_appliedVersion.value_or(m_syncedVersion); }
    // Some edit was applied past the baseline: the baseline is older than the service's copy.
    bool hasAppliedPastBaseline() const { return m_appliedVersion.has_value(); }
    const QList<PendingOp> &appliedEdits() const { return m_appliedEdits; }
    // Keeps the version an applied edit left; a replay saves it with the shorter queue.
    void noteAppliedVersion(const std::optional<qint64> &version);
    // Keeps an edit the service applied, so the list shows it until a newer
    // copy is loaded: after a restart, or a rebuild when an edit is refused.
    // An add is kept under `serverID`.
    void keepApplied(PendingOp op, const QString &serverID = {});
    // A copy about to become the baseline, while the host still holds the
    // old one: it settles the adds whose answer was lost, and its version is
    // the one synced.
    void takeCopy(const APIClient::LoadResult &loaded);
    // Whether a copy of the service's list differs from the baseline only by
    // the edits of this device the service is known to have applied.
    bool onlyOwnEditsMoved(const Document &loaded) const;
    // Whether this run's copy, with what it applied since, differs from
    // `lateCopy`, a file's read late, only by the user's own edits.
    bool lateCopyMovedOnlyByOwnEdits(const Document &lateCopy, const QList<PendingOp> &claimedAdds) const;
    // A copy of the list, and whether the service reported a newer version
    // while it was out. Such a copy was read before one of the user's own
    // edits landed: taking it would hide that edit and roll the version back,
    // and the next sync would take the edit for a change made elsewhere.
    struct LoadedCopy
    {
        APIClient::LoadResult result;
        bool overtaken = false;
    };
    QCoro::Task<LoadedCopy> loadCopy();
    // The same with a copy already loaded.
    void settleInFlightEdits(const LoadedCopy &copy);

    // Replay
    // Sends the queue head first until it is empty; throws what stopped it.
    QCoro::Task<> replayQueue(StillWanted wanted);
    // The client call of one queued edit other than an add.
    // Answers the service's version after it, when the reply names one.
    QCoro::Task<std::optional<qint64>> execute(PendingOp op);
    QCoro::Task<APIClient::AddedItem> send(const PendingOp::Add &op);
    // What became of the edits the replay let go, once: each one the
    // service refused, with its reason, then the one set aside after its
    // last strike; a line each.
    std::optional<QString> takeSetAsideNotice();

    // Conflicts
    // Moves on with each answer to a conflict, so a sync that was already
    // running when the user answered does not ask again.
    quint64 conflictAnswers() const { return m_conflictAnswers; }
    // The user answered the pending conflict: the edits it was about.
    QList<PendingOp> answerConflict();
    // The edits a conflict raised again while an answer waited its turn is about.
    QList<PendingOp> takeConflictEdits() { return std::exchange(m_conflictEdits, {}); }
    // The number of queued edits a conflict raised now is about: those
    // queued now, or those of the one pending.
    qint64 conflictOver(bool alreadyPending);
    // The edits of the pending conflict still queued: one taken back (an
    // Undo) or sent meanwhile is no longer discarded.
    qint64 followConflict();

    // What a snapshot keeps
    // A snapshot without a copy of the list holds the queue and its marks.
    void restoreWithoutCopy(const OfflineSnapshot &snapshot);
    void restore(const OfflineSnapshot &snapshot);
    // Takes what a snapshot found late holds beside what this run did:
    // the edits of the run before were made first, and go ahead of this
    // run's queue. Answers those edits.
    QList<PendingOp> mergeLate(const OfflineSnapshot &snapshot, bool takeCopy);
    // The edits a snapshot found late holds were made on its copy,
    // `lateCopy`, while this run took another: they are held to the version
    // of theirs unless only the user's own edits lie between the two
    // (`claimedAdds`, that run's adds this run's copy was found to hold, among them).
    void holdLateEditsToTheirCopy(const OfflineSnapshot &snapshot, const Document &lateCopy,
                                  const QList<PendingOp> &claimedAdds);
    // The run starts without its file, which another program holds: the
    // edits the service applies meanwhile are kept until the file is read.
    void awaitLateRead() { m_lateReadAwaited = true; }
    void lateReadOver();
    // Writes the queue, its marks, strikes and applied edits into a snapshot.
    void saveWithoutCopy(OfflineSnapshot &snapshot) const;
    void save(OfflineSnapshot &snapshot);
    // Nothing is owed to the service: no queue, marks or waiting edits.
    bool owesNothing() const { return m_queue.isEmpty() && m_inFlight.isEmpty() && m_waiting.isEmpty(); }
    // Whether the queue holds an edit made offline, or kept from an earlier
    // run, which may have been: only such edits are a conflict's. The others
    // were made online and only wait their turn; they go over whatever
    // changed elsewhere, as they would have gone at once.
    bool holdsOfflineEdits() const;
    // Whether edits the last run left unanswered may still be served: the
    // first ask starts the wait for the time-out they may take, and
    // lastRunServed() says when it is over. Nothing is settled meanwhile.
    bool lastRunStillServed();
    bool waitsForLastRun() const { return m_lastRunWait.isActive(); }
    // Forgets everything of the account signed out, the queue first.
    void forget();
    // The baseline as the list shows it: with the edits applied past it, the
    // queue, and the edits on their way whose item the copy does not hold yet.
    void showOwed(Document &document) const;

Q_SIGNALS:
    // The wait for what a killed run left began or ended.
    void lastRunWaitChanged();
    void lastRunServed();

private:
    friend class StoreTestAccess;

    // Queues an edit that may not go now: offline, before the token, or behind queued edits.
    bool queueInstead(const PendingOp &op);
    QCoro::Task<Handed> sendAlone(PendingOp op, StillWanted wanted);
    // After waiting its turn, an edit may go to the queue instead, or go
    // with its item's add: what became of it, or nothing to send it.
    std::optional<Handed> settleBeforeSending(const PendingOp &op, EditLine::Ticket ticket);
    // Out of reach, the edit goes back into the queue; refused, it is settled.
    Handed settleFailure(const PendingOp &op, const Failure &failure, EditLine::Ticket ticket);
    // Every version the service reports, by an edit's answer or a loaded copy.
    void noteReportedVersion(qint64 version);
    // Keeps when the last run sent the latest edit it left unanswered.
    void noteLastRunsSends();
    // Of the edits a run before this one left queued, those it had sent went
    // out as online edits; the others may have been made offline.
    void takeSentAsOnline(const QList<PendingOp> &queue);
    // The saved queue with the edits sent beside it that were still out when
    // the program stopped: the list showed them, so they are sent again unless
    // the service turns out to have applied them. Each goes before the first
    // queued edit that went out after it, or was never sent.
    QList<PendingOp> withUnansweredEdits(QList<PendingOp> queue) const;
    // Takes the marks a snapshot kept, and its queue with each copy naming a
    // mark of its own or none; later sendings are numbered past them.
    QList<PendingOp> takeMarks(const OfflineSnapshot &snapshot);
    // A new mark of the edit, numbered past every other.
    void newMark(PendingOp &op);
    // Whether the request of that sending is still out, beside the queue.
    bool stillOut(quint64 sending) const;
    // What a failed replay of the head does: true when the replay goes on
    // with the next edit, false when the failure stops it.
    bool afterReplayFailure(const PendingOp &op, const Failure &failure);
    QString setAsideMessage(const PendingOp &op) const;
    QString refusalMessage(const PendingOp &op, const Failure &failure) const;
    // The title the edit names or the list shows for its item, if any.
    std::optional<QString> titleOf(const PendingOp &op) const;
    // The conflict a sync raises now, unless the user answered while it ran.
    Reconciled raiseConflict(Reconciled found, quint64 answersBefore);

    SyncHost &m_host;
    APIClient &m_client;
    const Clock &m_clock;

    QList<PendingOp> m_queue;
    QHash<PendingOp, qint64> m_strikes;
    SentEdits m_inFlight;
    quint64 m_lastSending = 0;
    // When the last run sent the latest edit it left unanswered.
    std::optional<QDateTime> m_lastRunsLatestSend;
    // Edits sent directly (not from the queue) whose answer has not come yet:
    // a copy loaded meanwhile may predate them, so their marks stay.
    QList<PendingOp> m_sending;
    // Those of them still waiting behind an earlier edit of their item: not
    // sent yet, so on disk they are queued edits, which a restart sends after
    // the one ahead, never takes for applied.
    QList<PendingOp> m_waiting;
    QSet<QString> m_madeHere;
    qint64 m_syncedVersion = 0;
    // Moves on with every version the service reports; the last one reported.
    quint64 m_versionReports = 0;
    qint64 m_reportedVersion = 0;
    // The service's version after the last edit it applied while the baseline is older.
    std::optional<qint64> m_appliedVersion;
    // The edits that version holds beyond the baseline, oldest first.
    QList<PendingOp> m_appliedEdits;
    std::optional<QString> m_setAsideNotice;
    QStringList m_refusalNotices;
    // The queued edits the pending conflict was raised over.
    QList<PendingOp> m_conflictEdits;
    // Queued edits made while the list was online, behind earlier ones:
    // always some of the queue's edits.
    QList<PendingOp> m_queuedOnline;
    // While a file is still to be read late: this run's edits the service
    // applied, each of which an edit of its item and kind in that file,
    // made before it, must not follow.
    bool m_lateReadAwaited = false;
    // Edits read late were made on an older copy than the baseline, which
    // holds a change made elsewhere since: no copy is taken for one that
    // only the user's own edits moved until the user has answered.
    bool m_baselinePastQueue = false;
    QList<PendingOp> m_appliedBeforeLateRead;
    quint64 m_conflictAnswers = 0;
    bool m_headStuck = false;
    SingleFlight m_runner;
    EditLine m_editLine;
    QTimer m_lastRunWait;
};

} // namespace orvella
