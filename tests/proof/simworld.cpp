#include "simworld.h"

#include "app/program/tray/traystate.h"
#include "app/window/windowundo.h"
#include "platform/spawn.h"
#include "model/wirecompat.h"
#include "store/offlinedisk.h"
#include "store/undocenter.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QStorageInfo>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orvella::testsupport {

namespace {

// The client gives a request up after this, and takes one it gave up for
// served by then or never. The schedule lets each held request go within a
// few steps, by the steps and not by the clock, so that however slow the
// machine none reaches its time-out; the time a killed run's requests may
// still be served passes on the fixture's clock.
constexpr std::chrono::milliseconds requestTimeout = patience;
// How long the Undo of a delete is offered: the schedule, not the machine's
// speed, decides whether the user takes it.
constexpr std::chrono::milliseconds undoWindow = patience;
// At most this many requests held at once: the client opens a few
// connections to one host, and a request behind them would wait unseen.
constexpr qsizetype mostHeld = 3;
// The connections the client opens to one host.
constexpr int connectionsPerHost = 6;
// Steps a request stays held at most.
constexpr qsizetype heldSteps = 4;
// Names each request the store hands to the network, as the service sees it too.
constexpr char handedHeader[] = "X-Sim-Handed";

const QStringList holdable {u"addItem"_s, u"updateItem"_s, u"setItemStatus"_s, u"softDelete"_s, u"load"_s,
                            u"restore"_s};
const QStringList editCalls {u"addItem"_s, u"updateItem"_s, u"setItemStatus"_s, u"softDelete"_s};

QString tagOfItem(const Item &item)
{
    return item.source.value_or(QString());
}

// Every field the user sees and edits.
bool sameFields(const Item &a, const Item &b)
{
    return a.title == b.title && a.note.value_or(QString()) == b.note.value_or(QString()) && a.due == b.due &&
        a.priority == b.priority && a.section == b.section && a.source == b.source && a.links == b.links &&
        a.flagged == b.flagged && a.isDone() == b.isDone();
}

QString differences(const Item &shown, const Item &service)
{
    QStringList fields;
    const auto differs = [&](bool same, const char *name) {
        if (!same)
            fields << QString::fromLatin1(name);
    };
    differs(shown.title == service.title, "title");
    differs(shown.note.value_or(QString()) == service.note.value_or(QString()), "note");
    differs(shown.due == service.due, "due");
    differs(shown.priority == service.priority, "priority");
    differs(shown.section == service.section, "section");
    differs(shown.source == service.source, "who");
    differs(shown.links == service.links, "links");
    differs(shown.flagged == service.flagged, "flag");
    differs(shown.isDone() == service.isDone(), "done");
    return u"the screen differs in "_s + fields.join(u", "_s);
}

bool isLive(const QJsonObject &item)
{
    return !item.contains(u"deleted_at"_s) || item.value(u"deleted_at"_s).isNull();
}

// Where the store's folder goes: in memory where the machine has a place
// for it. A kill here throws the store away, not the machine, so a flush
// to the disk buys nothing, and on a disk it is most of a seed's time.
QString folderInMemory()
{
    const QString shared = u"/dev/shm"_s;
    const QStorageInfo storage(shared);
    if (storage.isValid() && storage.fileSystemType() == "tmpfs" && QFileInfo(shared).isWritable())
        return shared;
    return {};
}

// The store's network session, numbering each request as it is handed over:
// the service sees which of them it holds, whatever else it still holds.
class NumberingSession : public QNetworkAccessManager
{
protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoing) override
    {
        QNetworkRequest numbered = request;
        numbered.setRawHeader(handedHeader, QByteArray::number(++m_handed));
        return QNetworkAccessManager::createRequest(op, numbered, outgoing);
    }

private:
    quint64 m_handed = 0;
};

} // namespace

// Another program holding the offline database for longer than any wait.
class FileHolder
{
public:
    explicit FileHolder(const QString &path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            return;
        m_holding = sqlite3_exec(m_db,
                                 "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master;",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~FileHolder()
    {
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    FileHolder(const FileHolder &) = delete;
    FileHolder &operator=(const FileHolder &) = delete;
    bool holding() const { return m_holding; }

private:
    sqlite3 *m_db = nullptr;
    bool m_holding = false;
};

SimWorld::SimWorld(std::uint64_t seed, SimDraw draw)
    : m_random(seed ^ 0x5eed)
    , m_draw(draw)
{
}

SimWorld::~SimWorld()
{
    m_fileHolder.reset();
    // Whatever is still out is let go and answered before the world goes.
    disconnect(m_fixture.service.get(), nullptr, this, nullptr);
    m_window.reset();
    m_undo.reset();
    m_fixture.store.reset();
    if (m_fixture.service) {
        m_fixture.service->clearScripts();
        while (!m_fixture.service->heldRequests().isEmpty())
            let(0, StandInService::Release::DropUnserved);
        const auto unfinished = [this] {
            const auto replies = m_fixture.session->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
            return std::count_if(replies.cbegin(), replies.cend(),
                                 [](const QNetworkReply *reply) { return !reply->isFinished(); });
        };
        if (!waitUntil([&] { return unfinished() == 0; }))
            qWarning("requests of the simulation were still out at its end");
    }
    m_fixture.stop();
}

bool SimWorld::start()
{
    if (!m_fixture.start(folderInMemory()))
        return false;
    m_fixture.session = std::make_unique<NumberingSession>();
    for (int i = 1; i <= 4; ++i)
        service().list().seedItem({{u"title"_s, u"Item %1"_s.arg(i)}, {u"source"_s, u"s%1"_s.arg(i)}});
    m_token = service().token();
    connect(&service(), &StandInService::requestReceived, this, &SimWorld::noteRequest);
    m_fixture.makeStore(m_token, requestTimeout);
    launch();
    settle();
    return true;
}

void SimWorld::launch()
{
    m_undo = std::make_unique<UndoCenter>(undoWindow);
    m_window = std::make_unique<WindowUndo>(store(), store().listView(), *m_undo);
    watchStore();
    spawn(&m_tasks, store().sync());
}

void SimWorld::watchStore()
{
    m_conflictUp = store().pendingConflict().has_value();
    connect(&store(), &Store::pendingConflictChanged, this, &SimWorld::noteConflictChange);
    connect(&store(), &Store::lastErrorChanged, this, [this] {
        // An edit set aside after its last strike: the user is told, and sees the list as it is.
        if (store().lastError() && store().lastError()->contains(u"set aside"_s)) {
            for (auto it = m_wishes.cbegin(); it != m_wishes.cend(); ++it)
                m_absorbAfterStep.insert(it.key());
        }
    });
}

void SimWorld::run(SimSchedule &schedule)
{
    for (m_stepIndex = 0; m_stepIndex < schedule.steps(); ++m_stepIndex) {
        m_taken.append(schedule.next(int(m_stepIndex), [this](SimStep::Kind kind) { return actsNow(kind); }));
        const SimStep now = m_taken.constLast();
        if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
            qInfo().noquote() << m_stepIndex << now.describe();
        if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE") && m_fixture.store) {
            const SyncEngine &engine = StoreTestAccess::sync(store());
            qInfo().noquote() << "  versions: service" << service().list().version() << "synced"
                              << engine.syncedVersion() << "expected" << engine.expectedVersion() << "elsewhere"
                              << m_elsewhereVersion << "queue" << engine.queue().size() << "marks"
                              << engine.inFlight().size();
            for (const SentEdit &sent : engine.inFlight())
                qInfo().noquote() << "    marked" << sent.op.sending << pendingOpBytes(sent.op);
            for (const PendingOp &op : engine.queueToSave())
                qInfo().noquote() << "    queued" << op.sending << pendingOpBytes(op);
        }
        step(now);
        settle();
        stall();
        // What an edit or an Undo wrote is what a kill right after it finds.
        if (now.killsAfter()) {
            kill(now.restartsAtOnce());
            settle();
        }
        if (m_fileHolder && m_stepIndex >= m_fileLetGoAfter)
            letFileGo(false);
        checkLateTake();
        // A request is let go long before the client would give it up.
        noteHeld();
        while (service().heldRequests().size() > mostHeld ||
               (!m_heldAt.isEmpty() && m_heldAt.constFirst() + heldSteps < m_stepIndex)) {
            let(0, StandInService::Release::Serve);
            settle();
            noteHeld();
        }
        passLastRunsTimeout();
        for (const QString &tag : std::exchange(m_absorbAfterStep, {}))
            absorb(tag);
        forgetSettledConflictEdits();
        checkFolder();
        if (!m_violations.isEmpty())
            return;
    }
    bringToRest();
    if (m_violations.isEmpty())
        check();
}

void SimWorld::stall() const
{
    // A crowded machine leaves the loop unturned for a while: a seed must
    // pass the same, whatever its steps find still running.
    static const int milliseconds = qEnvironmentVariableIntValue("ORVELLA_SIM_STALL_MS");
    if (milliseconds > 0)
        QThread::msleep(milliseconds);
}

bool SimWorld::actsNow(SimStep::Kind kind) const
{
    switch (kind) {
    case SimStep::Kind::Release:
        return !m_fixture.service->heldRequests().isEmpty();
    case SimStep::Kind::Undo: {
        const std::optional<UndoCenter::Offer> &offer = m_undo->offer();
        return offer && std::holds_alternative<UndoCenter::Deleted>(*offer);
    }
    default:
        return true;
    }
}

void SimWorld::step(const SimStep &step)
{
    const bool tray = step.road == SimStep::Road::StoreCall;
    switch (step.kind) {
    case SimStep::Kind::Edit:
        if (step.road == SimStep::Road::Tray)
            trayTick(step.pick);
        else
            edit(SimStep::editOf(step.variant / 2), std::nullopt, step.pick, tray);
        return;
    case SimStep::Kind::EditAgain:
        // The tray's panel knows no item edited last: it ticks what it lists.
        if (step.road == SimStep::Road::Tray)
            trayTick(step.pick);
        else
            edit(SimStep::editOf(step.variant / 2), m_lastEdited, step.pick, tray);
        return;
    case SimStep::Kind::HoldNext:
        service().scriptProcedure(holdable.at(step.pick % holdable.size()), StandInScript::hold().once());
        return;
    case SimStep::Kind::Release:
        release(step.pick, step.variant % 5);
        return;
    case SimStep::Kind::NetworkLost:
        m_networkDown = true;
        service().setDown(true);
        // What the connectivity monitor reports.
        if (store().hasToken())
            StoreTestAccess::setOffline(store(), true);
        return;
    case SimStep::Kind::NetworkBack:
        if (!m_networkDown)
            return;
        m_networkDown = false;
        service().setDown(false);
        spawn(&m_tasks, store().sync());
        return;
    case SimStep::Kind::Kill:
        kill(step.variant % 4 == 0);
        return;
    case SimStep::Kind::Elsewhere:
        elsewhere(step.pick, step.variant % 5);
        return;
    case SimStep::Kind::Refresh:
        spawn(&m_tasks, store().refresh(true));
        return;
    case SimStep::Kind::AnswerConflict:
        answerConflict(step.variant % 3);
        return;
    case SimStep::Kind::Undo: {
        const std::optional<UndoCenter::Offer> &offer = m_undo->offer();
        const auto *deleted = offer ? std::get_if<UndoCenter::Deleted>(&*offer) : nullptr;
        if (!deleted)
            return;
        const QString id = deleted->id;
        // An item deleted before the service made it may have taken the
        // service's id since: it is known by the id it was deleted under.
        const QString tag = m_deletedTags.value(id, tagOfId(id));
        const SyncEngine &engine = StoreTestAccess::sync(store());
        const bool queuedUnsent = std::any_of(engine.queue().cbegin(), engine.queue().cend(), [&](const PendingOp &op) {
            const auto *del = std::get_if<PendingOp::Delete>(&op.value);
            return del && del->id == id && !engine.isInFlight(op) && !engine.sending().contains(op);
        });
        m_window->undoPressed();
        if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
            qInfo().noquote() << "  undo of" << tag << id << "queued unsent" << queuedUnsent << "shown after"
                              << shownTagged(tag).has_value();
        if (tag.isEmpty())
            return;
        // An item whose add the user gave up for the online copy was never
        // made: taking back its delete brings nothing back.
        const bool madeNowhere = LocalID::isLocal(id) && !engine.addOwed(id);
        // A delete that never left the queue needs no service to be taken back.
        if (queuedUnsent) {
            m_wishes[tag].exists = !madeNowhere;
            m_lenient.remove(tag);
        } else {
            m_lenient.insert(tag);
        }
        // Edits it was about are taken back with it: the conflict may close.
        if (m_conflictTags.contains(tag))
            m_conflictTags.remove(tag);
        return;
    }
    case SimStep::Kind::SignOutAndIn:
        signOutAndIn(step.variant % 2);
        return;
    case SimStep::Kind::ElsewhereDuringRestartWait:
        elsewhereDuringRestartWait(step.pick, step.variant);
        return;
    case SimStep::Kind::StartWithFileHeld:
        startWithFileHeld(step.pick, step.variant % 2, step.variant / 2 % 2);
        return;
    case SimStep::Kind::LostBehindLaterEdit:
        lostBehindLaterEdit(step.pick, step.variant);
        return;
    }
}

void SimWorld::edit(SimStep::Edit kind, const std::optional<QString> &again, int pick, bool fromTray)
{
    if (!store().hasToken())
        return;
    if (kind == SimStep::Edit::Add || kind == SimStep::Edit::AddSameTitle) {
        const QString tag = u"a%1"_s.arg(++m_made);
        QString title = u"Task %1"_s.arg(m_made);
        const QStringList tags = shownTags();
        if (kind == SimStep::Edit::AddSameTitle && !tags.isEmpty())
            title = shownTagged(tags.at(pick % tags.size()))->title;
        const auto section = Section(m_made % 3);
        // Some due today, for the tray's panel to list.
        const std::optional<QDate> due = m_draw != SimDraw::First && m_made % 3 == 0
            ? std::optional(m_fixture.clock.now().date())
            : std::nullopt;
        spawn(&m_tasks, store().add(title, {}, tag, section, due, Priority::Medium, {}, LocalID::make()));
        Wish &wish = m_wishes[tag];
        wish = Wish {};
        wish.title = title;
        wish.exists = true;
        wish.section = section;
        if (m_draw != SimDraw::First)
            wish.due = due;
        m_lastEdited = tag;
        return;
    }
    QString tag;
    if (again) {
        tag = *again;
    } else {
        const QStringList tags = shownTags();
        if (tags.isEmpty())
            return;
        tag = tags.at(pick % tags.size());
    }
    const std::optional<Item> item = shownTagged(tag);
    if (!item)
        return;
    m_lastEdited = tag;
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "  on" << tag << item->id() << item->title << "done" << item->isDone() << "flagged"
                          << item->flagged;
    // The user edits what the screen shows: a change made elsewhere that it
    // shows already was seen, and the user's edit comes after it.
    // All of it: the fields the user leaves alone now stand as shown.
    m_wishes[tag];
    if (m_contested.contains(tag) && showsAsService(tag))
        absorb(tag);
    Wish &wish = m_wishes[tag];
    switch (kind) {
    case SimStep::Edit::Rename:
    case SimStep::Edit::Note: {
        const QString text = u"%1 %2"_s.arg(kind == SimStep::Edit::Rename ? u"Title"_s : u"Note"_s).arg(++m_made);
        const QString title = kind == SimStep::Edit::Rename ? text : item->title;
        const std::optional<QString> note = kind == SimStep::Edit::Note ? std::optional(text) : item->note;
        spawn(&m_tasks, store().update(*item, title, note, item->source, item->due, item->priority, item->links));
        wish.title = title;
        wish.note = note.value_or(QString());
        wish.due = item->due;
        wish.priority = item->priority;
        wish.links = item->links;
        break;
    }
    case SimStep::Edit::Due:
    case SimStep::Edit::Priority:
    case SimStep::Edit::Links: {
        // Every field the editor sends goes with each of these: the others as shown.
        ++m_made;
        std::optional<QDate> due = item->due;
        Priority priority = item->priority;
        QList<ItemLink> links = item->links;
        // Since the first draw, around today: some are due now, and the tray's panel lists them.
        const QDate from = m_draw == SimDraw::First ? QDate(2027, 1, 1) : m_fixture.clock.now().date().addDays(-4);
        const int days = m_draw == SimDraw::First ? 60 : 9;
        if (kind == SimStep::Edit::Due)
            due = m_made % 4 == 0 ? std::nullopt : std::optional(from.addDays(m_made % days));
        else if (kind == SimStep::Edit::Priority)
            priority = Priority((int(priority) + 1 + m_made % 2) % 3);
        else if (m_made % 3 == 0)
            links.clear();
        else
            links = {ItemLink(u"Link %1"_s.arg(m_made), QUrl(u"https://example.com/%1"_s.arg(m_made)))};
        spawn(&m_tasks, store().update(*item, item->title, item->note, item->source, due, priority, links));
        wish.title = item->title;
        wish.note = item->note.value_or(QString());
        wish.due = due;
        wish.priority = priority;
        wish.links = links;
        break;
    }
    case SimStep::Edit::Toggle:
        spawn(&m_tasks, store().toggle(*item));
        wish.done = !item->isDone();
        break;
    case SimStep::Edit::Flag:
    case SimStep::Edit::Unflag:
        spawn(&m_tasks, store().setFlagged(*item, kind == SimStep::Edit::Flag));
        wish.flagged = kind == SimStep::Edit::Flag;
        break;
    case SimStep::Edit::Delete:
        if (fromTray)
            spawn(&m_tasks, store().deleteItem(*item));
        else
            m_window->deleteWithUndo(*item);
        wish.exists = false;
        m_lenient.remove(tag);
        m_deletedTags.insert(item->id(), tag);
        break;
    case SimStep::Edit::Add:
    case SimStep::Edit::AddSameTitle:
        break;
    }
}

void SimWorld::elsewhere(int pick, int variant)
{
    StandInList &list = service().list();
    if (variant == 4) {
        const QString tag = u"o%1"_s.arg(++m_made);
        list.seedItem({{u"title"_s, u"Elsewhere %1"_s.arg(m_made)}, {u"source"_s, tag}});
        list.bump();
        m_elsewhereVersion = list.version();
        return;
    }
    // An item made by an add whose answer this device has not had is left alone.
    const QSet<QString> unanswered = unansweredAdds();
    QList<QJsonObject *> live;
    for (QJsonObject &item : list.items()) {
        if (isLive(item) && !unanswered.contains(item.value(u"source"_s).toString()))
            live.append(&item);
    }
    if (live.isEmpty())
        return;
    QJsonObject &item = *live.at(pick % live.size());
    switch (variant) {
    case 0:
        item.insert(u"title"_s, u"Renamed elsewhere %1"_s.arg(++m_made));
        break;
    case 1: {
        const bool done = item.value(u"status"_s).toString() == u"done";
        item.insert(u"status"_s, done ? u"open"_s : u"done"_s);
        if (done)
            item.remove(u"completed_at"_s);
        else
            item.insert(u"completed_at"_s, list.now());
        break;
    }
    case 2:
        item.insert(u"flagged"_s, !item.value(u"flagged"_s).toBool());
        break;
    default:
        item.insert(u"deleted_at"_s, list.now());
        break;
    }
    list.bump();
    m_elsewhereVersion = list.version();
    const QString tag = item.value(u"source"_s).toString();
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "  elsewhere on" << tag << item.value(u"id"_s).toString();
    // Also of an item the user never touched: an edit of it made before
    // the screen shows this change comes after a copy without it.
    m_contested.insert(tag);
}

void SimWorld::release(int pick, int outcome)
{
    const QList<RecordedRequest> held = service().heldRequests();
    if (held.isEmpty())
        return;
    const qsizetype index = pick % held.size();
    const RecordedRequest &request = held.at(index);
    const QString tag = tagOf(request);
    const auto how = StandInService::Release(outcome);
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "  releasing" << request.procedure() << tag << request.body;
    // What a signed-out account left behind lands like a change made elsewhere.
    if (m_signedOut.contains(request.bearer()) && !tag.isEmpty())
        m_contested.insert(tag);
    // An edit sent on its own that the service refuses or fails is rolled
    // back before the user's eyes, with the error said; a queued one that
    // fails stays queued and shown.
    if ((how == StandInService::Release::Refuse || how == StandInService::Release::Fail) && !tag.isEmpty())
        m_absorbAfterStep.insert(tag);
    let(index, how);
}

void SimWorld::noteHeld()
{
    while (m_heldAt.size() < service().heldRequests().size())
        m_heldAt.append(m_stepIndex);
}

void SimWorld::let(qsizetype index, StandInService::Release how)
{
    noteHeld();
    m_heldAt.removeAt(index);
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE")) {
        const RecordedRequest request = m_fixture.service->heldRequests().at(index);
        qInfo().noquote() << "  let go" << request.procedure() << tagOf(request) << "as" << int(how)
                          << (m_networkDown ? "while the network is down" : "");
    }
    m_fixture.service->release(index, how);
}

void SimWorld::kill(bool atOnce, bool fileHeld)
{
    // What a run that never reached its file held is lost with it: the user
    // was told it could not be saved, and sees the list the next start reads.
    const bool unsaved = StoreTestAccess::diskUnreached(store());
    letFileGo(true);
    m_lateTag.clear();
    // The process goes without a word: nothing it held in memory is written.
    disconnect(&store(), nullptr, this, nullptr);
    m_window.reset();
    m_undo.reset();
    m_fixture.store.reset();
    m_conflictTags.clear();
    m_conflictUp = false;
    if (!atOnce) {
        // Its requests were given up long ago: each was served or not by then.
        const QList<RecordedRequest> held = service().heldRequests();
        for (qsizetype i = held.size(); i-- > 0;)
            let(i, m_random.below(2) ? StandInService::Release::DropServed
                                                   : StandInService::Release::DropUnserved);
        m_fixture.clock.advance(600);
    }
    m_unread.clear();
    if (fileHeld) {
        noteUnread();
        m_fileHolder = std::make_unique<FileHolder>(m_fixture.disk().filePath());
        if (!m_fileHolder->holding())
            violation(u"the offline file could not be held for the start"_s);
    }
    m_fixture.makeStore(m_token, requestTimeout);
    // The network is as it was; the monitor reports it at once.
    if (m_networkDown)
        StoreTestAccess::setOffline(store(), true);
    launch();
    if (unsaved) {
        // What that run sent meanwhile lands like a change made elsewhere.
        for (auto it = m_wishes.cbegin(); it != m_wishes.cend(); ++it) {
            m_absorbAfterStep.insert(it.key());
            m_contested.insert(it.key());
        }
    }
}

void SimWorld::trayTick(int pick)
{
    if (!store().hasToken())
        return;
    // What the panel lists: the items due today or earlier, done ones included.
    const TrayView view = TrayView::of(store(), m_fixture.clock.now());
    if (view.items.isEmpty())
        return;
    const Item item = view.items.at(pick % view.items.size());
    const QString tag = tagOfItem(item);
    if (tag.isEmpty())
        return;
    m_lastEdited = tag;
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "  tray's tick of" << tag << item.id() << "done" << item.isDone();
    m_wishes[tag];
    if (m_contested.contains(tag) && showsAsService(tag))
        absorb(tag);
    m_wishes[tag].done = !item.isDone();
    // The panel's tick is the store's own work, whether or not the panel stays.
    spawn(&store(), store().toggle(item));
}

QSet<QString> SimWorld::unansweredAdds() const
{
    // The service gives nothing to know an add by but its fields: once
    // another device changed them, an add whose answer was lost looks
    // unserved and goes again.
    QSet<QString> unanswered;
    if (!m_fixture.store)
        return unanswered;
    const SyncEngine &engine = StoreTestAccess::sync(*m_fixture.store);
    const auto note = [&](const PendingOp &op) {
        if (const auto *added = std::get_if<PendingOp::Add>(&op.value))
            unanswered.insert(added->source.value_or(QString()));
    };
    for (const PendingOp &op : engine.queue())
        note(op);
    for (const SentEdit &sent : engine.inFlight())
        note(sent.op);
    return unanswered;
}

QStringList SimWorld::settledTags() const
{
    const QSet<QString> unanswered = unansweredAdds();
    QStringList tags;
    for (const QString &tag : shownTags()) {
        if (!unanswered.contains(tag) && serviceTagged(tag, true))
            tags.append(tag);
    }
    return tags;
}

void SimWorld::elsewhereDuringRestartWait(int pick, int variant)
{
    if (!store().hasToken() || m_networkDown || store().pendingConflict())
        return;
    // Items none of the user's edits is owed for: one of those may still
    // land after the other device's change, as made before it.
    QStringList tags = settledTags();
    const QList<RecordedRequest> out = service().heldRequests();
    const SyncEngine &before = StoreTestAccess::sync(store());
    tags.removeIf([&](const QString &tag) {
        const std::optional<Item> shown = shownTagged(tag);
        const auto owes = [&](const PendingOp &op) { return shown && op.itemId() == shown->id(); };
        return std::any_of(out.cbegin(), out.cend(), [&](const RecordedRequest &request) { return tagOf(request) == tag; }) ||
            std::any_of(before.queue().cbegin(), before.queue().cend(), owes) ||
            std::any_of(before.inFlight().cbegin(), before.inFlight().cend(),
                        [&](const SentEdit &sent) { return owes(sent.op); });
    });
    if (tags.isEmpty())
        return;
    const QString ticked = tags.at(pick % tags.size());
    // The tick goes out and is held at the service; the kill comes then.
    service().clearScripts();
    service().scriptProcedure(u"setItemStatus"_s, StandInScript::hold().once());
    edit(SimStep::Edit::Toggle, ticked, pick, false);
    settle();
    service().clearScripts();
    kill(true);
    settle();
    // Only edits that may have been made offline are a conflict's.
    const bool mayConflict = StoreTestAccess::sync(store()).holdsOfflineEdits() || store().pendingConflict();
    bool conflictRaised = false;
    const QMetaObject::Connection watch =
        connect(&store(), &Store::pendingConflictChanged, this, [this, &conflictRaised] {
            conflictRaised = conflictRaised || store().pendingConflict().has_value();
        });
    const auto stopWatching = qScopeGuard([watch] { disconnect(watch); });
    // During the wait another device renames the ticked item or another one.
    QString renamed = ticked;
    if (variant % 2) {
        QStringList others = tags;
        others.removeAll(ticked);
        if (!others.isEmpty())
            renamed = others.at((pick / 7) % others.size());
    }
    const QString title = u"Renamed elsewhere %1"_s.arg(++m_made);
    for (QJsonObject &item : service().list().items()) {
        if (item.value(u"source"_s).toString() == renamed && isLive(item))
            item.insert(u"title"_s, title);
    }
    service().list().bump();
    m_contested.insert(renamed);
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "  during the wait" << renamed << "renamed elsewhere; offline edits" << mayConflict;
    // And the user flags the ticked item, or unflags it.
    if (const std::optional<Item> shown = shownTagged(ticked))
        edit(shown->flagged ? SimStep::Edit::Unflag : SimStep::Edit::Flag, ticked, pick, false);
    settle();
    // The killed run's tick meets its fate; whatever else is held is served.
    const QList<RecordedRequest> held = service().heldRequests();
    const StandInService::Release fates[] {StandInService::Release::Serve, StandInService::Release::DropServed,
                                           StandInService::Release::DropUnserved};
    for (qsizetype i = held.size(); i-- > 0;) {
        const bool tick = held.at(i).procedure() == u"setItemStatus" && tagOf(held.at(i)) == ticked;
        let(i, tick ? fates[variant / 2 % 3] : StandInService::Release::Serve);
    }
    settle();
    passLastRunsTimeout();
    settle();
    if (!mayConflict && conflictRaised)
        violation(u"a conflict was raised after a quick restart, though no edit had been made offline"_s);
    // Once everything has gone, the service holds both the user's edits and
    // the other device's change. (Edits that may have been made offline go
    // by the conflict's rules.)
    if (!mayConflict && !store().pendingConflict() && StoreTestAccess::queue(store()).isEmpty() &&
        service().heldRequests().isEmpty() && !store().isOffline()) {
        const std::optional<QJsonObject> other = serviceTagged(renamed, true);
        if (other && other->value(u"title"_s).toString() != title)
            violation(u"item %1 is titled “%2” on the service: the change made elsewhere during the restart's wait is lost"_s.arg(
                renamed, other->value(u"title"_s).toString()));
        const std::optional<QJsonObject> mine = serviceTagged(ticked, true);
        const Wish &wish = m_wishes[ticked];
        if (mine && !m_lenient.contains(ticked) &&
            ((wish.done && (mine->value(u"status"_s).toString() == u"done") != *wish.done) ||
             (wish.flagged && mine->value(u"flagged"_s).toBool() != *wish.flagged)))
            violation(u"item %1 lost the user's edits made around the restart's wait"_s.arg(ticked));
        absorb(renamed);
    }
}

void SimWorld::startWithFileHeld(int pick, bool atOnce, bool lostOnceRead)
{
    if (m_fileHolder || !store().hasToken())
        return;
    // The start waits seconds for the held file, longer than the client
    // waits for an answer: nothing is left held to be given up meanwhile.
    while (!service().heldRequests().isEmpty()) {
        let(0, StandInService::Release::Serve);
        settle();
    }
    // The run before leaves a rename queued, made while the network was lost.
    const auto networkLost = [this] {
        m_networkDown = true;
        service().setDown(true);
        StoreTestAccess::setOffline(store(), true);
    };
    const QStringList tags = settledTags();
    const QString tag = tags.isEmpty() ? QString() : tags.at(pick % tags.size());
    if (!tag.isEmpty()) {
        networkLost();
        edit(SimStep::Edit::Rename, tag, pick, false);
        settle();
        // The network is back as the program goes: nothing of the queue went.
        m_networkDown = false;
        service().setDown(false);
    }
    kill(atOnce, true);
    settle();
    passLastRunsTimeout();
    // This run shows the service's list without it, and the user renames the
    // item again before the file is let go and its queue read: offline, or
    // online, the rename held at the service until its connection is lost
    // once the store's retry has read the file.
    if (!tag.isEmpty() && shownTagged(tag)) {
        m_lateTag = tag;
        if (!lostOnceRead) {
            networkLost();
            edit(SimStep::Edit::Rename, tag, pick, false);
            settle();
        } else {
            service().clearScripts();
            service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
            edit(SimStep::Edit::Rename, tag, pick, false);
            settle();
            service().clearScripts();
            const QList<RecordedRequest> held = service().heldRequests();
            letFileGo(true);
            StoreTestAccess::persist(store());
            checkLateTake();
            m_lateTag = tag;
            for (qsizetype i = held.size(); i-- > 0;) {
                if (tagOf(held.at(i)) == tag)
                    let(i, StandInService::Release::DropUnserved);
            }
            settle();
            checkLateTake();
            return;
        }
    }
    // Each save tries the held file a moment: a short hold keeps those
    // moments well within the time a held request waits for its answer.
    m_fileLetGoAfter = m_stepIndex + 1 + pick % 2;
}

void SimWorld::noteUnread()
{
    const OfflineDisk::Read read = m_fixture.disk().read(OfflineDisk::Patience::DuringTheRun);
    if (!read.snapshot)
        return;
    // An item the service has not made yet is known by its queued add alone.
    QHash<QString, QString> added;
    for (const PendingOp &op : read.snapshot->queue) {
        if (const auto *add = std::get_if<PendingOp::Add>(&op.value))
            added.insert(add->localID, add->source.value_or(QString()));
    }
    for (const PendingOp &op : read.snapshot->queue) {
        const QString tag = added.contains(op.itemId()) ? added.value(op.itemId()) : tagOfId(op.itemId());
        if (!tag.isEmpty())
            m_unread[tag].append(op);
    }
}

void SimWorld::checkLateTake()
{
    if (m_lateTag.isEmpty() || !m_fixture.store || StoreTestAccess::diskUnreached(store()))
        return;
    // The file was reached: the queue it held is taken, made before this
    // run's. Whatever it holds, the item shows the user's latest rename while
    // that is still queued.
    const QString tag = std::exchange(m_lateTag, {});
    const std::optional<Item> shown = shownTagged(tag);
    const std::optional<QString> latest = m_wishes.value(tag).title;
    if (!shown || !latest)
        return;
    const QList<PendingOp> &queue = StoreTestAccess::queue(store());
    const bool queued = std::any_of(queue.cbegin(), queue.cend(), [&](const PendingOp &op) {
        const auto *update = std::get_if<PendingOp::Update>(&op.value);
        return update && update->id == shown->id() && update->title == *latest;
    });
    if (queued && shown->title != *latest)
        violation(u"once the queue read late was taken, item %1 shows “%2”, not the user's latest “%3”"_s.arg(
            tag, shown->title, *latest));
}

void SimWorld::letFileGo(bool now)
{
    if (!m_fileHolder)
        return;
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "  the other program lets the file go" << (now ? "now" : "");
    m_fileHolder.reset();
}

void SimWorld::lostBehindLaterEdit(int pick, int variant)
{
    if (!store().hasToken() || m_networkDown)
        return;
    SimStep::Edit kind = SimStep::lostEditOf(variant);
    const QStringList tags = settledTags();
    if (tags.isEmpty())
        return;
    const QString tag = tags.at(pick % tags.size());
    service().clearScripts();
    service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
    service().scriptProcedure(u"setItemStatus"_s, StandInScript::hold().once());
    edit(kind, tag, pick, false);
    settle();
    service().clearScripts();
    const QList<RecordedRequest> held = service().heldRequests();
    qsizetype first = -1;
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (tagOf(held.at(i)) == tag)
            first = i;
    }
    // It went to the queue behind earlier edits: nothing of it is out.
    if (first < 0)
        return;
    // The later edit waits: queued while the connection is said to be lost,
    // or in line behind the first.
    const bool queuedOffline = variant % 2 == 0;
    if (queuedOffline)
        StoreTestAccess::setOffline(store(), true);
    if (kind == SimStep::Edit::Flag || kind == SimStep::Edit::Unflag) {
        const std::optional<Item> shown = shownTagged(tag);
        kind = shown && shown->flagged ? SimStep::Edit::Unflag : SimStep::Edit::Flag;
    }
    edit(kind, tag, pick, false);
    settle();
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "  the first edit of" << tag << "loses its connection; queued"
                          << StoreTestAccess::queue(store()).size();
    let(first, variant / 2 % 2 ? StandInService::Release::DropServed : StandInService::Release::DropUnserved);
    settle();
    if (queuedOffline) {
        StoreTestAccess::setOffline(store(), false);
        spawn(&m_tasks, store().sync());
        settle();
    }
}

void SimWorld::passLastRunsTimeout()
{
    // The store waits on a timer for the time-out of what a killed run may
    // still have on its way, since the service may serve it until then.
    // Here nothing of it is held or on its way any more: the time passes
    // on the fixture's clock, not the machine's.
    if (!m_fixture.store || !StoreTestAccess::waitsForLastRun(store()) || !service().heldRequests().isEmpty())
        return;
    m_fixture.clock.advance(std::chrono::duration_cast<std::chrono::seconds>(requestTimeout).count());
    StoreTestAccess::endWaitForLastRun(store());
    settle();
}

void SimWorld::signOutAndIn(bool crowded)
{
    if (!store().hasToken())
        return;
    letFileGo(true);
    m_lateTag.clear();
    m_unread.clear();
    if (crowded) {
        // Adds held at the service take every connection; those past them
        // wait in the client, signed by nothing yet, as the sign-out comes.
        service().scriptProcedure(u"addItem"_s, StandInScript::hold());
        for (int i = 0; i < connectionsPerHost + 2; ++i)
            edit(SimStep::Edit::Add, std::nullopt, 0, false);
        settle();
        service().clearScripts();
    }
    const QString before = m_token;
    await(store().disconnectAccount(), u"signing out"_s);
    m_signedOut.append(before);
    m_requestsSeen = service().requests().size();
    m_conflictTags.clear();
    m_conflictUp = store().pendingConflict().has_value();
    if (m_networkDown) {
        m_networkDown = false;
        service().setDown(false);
    }
    m_token = service().tokens().issue(u"device"_s, std::nullopt, service().list().now());
    bool signedIn = false;
    spawn(&m_tasks, store().connectWithToken(m_token), [&signedIn](bool) { signedIn = true; });
    // Whatever it meets held is served, one request at a time.
    while (!signedIn) {
        if (!waitUntil([&] { return signedIn || !service().heldRequests().isEmpty(); })) {
            violation(u"signing in never ended"_s);
            // The task points at `signedIn`: it is left to run out before anything else.
            if (!waitUntil([&] { return signedIn; }, patience * 10))
                qFatal("signing in never ended");
        }
        if (!signedIn)
            let(0, StandInService::Release::Serve);
    }
    // The user starts again from the list as it is now.
    m_wishes.clear();
    m_contested.clear();
    m_lenient.clear();
    m_undo->clear();
}

void SimWorld::answerConflict(int choice)
{
    if (!store().pendingConflict() || choice == 2)
        return;
    ++m_answering;
    const QPointer self(this);
    // The answer is about the changes made elsewhere that the user could know of now.
    const QSet<QString> answered = m_contested;
    const auto done = [self, choice, answered] {
        if (!self)
            return;
        --self->m_answering;
        // Either way, what the screen shows of them once the answer has run is
        // what the user chose: their queued edits over the other device's
        // change, or the other device's change alone.
        for (const QString &tag : answered)
            self->absorb(tag);
        if (choice == 1) {
            // Kept online but not reloaded, the screen shows the last copy it
            // had, which the service may have left since (an edit of the
            // user's served with its answer lost): the online copy the user
            // chose is still to be seen, as a change made elsewhere is.
            const bool reloaded =
                self->m_fixture.store && !self->store().isOffline() && !self->store().lastError();
            for (auto it = self->m_wishes.cbegin(); it != self->m_wishes.cend(); ++it) {
                self->m_absorbAfterStep.insert(it.key());
                if (!reloaded && self->m_fixture.store && !self->showsAsService(it.key()))
                    self->m_contested.insert(it.key());
            }
        }
    };
    if (choice == 0)
        spawn(&m_tasks, store().resolveConflictKeepingMine(), done);
    else
        spawn(&m_tasks, store().resolveConflictKeepingOnline(), done);
}

void SimWorld::bringToRest()
{
    letFileGo(true);
    service().clearScripts();
    if (m_networkDown) {
        m_networkDown = false;
        service().setDown(false);
    }
    for (int round = 0; round < 12; ++round) {
        while (!service().heldRequests().isEmpty()) {
            let(0, StandInService::Release::Serve);
            settle();
        }
        // Past any wait for what a killed run left on its way.
        m_fixture.clock.advance(600);
        passLastRunsTimeout();
        settle();
        if (store().pendingConflict()) {
            answerConflict(m_random.below(2));
            settle();
            continue;
        }
        await(store().sync(), u"a sync"_s);
        settle();
        if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
            qInfo().noquote() << "  at rest? round" << round << "queue" << StoreTestAccess::queue(store()).size()
                              << "offline" << store().isOffline() << "conflict" << store().pendingConflict().has_value()
                              << "running" << StoreTestAccess::syncRunning(store()) << "last run" << StoreTestAccess::waitsForLastRun(store()) << "held"
                              << service().heldRequests().size() << "error" << store().lastError().value_or(QString());
        if (!service().heldRequests().isEmpty() || StoreTestAccess::syncRunning(store()))
            continue;
        if (store().pendingConflict() || !StoreTestAccess::queue(store()).isEmpty() || m_answering > 0)
            continue;
        await(store().refresh(false), u"a refresh"_s);
        settle();
        for (const QString &tag : std::exchange(m_absorbAfterStep, {}))
            absorb(tag);
        forgetSettledConflictEdits();
        if (StoreTestAccess::queue(store()).isEmpty() && !store().pendingConflict() && !store().isOffline())
            return;
    }
    violation(u"the store never came to rest: %1 edits queued, conflict %2, offline %3"_s.arg(
        QString::number(StoreTestAccess::queue(store()).size()),
        store().pendingConflict() ? u"pending"_s : u"none"_s, store().isOffline() ? u"yes"_s : u"no"_s));
}

void SimWorld::check()
{
    // Nothing made twice; nothing the service has is missing from the list,
    // and the list shows every field of each as the service has it.
    const QHash<QString, Item> byId = serviceItems();
    QHash<QString, int> live;
    QSet<QString> liveIds;
    for (const QJsonObject &item : service().list().items()) {
        if (!isLive(item))
            continue;
        ++live[item.value(u"source"_s).toString()];
        liveIds.insert(item.value(u"id"_s).toString());
        const std::optional<Item> shown = shownTagged(item.value(u"source"_s).toString());
        const auto found = byId.constFind(item.value(u"id"_s).toString());
        const Item *read = found == byId.cend() ? nullptr : &*found;
        if (!shown || !read || !sameFields(*shown, *read))
            violation(u"the list does not show “%1” as the service has it%2"_s.arg(
                item.value(u"title"_s).toString(), shown && read ? u": "_s + differences(*shown, *read) : QString()));
    }
    for (auto it = live.cbegin(); it != live.cend(); ++it) {
        if (it.value() > 1)
            violation(u"item %1 made %2 times"_s.arg(it.key(), QString::number(it.value())));
    }
    QSet<QString> shownIds;
    for (const Item &item : store().document().items)
        shownIds.insert(item.id());
    if (shownIds != liveIds)
        violation(u"the list shows %1 items, the service has %2"_s.arg(QString::number(shownIds.size()),
                                                                        QString::number(liveIds.size())));
    // Each item is what the user last saw, unless another device changed it since.
    for (auto it = m_wishes.cbegin(); it != m_wishes.cend(); ++it) {
        const QString &tag = it.key();
        if (m_contested.contains(tag))
            continue;
        const Wish &wish = it.value();
        const std::optional<QJsonObject> onService = serviceTagged(tag, false);
        const bool exists = onService && isLive(*onService);
        if (wish.exists && *wish.exists != exists && !m_lenient.contains(tag)) {
            violation(u"item %1 %2 on the service, the user last saw it %3"_s.arg(
                tag, exists ? u"exists"_s : u"is gone"_s, *wish.exists ? u"there"_s : u"deleted"_s));
            continue;
        }
        if (!exists)
            continue;
        const QJsonObject &item = *onService;
        if (wish.title && item.value(u"title"_s).toString() != *wish.title)
            violation(u"item %1 is titled “%2” on the service, the user last saw “%3”"_s.arg(
                tag, item.value(u"title"_s).toString(), *wish.title));
        if (wish.note && item.value(u"note"_s).toString() != *wish.note)
            violation(u"item %1 has another note on the service than the user last saw"_s.arg(tag));
        if (wish.done && (item.value(u"status"_s).toString() == u"done") != *wish.done)
            violation(u"item %1 is %2 on the service, the user last saw it %3"_s.arg(
                tag, *wish.done ? u"open"_s : u"done"_s, *wish.done ? u"done"_s : u"open"_s));
        if (wish.flagged && item.value(u"flagged"_s).toBool() != *wish.flagged)
            violation(u"item %1 is %2 on the service, the user last saw it %3"_s.arg(
                tag, *wish.flagged ? u"unflagged"_s : u"flagged"_s, *wish.flagged ? u"flagged"_s : u"unflagged"_s));
        const auto read = byId.constFind(item.value(u"id"_s).toString());
        if (read == byId.cend()) {
            violation(u"item %1 does not read as an item"_s.arg(tag));
            continue;
        }
        if (wish.due && read->due != *wish.due)
            violation(u"item %1 is due %2 on the service, the user last saw %3"_s.arg(
                tag, read->due ? read->due->toString(Qt::ISODate) : u"never"_s,
                *wish.due ? (*wish.due)->toString(Qt::ISODate) : u"never"_s));
        if (wish.priority && read->priority != *wish.priority)
            violation(u"item %1 has another priority on the service than the user last saw"_s.arg(tag));
        if (wish.links && read->links != *wish.links)
            violation(u"item %1 has other links on the service than the user last saw"_s.arg(tag));
        if (wish.section && read->section != *wish.section)
            violation(u"item %1 is in another section on the service than the user last saw"_s.arg(tag));
        if (read->source != tag)
            violation(u"item %1 names another person on the service than the user last saw"_s.arg(tag));
    }
}

void SimWorld::checkFolder()
{
    // A store that has not reached its file writes nothing (and says so):
    // what it owes is written once it does.
    if (!m_fixture.store || StoreTestAccess::diskUnreached(store()))
        return;
    const OfflineDisk::Read read = m_fixture.disk().read(OfflineDisk::Patience::DuringTheRun);
    if (read.unreached)
        return;
    const SyncEngine &engine = StoreTestAccess::sync(store());
    const QList<PendingOp> owed = engine.queueToSave();
    const SentEdits &marks = engine.inFlight();
    if (read.unreadable || (!read.snapshot && (!owed.isEmpty() || !marks.isEmpty()))) {
        violation(u"the folder holds no readable snapshot while %1 edits are owed"_s.arg(
            QString::number(owed.size() + marks.size())));
        return;
    }
    if (!read.snapshot)
        return;
    const OfflineSnapshot &disk = *read.snapshot;
    const SentEdits diskMarks = disk.inFlight.value_or(SentEdits {});
    const auto told = [](const PendingOp &op) { return QString::fromUtf8(pendingOpBytes(op)); };
    const auto markedAs = [](const SentEdits &sent, const PendingOp &op) {
        return std::any_of(sent.cbegin(), sent.cend(), [&](const SentEdit &mark) { return mark.op == op; });
    };
    // A kill now loses nothing: every edit still owed is there, and every one
    // sent without an answer is there as that sending, so a restart looks
    // for what it did first, and takes no equal edit made later for it.
    for (const PendingOp &op : owed) {
        if (!disk.queue.contains(op) && !markedAs(diskMarks, op))
            violation(u"an edit owed to the service is not in the folder: %1"_s.arg(told(op)));
    }
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const auto onDisk = diskMarks.constFind(it.key());
        if (onDisk == diskMarks.cend() || !(onDisk->op == it->op))
            violation(u"an edit sent without an answer is not marked so in the folder: %1"_s.arg(told(it->op)));
    }
    // And nothing the user took back or the service settled would be sent
    // again: an unmarked edit in the folder is still owed. A stale mark may
    // stay, since the restart looks for what a marked edit did before it sends it.
    // A queued edit the folder holds as a sending is that sending's, not an
    // equal edit made later that has not gone.
    for (const PendingOp &op : disk.queue) {
        const bool marked = op.sending != 0 && diskMarks.contains(op.sending);
        if (!marked && !owed.contains(op) && !markedAs(marks, op))
            violation(u"the folder holds an edit no longer owed, which a restart would send: %1"_s.arg(told(op)));
        const auto mine = marks.constFind(op.sending);
        if (marked && mine != marks.cend() && !(mine->op == op))
            violation(u"the folder takes a queued edit for a sending of another: %1"_s.arg(told(op)));
        const auto sentAs = [&](const PendingOp &owes) { return owes.sending == op.sending && owes == op; };
        if (marked && mine != marks.cend() && std::none_of(owed.cbegin(), owed.cend(), sentAs) &&
            std::none_of(engine.sending().cbegin(), engine.sending().cend(), sentAs))
            violation(u"the folder takes a queued edit for a sending it was not: %1"_s.arg(told(op)));
    }
}

void SimWorld::settle()
{
    // At rest, every request still out is one the service holds. Counting
    // them is not enough: the service still holds a request its client gave
    // up after its time-out, while the request sent in its place is on its way.
    const auto inTransit = [this] {
        QSet<QByteArray> held;
        for (const RecordedRequest &request : service().heldRequests())
            held.insert(request.header(handedHeader));
        const auto replies = m_fixture.session->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
        return std::any_of(replies.cbegin(), replies.cend(), [&held](const QNetworkReply *reply) {
            return !reply->isFinished() && !held.contains(reply->request().rawHeader(handedHeader));
        });
    };
    const QDeadlineTimer deadline(patience);
    int quietTurns = 0;
    while (quietTurns < 4) {
        if (deadline.hasExpired()) {
            violation(u"requests never came to rest"_s);
            return;
        }
        bool turned = false;
        QTimer::singleShot(0, this, [&turned] { turned = true; });
        while (!turned)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        quietTurns = inTransit() ? 0 : quietTurns + 1;
    }
}

bool SimWorld::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds within)
{
    // Woken by the loop's own work, or at the end of the patience, never by
    // polling: a wait costs the turns it takes, not a sleep between looks.
    const QDeadlineTimer deadline(within);
    QTimer end;
    end.setSingleShot(true);
    end.start(within);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void SimWorld::await(QCoro::Task<> task, const QString &what)
{
    bool done = false;
    spawn(&m_tasks, std::move(task), [&done] { done = true; });
    if (!waitUntil([&] { return done; })) {
        violation(what + u" never ended"_s);
        // The task points at `done`: it is left to run out before anything else.
        if (!waitUntil([&] { return done; }, patience * 10))
            qFatal("a task of the simulation never ended");
    }
}

void SimWorld::noteConflictChange()
{
    const bool up = store().pendingConflict().has_value();
    // The user is asked only when another device changed the list since the
    // copy the user last saw: never over the user's own edits.
    if (up && !m_conflictUp && m_contested.isEmpty() && StoreTestAccess::syncedVersion(store()) >= m_elsewhereVersion)
        violation(u"a conflict was raised with no change made elsewhere since the user's last copy"_s);
    if (up && !m_conflictUp)
        m_conflictTags = queuedTags();
    else if (!up)
        m_conflictTags.clear();
    m_conflictUp = up;
}

QSet<QString> SimWorld::queuedTags()
{
    QSet<QString> tags;
    for (const PendingOp &op : StoreTestAccess::queue(store())) {
        if (const auto *added = std::get_if<PendingOp::Add>(&op.value))
            tags.insert(added->source.value_or(QString()));
        else
            tags.insert(tagOfId(op.itemId()));
    }
    tags.remove(QString());
    return tags;
}

void SimWorld::forgetSettledConflictEdits()
{
    // An edit the conflict was about that left the queue unsent was found
    // already made (an add whose answer was lost): nothing of that item
    // waits for the user's answer any more, so a new edit of it may go.
    if (!m_conflictTags.isEmpty())
        m_conflictTags &= queuedTags();
}

void SimWorld::noteRequest()
{
    const QList<RecordedRequest> &requests = service().requests();
    const RecordedRequest &request = requests.constLast();
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "  request" << request.path << request.body.left(160);
    if (m_signedOut.contains(request.bearer()))
        violation(u"a request of an account after its sign-out: %1 %2"_s.arg(request.path,
                                                                          QString::fromUtf8(request.body.left(160))));
    if (m_conflictTags.isEmpty() || m_answering > 0 || request.path != u"api/store" ||
        !editCalls.contains(request.procedure()))
        return;
    const QString tag = tagOf(request);
    if (m_conflictTags.contains(tag))
        violation(u"an edit of %1 went to the service while the conflict about it waited for the user"_s.arg(tag));
}

QString SimWorld::tagOf(const RecordedRequest &request) const
{
    if (request.path != u"api/store")
        return {};
    const QJsonArray args = request.args();
    if (request.procedure() == u"addItem")
        return args.at(0).toObject().value(u"source"_s).toString();
    if (request.procedure() == u"softDelete" || request.procedure() == u"restore")
        return tagOfId(args.at(1).toString());
    return tagOfId(args.at(0).toString());
}

QString SimWorld::tagOfId(const QString &id) const
{
    for (const QJsonObject &item : m_fixture.service->list().items()) {
        if (item.value(u"id"_s).toString() == id)
            return item.value(u"source"_s).toString();
    }
    if (m_fixture.store) {
        for (const Item &item : m_fixture.store->document().items) {
            if (item.id() == id)
                return tagOfItem(item);
        }
        // An item the service has not made yet, deleted from the screen:
        // only its queued add knows it.
        for (const PendingOp &op : StoreTestAccess::queue(*m_fixture.store)) {
            const auto *added = std::get_if<PendingOp::Add>(&op.value);
            if (added && added->localID == id)
                return added->source.value_or(QString());
        }
    }
    return {};
}

QHash<QString, Item> SimWorld::serviceItems() const
{
    QHash<QString, Item> items;
    const std::optional<WireDocument> read =
        WireCompat::decodeDocument(QJsonDocument(m_fixture.service->list().document()).toJson(QJsonDocument::Compact));
    if (!read)
        return items;
    for (WireItem wire : read->items) {
        wire.deleted_at.reset();
        if (std::optional<Item> item = Item::fromWire(wire))
            items.insert(item->id(), std::move(*item));
    }
    return items;
}

std::optional<Item> SimWorld::shownTagged(const QString &tag) const
{
    for (const Item &item : m_fixture.store->document().items) {
        if (tagOfItem(item) == tag)
            return item;
    }
    return std::nullopt;
}

std::optional<QJsonObject> SimWorld::serviceTagged(const QString &tag, bool liveOnly) const
{
    std::optional<QJsonObject> found;
    for (const QJsonObject &item : m_fixture.service->list().items()) {
        if (item.value(u"source"_s).toString() != tag || (liveOnly && !isLive(item)))
            continue;
        // A live one stands for the tag before any deleted one.
        if (!found || isLive(item))
            found = item;
    }
    return found;
}

QStringList SimWorld::shownTags() const
{
    QStringList tags;
    for (const Item &item : m_fixture.store->document().items)
        tags.append(tagOfItem(item));
    tags.sort();
    tags.removeDuplicates();
    tags.removeAll(QString());
    return tags;
}

bool SimWorld::showsAsService(const QString &tag) const
{
    const std::optional<Item> shown = shownTagged(tag);
    const std::optional<QJsonObject> onService = serviceTagged(tag, true);
    const QList<PendingOp> &queue = StoreTestAccess::queue(*m_fixture.store);
    const auto queuedFor = [&](const QString &id) {
        return std::any_of(queue.cbegin(), queue.cend(), [&](const PendingOp &op) { return op.itemId() == id; });
    };
    if (!shown && !onService) {
        // Hidden by the user's own delete still queued, the item shows
        // nothing of another device's delete: that one is still to be seen.
        const std::optional<QJsonObject> deleted = serviceTagged(tag, false);
        return !deleted || !queuedFor(deleted->value(u"id"_s).toString());
    }
    if (!shown || !onService)
        return false;
    // While the user's own edit of the item is out, the screen shows that
    // edit: matching the service then says nothing of a change made elsewhere.
    const QList<RecordedRequest> held = m_fixture.service->heldRequests();
    if (std::any_of(held.cbegin(), held.cend(), [&](const RecordedRequest &request) { return tagOf(request) == tag; }))
        return false;
    return !queuedFor(shown->id()) && onService->value(u"title"_s).toString() == shown->title &&
        (onService->value(u"status"_s).toString() == u"done") == shown->isDone() &&
        onService->value(u"flagged"_s).toBool() == shown->flagged;
}

void SimWorld::absorb(const QString &tag)
{
    if (!m_fixture.store || !m_wishes.contains(tag))
        return;
    Wish &wish = m_wishes[tag];
    const std::optional<Item> shown = shownTagged(tag);
    // Until the store reaches the file it started without, the screen lacks
    // the edits that file holds: what the user made them for stands, since
    // the screen shows them again once the file is read.
    if (!StoreTestAccess::diskUnreached(store()))
        m_unread.clear();
    const QList<PendingOp> unread = m_unread.value(tag);
    const auto unreadSets = [&unread](auto... kinds) {
        return std::any_of(unread.cbegin(), unread.cend(), [](const PendingOp &op) {
            return (std::holds_alternative<decltype(kinds)>(op.value) || ...);
        });
    };
    const bool keepDone = unreadSets(PendingOp::SetDone {});
    const bool keepFlag = unreadSets(PendingOp::SetFlagged {});
    const bool keepFields = unreadSets(PendingOp::Update {}, PendingOp::Add {});
    if (!unreadSets(PendingOp::Delete {}, PendingOp::Add {}, PendingOp::Restore {}))
        wish.exists = shown.has_value();
    if (shown) {
        if (!keepFields) {
            wish.title = shown->title;
            wish.note = shown->note.value_or(QString());
            wish.due = shown->due;
            wish.priority = shown->priority;
            wish.links = shown->links;
            wish.section = shown->section;
        }
        if (!keepDone)
            wish.done = shown->isDone();
        if (!keepFlag)
            wish.flagged = shown->flagged;
    } else if (unread.isEmpty()) {
        // Gone from the screen, its fields are out of the user's sight: an
        // edit of them given up with it (the online copy kept) is no wish.
        wish.title.reset();
        wish.note.reset();
        wish.done.reset();
        wish.flagged.reset();
        wish.due.reset();
        wish.priority.reset();
        wish.links.reset();
        wish.section.reset();
    }
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "  absorbed" << tag << "there" << wish.exists.value_or(false) << "flagged" << wish.flagged.value_or(false)
                          << "done" << wish.done.value_or(false) << "seen" << showsAsService(tag);
    // A change made elsewhere that the screen does not show yet (a reload
    // failed, or none has run since) is still to be seen, and answered.
    if (showsAsService(tag))
        m_contested.remove(tag);
}

void SimWorld::violation(const QString &text)
{
    if (qEnvironmentVariableIsSet("ORVELLA_SIM_TRACE"))
        qInfo().noquote() << "violation:" << text;
    m_violations.append(u"step %1: %2"_s.arg(QString::number(m_stepIndex), text));
}

} // namespace orvella::testsupport
