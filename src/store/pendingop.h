#pragma once

// One edit of an item the service has not confirmed yet, and the pure
// functions around it: its local effect on the list, the rewrite of a local
// id once the service has given the item its own, and the reconnect rule.

#include "model/document.h"
#include "model/wireenums.h"
#include "model/wirejson.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace orvella {

// A queued link, kept as plain text so it survives the snapshot file.
struct SavedLink
{
    QString label;
    QString url;

    static constexpr std::string_view wireName = "SavedLink";
    static constexpr auto fields =
        std::tuple {field("label", &SavedLink::label), field("url", &SavedLink::url)};

    friend bool operator==(const SavedLink &, const SavedLink &) = default;
};

size_t qHash(const SavedLink &link, size_t seed);

// The links a list of saved links stands for; a text that is not a web URL is left out.
QList<ItemLink> itemLinks(const QList<SavedLink> &links);
QList<SavedLink> savedLinks(const QList<ItemLink> &links);

struct PendingOp
{
    struct SetDone
    {
        QString id;
        bool done;
        static constexpr std::string_view wireName = "setDone";
        static constexpr auto fields = std::tuple {field("id", &SetDone::id), field("done", &SetDone::done)};
        friend bool operator==(const SetDone &, const SetDone &) = default;
    };

    struct SetFlagged
    {
        QString id;
        bool flagged;
        static constexpr std::string_view wireName = "setFlagged";
        static constexpr auto fields =
            std::tuple {field("id", &SetFlagged::id), field("flagged", &SetFlagged::flagged)};
        friend bool operator==(const SetFlagged &, const SetFlagged &) = default;
    };

    struct Delete
    {
        QString id;
        static constexpr std::string_view wireName = "delete";
        static constexpr auto fields = std::tuple {field("id", &Delete::id)};
        friend bool operator==(const Delete &, const Delete &) = default;
    };

    // A new item is always the user's open, unflagged task of their own channel.
    struct Add
    {
        QString localID;
        QString title;
        std::optional<QString> note {};
        std::optional<QString> source {};
        Section section;
        std::optional<QString> dueDay {};
        Priority priority;
        QList<SavedLink> links;
        static constexpr std::string_view wireName = "add";
        static constexpr auto fields = std::tuple {
            field("localID", &Add::localID),   field("title", &Add::title),     field("note", &Add::note),
            field("source", &Add::source),     field("section", &Add::section), field("dueDay", &Add::dueDay),
            field("priority", &Add::priority), field("links", &Add::links),
        };
        friend bool operator==(const Add &, const Add &) = default;
    };

    // Carries no section: the queue cannot move an item between sections.
    struct Update
    {
        QString id;
        QString title;
        std::optional<QString> note {};
        std::optional<QString> source {};
        std::optional<QString> dueDay {};
        Priority priority;
        QList<SavedLink> links;
        static constexpr std::string_view wireName = "update";
        static constexpr auto fields = std::tuple {
            field("id", &Update::id),         field("title", &Update::title),
            field("note", &Update::note),     field("source", &Update::source),
            field("dueDay", &Update::dueDay), field("priority", &Update::priority),
            field("links", &Update::links),
        };
        friend bool operator==(const Update &, const Update &) = default;
    };

    // Bringing back an item the service keeps as deleted: it goes only
    // online and is never queued, but while its answer is out it is marked
    // like any edit sent, so that one applied with its answer lost is known
    // for the user's own change and not taken for another device's.
    struct Restore
    {
        QString id;
        static constexpr std::string_view wireName = "restore";
        static constexpr auto fields = std::tuple {field("id", &Restore::id)};
        friend bool operator==(const Restore &, const Restore &) = default;
    };

    std::variant<SetDone, SetFlagged, Delete, Add, Update, Restore> value;
    // The sending this copy of the edit went out as, when it was sent
    // without an answer; 0 when it never went. The user may well make an
    // edit equal to one still out (a tick, an untick and a tick again): the
    // number tells which of them the service may have applied. It is no
    // part of what the edit asks, so equal edits stay equal.
    quint64 sending = 0;
    // This copy came from a file another program held, read once this run
    // had begun: a run before made it, before any edit of this run. Known
    // by the copy and not by value, since the user may make an equal edit
    // later; no part of what the edit asks, and never written down.
    bool readLate = false;

    // The id of the item the edit names (the local id for an add).
    QString itemId() const;

    friend bool operator==(const PendingOp &a, const PendingOp &b) { return a.value == b.value; }
};

// Agrees with equality; equal edits queued twice share one strike count.
size_t qHash(const PendingOp &op, size_t seed);

// The local effect of one edit on the items of a document; other parts are never touched.
// An edit naming an item the document lacks changes nothing. `place`, where
// the caller's index last saw the item, spares a search of every item; a
// place that no longer holds it is searched past.
void apply(const PendingOp &op, Document &document, const QDateTime &now,
           std::optional<qsizetype> place = std::nullopt);

// An empty note or source is no note or source.
std::optional<QString> nonEmpty(const std::optional<QString> &text);

// Takes out of `ops` the copy of `op` that went out as its sending, or else
// the first equal one; nothing when none is there.
std::optional<PendingOp> takeCopyOf(QList<PendingOp> &ops, const PendingOp &op);
// Takes out the copy that went out as `op`'s sending; false when none is there.
bool takeSent(QList<PendingOp> &ops, const PendingOp &op);

// The queue with every non-add edit of `localID` renamed to `serverID`.
QList<PendingOp> remap(const QList<PendingOp> &ops, const QString &localID, const QString &serverID);

namespace LocalID {
// "local-" and a random lower-case UUID: 42 characters.
QString make();
bool isLocal(const QString &id);
} // namespace LocalID

namespace LocalDay {
// The due day a queued day text stands for; nothing for no text or one that is not a day.
std::optional<QDate> date(const std::optional<QString> &text);
QString string(QDate day);
} // namespace LocalDay

enum class SyncDecision { ReplaySilently, AdoptServerSilently, AskUser, NothingToDo };

SyncDecision syncDecision(qint64 serverVersion, qint64 syncedVersion, bool queueIsEmpty);

} // namespace orvella
