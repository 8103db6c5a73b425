#pragma once

// The store as the user meets it, driven by a schedule, beside a model of
// what the user last saw: one process, the real store over the stand-in on
// loopback, requests held and let go as the schedule says, the fixture's clock.

#include "patience.h"
#include "simschedule.h"
#include "storefixture.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvella {
class UndoCenter;
class WindowUndo;
} // namespace orvella

namespace orvella::testsupport {

class FileHolder;

class SimWorld : public QObject
{
    Q_OBJECT

public:
    // The world steps as the draw the schedule came from meant them.
    explicit SimWorld(std::uint64_t seed, SimDraw draw = latestDraw);
    ~SimWorld() override;

    bool start();
    // Runs the steps, brings everything to rest, and checks the model.
    void run(SimSchedule &schedule);
    const QStringList &violations() const { return m_violations; }
    // The steps run so far.
    const QList<SimStep> &taken() const { return m_taken; }

private:
    // The fields the user last saw set by their own hand; nothing for one never set.
    struct Wish
    {
        std::optional<QString> title;
        std::optional<QString> note;
        std::optional<bool> done;
        std::optional<bool> flagged;
        std::optional<bool> exists;
        std::optional<std::optional<QDate>> due;
        std::optional<Priority> priority;
        std::optional<QList<ItemLink>> links;
        std::optional<Section> section;
    };

    Store &store() { return *m_fixture.store; }
    StandInService &service() { return *m_fixture.service; }
    void step(const SimStep &step);
    // Leaves the loop unturned for ORVELLA_SIM_STALL_MS, as a loaded machine does.
    void stall() const;
    // Whether a step of the kind has something to act on now.
    bool actsNow(SimStep::Kind kind) const;
    void edit(SimStep::Edit kind, const std::optional<QString> &tag, int pick, bool fromTray);
    // A tick on the tray's panel, of an item it lists.
    void trayTick(int pick);
    void elsewhereDuringRestartWait(int pick, int variant);
    // `lostOnceRead`: the rename after the start is held at the service, and
    // loses its connection once the file has been read.
    void startWithFileHeld(int pick, bool atOnce, bool lostOnceRead);
    // The other program lets the file go once its steps are over, or before a kill or a sign-out.
    void letFileGo(bool now);
    // Once the store reached the file it started without: the item renamed
    // on both sides of the start shows the latest rename.
    void checkLateTake();
    // Notes the edits the held file's queue holds before the store starts without it.
    void noteUnread();
    void lostBehindLaterEdit(int pick, int variant);
    // Items made by an add whose answer this device has not had.
    QSet<QString> unansweredAdds() const;
    // Tags of items shown and live on the service, but for those of unanswered adds.
    QStringList settledTags() const;
    void elsewhere(int pick, int variant);
    void release(int pick, int outcome);
    // Lets a held request go; `m_heldAt` follows.
    void let(qsizetype index, StandInService::Release how);
    void noteHeld();
    // `fileHeld`: another program holds the offline file as the store starts again.
    void kill(bool atOnce, bool fileHeld = false);
    // Ends the store's wait for a killed run's requests once none is left.
    void passLastRunsTimeout();
    void launch();
    // Crowded: more requests wait than the client has connections.
    void signOutAndIn(bool crowded);
    void answerConflict(int choice);
    void bringToRest();
    void check();
    // The folder holds what memory still owes the service, as the store's own reader reads it.
    void checkFolder();

    // Runs the event loop until every request is answered or held.
    void settle();
    // Runs the event loop until `done` holds; false when `within` ran out first.
    bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds within = patience);
    // Waits for a task of the store, with the suite's patience.
    void await(QCoro::Task<> task, const QString &what);
    void watchStore();
    void noteConflictChange();
    QSet<QString> queuedTags();
    void forgetSettledConflictEdits();
    void noteRequest();
    // The item a request is about, by its tag; empty when it names none.
    QString tagOf(const RecordedRequest &request) const;
    QString tagOfId(const QString &id) const;
    std::optional<Item> shownTagged(const QString &tag) const;
    std::optional<QJsonObject> serviceTagged(const QString &tag, bool live) const;
    // The service's items as the client reads them, deleted ones included, by id.
    QHash<QString, Item> serviceItems() const;
    QStringList shownTags() const;
    // Whether the screen shows the item as the service has it, with nothing
    // of it still owed: a change made elsewhere that it shows was seen.
    bool showsAsService(const QString &tag) const;
    // What the screen shows of an item becomes what the user last saw of it.
    void absorb(const QString &tag);
    void violation(const QString &text);

    SimRandom m_random;
    SimDraw m_draw;
    StoreFixture m_fixture;
    std::unique_ptr<UndoCenter> m_undo;
    std::unique_ptr<WindowUndo> m_window;
    QObject m_tasks;
    QHash<QString, Wish> m_wishes;
    // Items another device changed since the user last saw them.
    QSet<QString> m_contested;
    // The service's version after the last change another device made.
    qint64 m_elsewhereVersion = 0;
    // Items whose existence is not held to the model: an Undo whose fate the user sees.
    QSet<QString> m_lenient;
    QSet<QString> m_absorbAfterStep;
    // The item each delete was made on, by the id it had then.
    QHash<QString, QString> m_deletedTags;
    QString m_lastEdited;
    int m_made = 0;
    bool m_networkDown = false;
    QString m_token;
    QStringList m_signedOut;
    qsizetype m_requestsSeen = 0;
    // The items of the edits the pending conflict is about.
    QSet<QString> m_conflictTags;
    bool m_conflictUp = false;
    int m_answering = 0;
    qsizetype m_stepIndex = 0;
    // The step at which each held request was taken, oldest first.
    QList<qsizetype> m_heldAt;
    QStringList m_violations;
    QList<SimStep> m_taken;
    // Another program holding the offline file, and the step after which it lets go.
    std::unique_ptr<FileHolder> m_fileHolder;
    qsizetype m_fileLetGoAfter = 0;
    // The item renamed before the start and again before the file was reached.
    QString m_lateTag;
    // The edits a file the store started without still holds for it, by item:
    // the user made them, and sees them once the file is read.
    QHash<QString, QList<PendingOp>> m_unread;
};

} // namespace orvella::testsupport
