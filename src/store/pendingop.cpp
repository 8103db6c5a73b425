/*
 * Carries out queued edits on a document and keeps lists of them in step with the service. Edits
 * are variants, and std::visit picks the code for each case. An added item lives under a local id
 * until remap() renames the later edits to the service's id. Two edits are equal when they ask the
 * same, so the functions that take a sent copy out of a list also look at its sending number. The
 * functions keep no state and change only the lists or document handed to them.
 */
#include "store/pendingop.h"

#include "model/valuehash.h"
#include "model/weburl.h"
#include "model/wiredate.h"

#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Merges several lambdas into one callable for std::visit. The using line is needed: without it,
// call operators from different bases would make the call ambiguous.
template<typename... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before
// 17, which builds the fuzz targets).
template<typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The item to change, copied first when another list shares it; the search
// itself copies nothing.
Item *firstItem(Document &document, const QString &id, std::optional<qsizetype> place)
{
    // The place is only a hint, since the list may have changed after it was noted; range and id
    // are both checked before it is used.
    if (place && *place >= 0 && *place < document.items.size() && document.items.at(*place).id() == id)
        return &document.items[*place];
    const auto found = std::find_if(document.items.cbegin(), document.items.cend(),
                                    [&](const Item &item) { return item.id() == id; });
    // Indexing the non-const list is what detaches it from other holders. The pointer holds only
    // until the list changes again.
    return found == document.items.cend() ? nullptr : &document.items[found - document.items.cbegin()];
}

} // namespace

size_t qHash(const SavedLink &link, size_t seed)
{
    return hashAll(seed, link.label, link.url);
}

QList<ItemLink> itemLinks(const QList<SavedLink> &links)
{
    QList<ItemLink> result;
    for (const SavedLink &link : links) {
        // A link whose text gives no web address is dropped, so the result can be shorter than the
        // input.
        if (std::optional<QString> address = webAddress(link.url))
            result.append(ItemLink::withAddress(link.label, std::move(*address)));
    }
    return result;
}

QList<SavedLink> savedLinks(const QList<ItemLink> &links)
{
    QList<SavedLink> result;
    result.reserve(links.size());
    for (const ItemLink &link : links)
        result.append(SavedLink {link.label, link.address});
    return result;
}

QString PendingOp::itemId() const
{
    // An add has no `id`, so it needs a lambda of its own; the exact match wins over the generic
    // one, which serves the other cases.
    return std::visit(Overloaded {[](const Add &op) { return op.localID; },
                                  [](const auto &op) {
                                      return op.id;
                                  }},
                      value);
}

size_t qHash(const PendingOp &op, size_t seed)
{
    // The case's index goes in first: a delete and a restore of the same item hold the same single
    // field and would otherwise hash alike.
    seed = hashCombine(seed, op.value.index());
    return std::visit(Overloaded {
                          [&](const PendingOp::SetDone &o) { return hashAll(seed, o.id, o.done); },
                          [&](const PendingOp::SetFlagged &o) { return hashAll(seed, o.id, o.flagged); },
                          [&](const PendingOp::Delete &o) { return hashAll(seed, o.id); },
                          [&](const PendingOp::Add &o) {
                              // Only fields that equality compares may go in. Hashing `sending` or
                              // `readLate` as well would give equal edits different hashes and
                              // break lookups in the strike counts.
                              return hashAll(seed, o.localID, o.title, o.note, o.source, o.section, o.dueDay,
                                             o.priority, o.links);
                          },
                          [&](const PendingOp::Update &o) {
                              return hashAll(seed, o.id, o.title, o.note, o.source, o.dueDay, o.priority,
                                             o.links);
                          },
                          [&](const PendingOp::Restore &o) { return hashAll(seed, o.id); },
                      },
                      op.value);
}

void apply(const PendingOp &op, Document &document, const QDateTime &now, std::optional<qsizetype> place)
{
    std::visit(Overloaded {
                   [&](const PendingOp::SetDone &o) {
                       if (Item *item = firstItem(document, o.id, place)) {
                           item->status = o.done ? ItemStatus::Done : ItemStatus::Open;
                           // Unticking clears the time, so an open item does not keep an old
                           // completion.
                           item->completedAt = o.done ? std::optional(now) : std::nullopt;
                       }
                   },
                   [&](const PendingOp::SetFlagged &o) {
                       if (Item *item = firstItem(document, o.id, place))
                           item->flagged = o.flagged;
                   },
                   [&](const PendingOp::Delete &o) {
                       // Takes out every item with this id, without using the place; when there is
                       // none, nothing happens.
                       document.items.removeIf([&](const Item &item) { return item.id() == o.id; });
                   },
                   [&](const PendingOp::Add &o) {
                       // The item is appended under its local id, and later edits find it by that
                       // id. No check is made for an earlier one, so applying the same add twice
                       // gives two items.
                       Item item(o.localID, o.title, o.priority, itemLinks(o.links), o.section, Channel::Self,
                                 ItemStatus::Open, Origin::User, now);
                       item.note = o.note;
                       item.source = o.source;
                       item.due = LocalDay::date(o.dueDay);
                       document.items.append(std::move(item));
                   },
                   [&](const PendingOp::Update &o) {
                       // The edit holds the full new values, not differences: an absent note or
                       // due day clears the one the item had. Section, status and flag stay as
                       // they are.
                       if (Item *item = firstItem(document, o.id, place)) {
                           item->title = o.title;
                           item->note = o.note;
                           item->source = o.source;
                           item->due = LocalDay::date(o.dueDay);
                           item->priority = o.priority;
                           item->links = itemLinks(o.links);
                       }
                   },
                   // The item comes back with the copy loaded after it: the
                   // service alone holds what it was.
                   [](const PendingOp::Restore &) {},
               },
               op.value);
}

std::optional<PendingOp> takeCopyOf(QList<PendingOp> &ops, const PendingOp &op)
{
    // The exact sending goes first. With two equal ticks, one unsent and one sent as 3, asking for
    // 3 takes the second, where a plain search would take the first. Asking for 5 falls back to
    // the first, and the copy returned keeps its own sending number.
    auto found = std::find_if(ops.begin(), ops.end(),
                              [&](const PendingOp &copy) { return copy.sending == op.sending && copy == op; });
    if (found == ops.end())
        found = std::find(ops.begin(), ops.end(), op);
    if (found == ops.end())
        return std::nullopt;
    // Copied before the erase, which invalidates the iterator.
    PendingOp taken = *found;
    ops.erase(found);
    return taken;
}

bool takeSent(QList<PendingOp> &ops, const PendingOp &op)
{
    // Unsent edits all share 0, so matching on it would take out every equal edit still waiting.
    if (op.sending == 0)
        return false;
    return ops.removeIf([&](const PendingOp &copy) { return copy.sending == op.sending && copy == op; }) > 0;
}

QList<PendingOp> remap(const QList<PendingOp> &ops, const QString &localID, const QString &serverID)
{
    // The rename is done on a copy, and the caller's list stays as it was. A renamed edit no
    // longer equals its former self, so anything keyed by the old value will not find it.
    QList<PendingOp> result = ops;
    for (PendingOp &op : result) {
        // An add keeps its local id, by which it can still be recognised; the other cases are
        // renamed only on an exact match.
        std::visit(Overloaded {[](PendingOp::Add &) {},
                               [&](auto &o) {
                                   if (o.id == localID)
                                       o.id = serverID;
                               }},
                   op.value);
    }
    return result;
}

namespace LocalID {

QString make()
{
    return u"local-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

bool isLocal(const QString &id)
{
    // Tests the prefix alone, so it must match the one make() writes.
    return id.startsWith(u"local-"_s);
}

} // namespace LocalID

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    // Only text of length zero is dropped; a note of spaces is kept.
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

namespace LocalDay {

std::optional<QDate> date(const std::optional<QString> &text)
{
    return text ? WireDate::parseDay(*text) : std::nullopt;
}

QString string(QDate day)
{
    return WireDate::formatDay(day);
}

} // namespace LocalDay

SyncDecision syncDecision(qint64 serverVersion, qint64 syncedVersion, bool queueIsEmpty)
{
    // Any difference counts, not only a higher server version. With 7 synced and 8 on the server,
    // an empty queue adopts the server's copy and a filled one asks the user; with 7 on both
    // sides, the queue is replayed or there is nothing to do.
    if (serverVersion == syncedVersion)
        return queueIsEmpty ? SyncDecision::NothingToDo : SyncDecision::ReplaySilently;
    return queueIsEmpty ? SyncDecision::AdoptServerSilently : SyncDecision::AskUser;
}

} // namespace orvella
