// The store endpoint of the stand-in service: one remote procedure per edit,
// with the effects the real service has on the list, plus the version check.

#include "standinservice.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

// A request the service refuses; thrown inside a procedure, answered with
// its status and {"error": message}.
struct Refusal
{
    // The HTTP status of the reply: 400 for a bad argument, 404 for an unknown item or rule, 409
    // for an update that is no longer pending.
    int status;
    QString message;
};

const QStringList sections {u"action"_s, u"waiting"_s, u"note"_s};
const QStringList priorities {u"low"_s, u"medium"_s, u"high"_s};

// The argument readers do not convert: a missing argument, a null or a value of another type is
// refused. The index in the message counts from 0, as in the args array.
QString textArg(const QJsonArray &args, qsizetype index)
{
    if (index >= args.size() || !args.at(index).isString())
        throw Refusal {400, u"argument "_s + QString::number(index) + u" must be text"_s};
    return args.at(index).toString();
}

QJsonObject objectArg(const QJsonArray &args, qsizetype index)
{
    if (index >= args.size() || !args.at(index).isObject())
        throw Refusal {400, u"argument "_s + QString::number(index) + u" must be an object"_s};
    return args.at(index).toObject();
}

bool boolArg(const QJsonArray &args, qsizetype index)
{
    if (index >= args.size() || !args.at(index).isBool())
        throw Refusal {400, u"argument "_s + QString::number(index) + u" must be true or false"_s};
    return args.at(index).toBool();
}

// A missing key passes, so this suits both new objects and partial patches. A value that is not
// text reads as an empty string and is refused, and that includes null: a patch can clear due with
// null, but not section or priority in updateItem.
void requireOneOf(const QJsonObject &object, const QString &key, const QStringList &allowed)
{
    if (object.contains(key) && !allowed.contains(object.value(key).toString()))
        throw Refusal {400, key + u" is not one of "_s + allowed.join(u", "_s)};
}

// Copies the keys of a patch onto an object; null removes the key.
void applyPatch(QJsonObject &target, const QJsonObject &patch, const QStringList &allowedKeys)
{
    // Keys outside the allowed list are skipped without an error, and keys the patch does not name
    // keep their value. For an item, {"due": null, "id": "x"} removes due and leaves id alone.
    for (auto it = patch.constBegin(); it != patch.constEnd(); ++it) {
        if (!allowedKeys.contains(it.key()))
            continue;
        if (it.value().isNull())
            target.remove(it.key());
        else
            target.insert(it.key(), it.value());
    }
}

// What a client may edit directly. Status, completed_at and deleted_at are left out because
// setItemStatus, softDelete and restore look after them; a patch that names them has no effect on
// them.
const QStringList itemPatchKeys {u"title"_s, u"note"_s,     u"section"_s, u"channel"_s, u"source"_s,
                                 u"due"_s,   u"priority"_s, u"flagged"_s, u"links"_s};
// A rule's id, origin, created_by and time stamps cannot be patched; updateRule sets updated_at
// itself.
const QStringList rulePatchKeys {u"status"_s, u"reason"_s, u"action"_s, u"match"_s, u"params"_s};

// Returns the stored item itself, so edits through the reference change the list. Use it before
// anything adds or removes items, which may move the storage. Items marked with deleted_at are
// found as well, and restore depends on that.
QJsonObject &existingItem(StandInList &list, const QString &id)
{
    QJsonObject *item = list.findItem(id);
    if (!item)
        throw Refusal {404, u"no such item"_s};
    return *item;
}

QJsonObject &existingRule(StandInList &list, const QString &id)
{
    QJsonObject *rule = list.findRule(id);
    if (!rule)
        throw Refusal {404, u"no such rule"_s};
    return *rule;
}

// Takes the fields by value, so the caller's object is not changed by the removals below. The
// result is a copy as well: a later change to the stored item has to go through existingItem with
// the new id.
QJsonObject addItem(StandInList &list, QJsonObject fields)
{
    if (!fields.value(u"title"_s).isString() || fields.value(u"title"_s).toString().trimmed().isEmpty())
        throw Refusal {400, u"title is required"_s};
    // Section and priority may be left out; they are checked only when given.
    requireOneOf(fields, u"section"_s, sections);
    requireOneOf(fields, u"priority"_s, priorities);
    for (const QString &key :
         {u"id"_s, u"status"_s, u"origin"_s, u"created_at"_s, u"completed_at"_s, u"deleted_at"_s}) {
        fields.remove(key); // the service decides these
    }
    return list.seedItem(fields);
}

// Keeps status and completed_at in step: a done item has a completion time, an open one has none.
// Marking a done item done again replaces its time with the current one.
void setStatus(StandInList &list, QJsonObject &item, bool done)
{
    item.insert(u"status"_s, done ? u"done"_s : u"open"_s);
    if (done)
        item.insert(u"completed_at"_s, list.now());
    else
        item.remove(u"completed_at"_s);
}

QJsonObject addRule(StandInList &list, QJsonObject fields)
{
    // Tests presence, not type: a key given as null counts as present.
    for (const QString &key : {u"action"_s, u"match"_s, u"params"_s, u"reason"_s, u"origin"_s}) {
        if (!fields.contains(key))
            throw Refusal {400, key + u" is required"_s};
    }
    // As in addItem, a client cannot choose these. Since created_by is dropped here, applyDelta
    // has to set it after the rule is stored.
    for (const QString &key : {u"id"_s, u"created_at"_s, u"updated_at"_s, u"apply_count"_s, u"created_by"_s})
        fields.remove(key);
    return list.seedRule(fields);
}

void updateRule(StandInList &list, QJsonObject &rule, const QJsonObject &patch)
{
    // Checked before the patch is applied, so a bad status leaves the rule untouched.
    requireOneOf(patch, u"status"_s, {u"active"_s, u"paused"_s});
    applyPatch(rule, patch, rulePatchKeys);
    // Set even when the patch held no key that may be changed.
    rule.insert(u"updated_at"_s, list.now());
}

void deleteRule(StandInList &list, const QString &id)
{
    // Called for its refusal alone: removeIf would quietly do nothing for an unknown id, while the
    // client should get a 404. Unlike an item, a rule is really removed and cannot be restored.
    existingRule(list, id);
    list.rules().removeIf([&](const QJsonObject &rule) { return rule.value(u"id"_s).toString() == id; });
}

// Carries out one accepted line of the agent's update.
void applyDelta(StandInList &list, const QJsonObject &delta, const QString &editedTitle)
{
    // Each kind reads just the fields it needs; a missing one becomes an empty string or object. A
    // kind that matches no branch changes nothing and is not refused.
    const QString kind = delta.value(u"kind"_s).toString();
    const QString itemId = delta.value(u"item_id"_s).toString();
    const QString ruleId = delta.value(u"rule_id"_s).toString();
    if (kind == u"add") {
        QJsonObject item = delta.value(u"item"_s).toObject();
        // The user's wording replaces the proposed title before addItem checks it. Title edits
        // play no part in the other kinds.
        if (!editedTitle.isEmpty())
            item.insert(u"title"_s, editedTitle);
        QJsonObject stored = addItem(list, item);
        // The origin has to be set after storing, because addItem strips it from its input. It
        // goes on the item looked up by its new id, as stored is only a copy.
        existingItem(list, stored.value(u"id"_s).toString()).insert(u"origin"_s, u"ai"_s);
    } else if (kind == u"complete") {
        setStatus(list, existingItem(list, itemId), true);
    } else if (kind == u"remove") {
        // The same mark softDelete sets, so an item removed by an accepted line can be brought
        // back with restore.
        existingItem(list, itemId).insert(u"deleted_at"_s, list.now());
    } else if (kind == u"update") {
        applyPatch(existingItem(list, itemId), delta.value(u"patch"_s).toObject(), itemPatchKeys);
    } else if (kind == u"add_rule") {
        // The same two steps as for an added item: addRule drops created_by, so it is written onto
        // the stored rule afterwards.
        QJsonObject rule = addRule(list, delta.value(u"rule"_s).toObject());
        existingRule(list, rule.value(u"id"_s).toString()).insert(u"created_by"_s, u"ai"_s);
    } else if (kind == u"update_rule") {
        updateRule(list, existingRule(list, ruleId), delta.value(u"patch"_s).toObject());
    } else if (kind == u"remove_rule") {
        deleteRule(list, ruleId);
    } else if (kind == u"pause_rule") {
        // Pausing is an ordinary rule update with a fixed patch, so updated_at moves too.
        updateRule(list, existingRule(list, ruleId), {{u"status"_s, u"paused"_s}});
    }
}

// Keeps a flat note of a line the user turned down. The change itself is not carried out.
void recordRejection(StandInList &list, const QJsonObject &delta)
{
    QJsonObject rejection {{u"id"_s, list.newRejectionId()},
                           {u"at"_s, list.now()},
                           {u"kind"_s, delta.value(u"kind"_s).toString()}};
    // Fields are copied only when they hold text, so the note has no null or empty placeholders
    // for what the line did not say.
    for (const QString &key : {u"item_id"_s, u"rule_id"_s}) {
        if (delta.value(key).isString())
            rejection.insert(key, delta.value(key));
    }
    // A line without an item gives an empty object here, and the loop then adds nothing.
    const QJsonObject item = delta.value(u"item"_s).toObject();
    for (const QString &key : {u"title"_s, u"source"_s, u"section"_s, u"channel"_s, u"priority"_s}) {
        if (item.value(key).isString())
            rejection.insert(key, item.value(key));
    }
    list.rejections().append(rejection);
}

// Reads a list of line numbers counted from 0. The whole list is checked before it is returned, so
// a bad entry is refused before any line from that list is acted on.
QList<int> positionsArg(const QJsonObject &resolution, const QString &key, qsizetype lineCount)
{
    if (!resolution.value(key).isArray())
        throw Refusal {400, key + u" must be an array"_s};
    QList<int> positions;
    for (const QJsonValue &value : resolution.value(key).toArray()) {
        // toInt gives its default for text and for fractions, so 1.5 becomes -1 and is refused.
        // With three lines, 0 to 2 pass and 3 does not.
        const int position = value.toInt(-1);
        if (!value.isDouble() || position < 0 || position >= lineCount)
            throw Refusal {400, key + u" holds a position that is not a line"_s};
        positions.append(position);
    }
    return positions;
}

void resolveProposal(StandInList &list, const QJsonObject &resolution)
{
    const std::optional<QJsonObject> &proposal = list.proposal();
    // The creation time serves as the proposal's identity. A client that answers an update already
    // resolved or replaced by another gets a 409, and its line numbers are not applied to the
    // wrong proposal.
    if (!proposal || resolution.value(u"created_at"_s) != proposal->value(u"created_at"_s))
        throw Refusal {409, u"that update is no longer pending"_s};
    // A copy of the lines, so the positions keep their meaning while the list changes underneath.
    const QJsonArray deltas = proposal->value(u"deltas"_s).toArray();
    const QJsonObject titleEdits = resolution.value(u"title_edits"_s).toObject();
    for (const int position : positionsArg(resolution, u"accepted"_s, deltas.size()))
        applyDelta(list, deltas.at(position).toObject(),
                   titleEdits.value(QString::number(position)).toString());
    // This list is checked after the accepted lines have been applied. A bad position here still
    // refuses the whole call, and the endpoint's rollback undoes those lines.
    for (const int position : positionsArg(resolution, u"rejected"_s, deltas.size()))
        recordRejection(list, deltas.at(position).toObject());
    // The whole proposal goes, so a line named in neither list is dropped without a rejection
    // note. Resolving it again gets the 409 above.
    list.setProposal(std::nullopt);
}

using Procedure = std::function<QJsonValue(StandInList &, const QJsonArray &)>;

// Procedures that change the list bump its version; reading ones do not.
struct ProcedureEntry
{
    // May throw Refusal at any point, even after changing the list; the endpoint puts the old list
    // back.
    Procedure run;
    bool changes;
};

// Maps the method name in a call to its procedure. A new procedure needs an entry here with the
// right changes flag: a wrong false would leave the version unchanged after an edit, and clients
// comparing versions would miss it.
QHash<QString, ProcedureEntry> procedures()
{
    QHash<QString, ProcedureEntry> table;
    table.insert(u"load"_s,
                 {[](StandInList &list, const QJsonArray &) { return QJsonValue(list.document()); }, false});
    table.insert(u"addItem"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      return QJsonValue(addItem(list, objectArg(args, 0)));
                  },
                  true});
    table.insert(u"updateItem"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      // The reference stays good through the patch, as nothing in between adds or
                      // removes items. The reply is a copy taken after the edit.
                      QJsonObject &item = existingItem(list, textArg(args, 0));
                      const QJsonObject patch = objectArg(args, 1);
                      requireOneOf(patch, u"section"_s, sections);
                      requireOneOf(patch, u"priority"_s, priorities);
                      applyPatch(item, patch, itemPatchKeys);
                      return QJsonValue(item);
                  },
                  true});
    table.insert(u"setItemStatus"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      QJsonObject &item = existingItem(list, textArg(args, 0));
                      setStatus(list, item, boolArg(args, 1));
                      return QJsonValue(item);
                  },
                  true});
    table.insert(u"softDelete"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      // The first argument names the kind of thing and the second its id; anything
                      // but "item" is refused.
                      if (textArg(args, 0) != u"item")
                          throw Refusal {400, u"only items can be deleted"_s};
                      existingItem(list, textArg(args, 1)).insert(u"deleted_at"_s, list.now());
                      return QJsonValue(true);
                  },
                  true});
    table.insert(u"restore"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      if (textArg(args, 0) != u"item")
                          throw Refusal {400, u"only items can be restored"_s};
                      // Removing a key that is not there does nothing, so restoring an item that
                      // was never deleted also answers true.
                      existingItem(list, textArg(args, 1)).remove(u"deleted_at"_s);
                      return QJsonValue(true);
                  },
                  true});
    table.insert(u"addRule"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      return QJsonValue(addRule(list, objectArg(args, 0)));
                  },
                  true});
    table.insert(u"updateRule"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      QJsonObject &rule = existingRule(list, textArg(args, 0));
                      updateRule(list, rule, objectArg(args, 1));
                      return QJsonValue(rule);
                  },
                  true});
    table.insert(u"deleteRule"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      deleteRule(list, textArg(args, 0));
                      return QJsonValue(true);
                  },
                  true});
    table.insert(u"setFocus"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      if (args.isEmpty() || !args.at(0).isArray())
                          throw Refusal {400, u"argument 0 must be a list of text"_s};
                      // The new focus is collected in full before it is stored and replaces the
                      // old one; an empty array clears it.
                      QStringList focus;
                      for (const QJsonValue &term : args.at(0).toArray()) {
                          if (!term.isString())
                              throw Refusal {400, u"focus terms must be text"_s};
                          focus.append(term.toString());
                      }
                      list.setFocus(focus);
                      return QJsonValue(QJsonArray::fromStringList(focus));
                  },
                  true});
    table.insert(u"updateSettings"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      const QJsonObject settings = objectArg(args, 0);
                      // Settings without hide_done change nothing and still answer with the
                      // current value. Other keys are ignored.
                      if (settings.contains(u"hide_done"_s)) {
                          if (!settings.value(u"hide_done"_s).isBool())
                              throw Refusal {400, u"hide_done must be true or false"_s};
                          list.setHideDone(settings.value(u"hide_done"_s).toBool());
                      }
                      return QJsonValue(QJsonObject {{u"hide_done"_s, list.hideDone()}});
                  },
                  true});
    table.insert(u"loadProposal"_s,
                 {[](StandInList &list, const QJsonArray &) {
                      // No pending update is a normal answer, sent as null rather than as a
                      // refusal.
                      return list.proposal() ? QJsonValue(*list.proposal()) : QJsonValue(QJsonValue::Null);
                  },
                  false});
    table.insert(u"resolveProposal"_s,
                 {[](StandInList &list, const QJsonArray &args) {
                      resolveProposal(list, objectArg(args, 0));
                      return QJsonValue(true);
                  },
                  true});
    return table;
}

} // namespace

void installStoreEndpoint(StandInService &service)
{
    StandInService *const owner = &service;
    // The table is built once, when the endpoint is installed, and lives inside the handler. The
    // procedures keep no state of their own; each gets the list as an argument.
    service.route(u"POST"_s, u"api/store"_s, [owner, table = procedures()](const RecordedRequest &request) {
        const QJsonObject call = request.json().toObject();
        if (!call.value(u"method"_s).isString() || !call.value(u"args"_s).isArray())
            return StandInReply::error(400, u"expected {\"method\", \"args\"}"_s);
        const auto entry = table.constFind(call.value(u"method"_s).toString());
        if (entry == table.cend())
            return StandInReply::error(400, u"unknown method"_s);

        // A reference to the service's own list, so procedures edit it in place and the assignment
        // in the catch block restores it. The copy is taken before the procedure runs, as a
        // procedure may be refused halfway, for example on the third accepted line of an update.
        StandInList &list = owner->list();
        // A refused call leaves the list as it was.
        StandInList before = list;
        try {
            const QJsonValue result = entry->run(list, call.value(u"args"_s).toArray());
            // Bumped after the procedure has succeeded and before the version is read, so the
            // reply to an edit carries the new version. A refused call does not get this far and
            // causes no bump.
            if (entry->changes)
                list.bump();
            return StandInReply::envelope(result, list.version());
        } catch (const Refusal &refusal) {
            list = before;
            return StandInReply::error(refusal.status, refusal.message);
        }
    });
    // Lets a client see whether the list has changed without loading it. Asking does not change
    // the version.
    service.route(u"GET"_s, u"api/store/version"_s, [owner](const RecordedRequest &) {
        return StandInReply::json(QJsonObject {{u"version"_s, owner->list().version()}});
    });
}

} // namespace orvella::testsupport
