// Briefings, answers to findings, the AI settings and the time zone, as the
// stand-in service answers them. Asking for a briefing writes one from the
// list by a simple rule in place of the service's AI.

#include "standinbriefings.h"

#include "standinservice.h"

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

const QStringList findingKinds {u"critical"_s, u"chase"_s, u"drop"_s, u"observation"_s};

// The default body of a seeded briefing and the base that bodyFor() fills in. All four finding
// arrays are present even when there is nothing to report.
QJsonObject emptyBody()
{
    return QJsonObject {{u"headline"_s, u"Nothing needs you today."_s},
                        {u"critical"_s, QJsonArray {}},
                        {u"chase"_s, QJsonArray {}},
                        {u"drop"_s, QJsonArray {}},
                        {u"observations"_s, QJsonArray {}}};
}

QJsonObject finding(const QJsonObject &item, const QString &why)
{
    return QJsonObject {{u"item_id"_s, item.value(u"id"_s)}, {u"why"_s, why}};
}

// Open high-priority actions are critical, open waiting items are to be
// chased, open low-priority items may be dropped.
QJsonObject bodyFor(const QList<QJsonObject> &openItems)
{
    QJsonArray critical;
    QJsonArray chase;
    QJsonArray drop;
    for (const QJsonObject &item : openItems) {
        const QString section = item.value(u"section"_s).toString();
        const QString priority = item.value(u"priority"_s).toString();
        // The order of these checks matters, and an item lands in one array at most. A
        // low-priority waiting item is chased, not dropped, because waiting is checked first; a
        // medium-priority action or a high-priority note lands nowhere.
        if (section == u"action" && priority == u"high")
            critical.append(finding(item, u"High priority and still open."_s));
        else if (section == u"waiting")
            chase.append(finding(item, u"You are still waiting on this."_s));
        else if (priority == u"low")
            drop.append(finding(item, u"Low priority; it may not need doing at all."_s));
    }
    QJsonObject body = emptyBody();
    // Takes the place of the empty body's headline and counts two of the arrays: one critical
    // item, one to chase and three to drop give "1 critical, 1 to chase."
    body.insert(u"headline"_s,
                QString::number(critical.size()) + u" critical, "_s + QString::number(chase.size()) +
                    u" to chase."_s);
    body.insert(u"critical"_s, critical);
    body.insert(u"chase"_s, chase);
    body.insert(u"drop"_s, drop);
    return body;
}

// Target and kind together identify an answer, so one item can hold separate answers as critical
// and as chase. The pointer reaches into the caller's list and must not be used after entries are
// added or removed; null means there is no answer yet.
QJsonObject *findDismissal(QList<QJsonObject> &dismissals, const QString &target, const QString &kind)
{
    for (QJsonObject &dismissal : dismissals) {
        if (dismissal.value(u"target"_s).toString() == target &&
            dismissal.value(u"finding"_s).toString() == kind)
            return &dismissal;
    }
    return nullptr;
}

// Findings the user already answered carry that answer when read again.
QJsonObject withDispositions(QJsonObject briefing, QList<QJsonObject> &dismissals)
{
    // A seeded briefing may carry a body that is null or otherwise not an object; it goes back
    // unchanged.
    if (!briefing.value(u"body"_s).isObject())
        return briefing;
    QJsonObject body = briefing.value(u"body"_s).toObject();
    // Everything here is a copy, written back level by level: entry into entries, entries into
    // body, body into briefing. The stored briefing never gains a disposition, so a changed or
    // withdrawn answer shows correctly on the next read.
    const auto mark = [&](const QString &key, const QString &targetKey, const QString &kind) {
        QJsonArray entries = body.value(key).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            const QJsonObject *answer = findDismissal(dismissals, entry.value(targetKey).toString(), kind);
            if (answer && answer->contains(u"disposition"_s))
                entry.insert(u"disposition"_s, answer->value(u"disposition"_s));
            entries.replace(i, entry);
        }
        body.insert(key, entries);
    };
    for (const QString &kind : {u"critical"_s, u"chase"_s, u"drop"_s})
        mark(kind, u"item_id"_s, kind);
    // Observations are identified by slug instead of item_id, and their array has a plural key
    // while the kind kept in a dismissal is singular, so they can't join the loop above.
    mark(u"observations"_s, u"slug"_s, u"observation"_s);
    briefing.insert(u"body"_s, body);
    return briefing;
}

// The line the tune tab shows for an answer: the item's title, or the
// observation's sentence.
QString labelFor(StandInService &service, const QString &target, const QString &kind)
{
    if (kind != u"observation") {
        // Reads the list as it stands now, so the label is the title at the moment of answering.
        // An id that matches no item serves as its own label.
        if (const std::optional<QJsonObject> item = service.list().item(target))
            return item->value(u"title"_s).toString();
        return target;
    }
    // Briefings are searched oldest first, so a slug that occurs in several gets its earliest
    // sentence.
    for (const QJsonObject &briefing : service.briefings().briefings) {
        for (const QJsonValue &observation : briefing.value(u"body"_s)[u"observations"_s].toArray()) {
            if (observation[u"slug"_s].toString() == target)
                return observation[u"text"_s].toString();
        }
    }
    return target;
}

StandInReply dismiss(StandInService &service, const RecordedRequest &request)
{
    const std::optional<QString> target = request.text(u"target"_s);
    const std::optional<QString> kind = request.text(u"finding"_s);
    if (!target || !kind || !findingKinds.contains(*kind))
        return StandInReply::error(400, u"target and a finding kind are required"_s);
    // The label is worked out once and stored with the answer; renaming the item later does not
    // change it.
    QJsonObject dismissal {{u"target"_s, *target},
                           {u"finding"_s, *kind},
                           {u"label"_s, labelFor(service, *target, *kind)},
                           {u"approximate"_s, false},
                           {u"created_at"_s, service.list().now()}};
    for (const QString &key : {u"disposition"_s, u"briefing_id"_s}) {
        if (const std::optional<QString> value = request.text(key))
            dismissal.insert(key, *value);
    }
    QList<QJsonObject> &dismissals = service.briefings().dismissals;
    // A repeated answer overwrites the whole record in place, which keeps one record per target
    // and kind. Nothing is merged: a second answer without a disposition loses the first one's.
    if (QJsonObject *existing = findDismissal(dismissals, *target, *kind))
        *existing = dismissal;
    else
        dismissals.append(dismissal);
    return StandInReply::json(QJsonObject {{u"ok"_s, true}});
}

StandInReply changeSettings(QJsonObject &settings, const QJsonObject &change)
{
    // Changes gather in a copy that replaces the settings only after every field has passed. A
    // schedule_hour of 7 sent with a briefing_enabled of "yes" gets 400 and leaves the stored hour
    // alone. Fields that are left out keep their value.
    QJsonObject updated = settings;
    if (change.contains(u"schedule_hour"_s)) {
        const QJsonValue hour = change.value(u"schedule_hour"_s);
        const qint64 value = hour.toInteger(-1);
        // Null is checked first because it switches the schedule off by removing the key; the
        // range check would refuse it. A fraction such as 7.5 reads as -1 and is refused.
        if (hour.isNull())
            updated.remove(u"schedule_hour"_s);
        else if (hour.isDouble() && value >= 0 && value <= 23)
            updated.insert(u"schedule_hour"_s, value);
        else
            return StandInReply::error(400, u"schedule_hour is an hour from 0 to 23, or null"_s);
    }
    if (change.contains(u"briefing_enabled"_s)) {
        if (!change.value(u"briefing_enabled"_s).isBool())
            return StandInReply::error(400, u"briefing_enabled is true or false"_s);
        updated.insert(u"briefing_enabled"_s, change.value(u"briefing_enabled"_s));
    }
    if (change.contains(u"timezone"_s)) {
        if (!change.value(u"timezone"_s).isString() || change.value(u"timezone"_s).toString().isEmpty())
            return StandInReply::error(400, u"timezone is a time-zone name"_s);
        updated.insert(u"timezone"_s, change.value(u"timezone"_s));
    }
    settings = updated;
    return StandInReply::json(settings);
}

} // namespace

QJsonObject StandInBriefings::seed(QJsonObject fields, const QString &now)
{
    // The counter moves only when an id has to be made, giving b-1, b-2 and so on. A caller that
    // brings its own ids must keep them distinct from these.
    if (!fields.contains(u"id"_s))
        fields.insert(u"id"_s, u"b-"_s + QString::number(++lastId));
    if (!fields.contains(u"created_at"_s))
        fields.insert(u"created_at"_s, now);
    // The day is the first ten characters of now, so 2026-03-10T07:00:00.000Z gives 2026-03-10. It
    // follows now even when the caller supplied another created_at.
    if (!fields.contains(u"local_day"_s))
        fields.insert(u"local_day"_s, now.left(10));
    if (!fields.contains(u"body"_s))
        fields.insert(u"body"_s, emptyBody());
    briefings.append(fields);
    return fields;
}

void installBriefingEndpoints(StandInService &service)
{
    StandInService *const owner = &service;

    service.route(u"GET"_s, u"api/ai/briefing"_s, [owner](const RecordedRequest &request) {
        StandInBriefings &state = owner->briefings();
        // The query has to match exactly; anything else gets the latest briefing alone. History
        // runs newest first, the reverse of the stored order.
        if (request.query == u"history=1") {
            QJsonArray history;
            for (auto it = state.briefings.crbegin(); it != state.briefings.crend(); ++it)
                history.append(withDispositions(*it, state.dismissals));
            return StandInReply::json(QJsonObject {{u"briefings"_s, history}});
        }
        QJsonObject reply {{u"unread"_s, state.unread}, {u"help_hint"_s, state.helpHint}};
        // constLast() needs a non-empty list, so before the first briefing the key is simply left
        // out.
        if (!state.briefings.isEmpty())
            reply.insert(u"briefing"_s, withDispositions(state.briefings.constLast(), state.dismissals));
        return StandInReply::json(reply);
    });
    service.route(u"POST"_s, u"api/ai/briefing"_s, [owner](const RecordedRequest &) {
        QList<QJsonObject> open;
        for (const QJsonObject &item : owner->list().items()) {
            if (item.value(u"status"_s).toString() == u"open" && !item.contains(u"deleted_at"_s))
                open.append(item);
        }
        // Leaves before anything is stored, so an earlier briefing stays the latest and unread
        // keeps its value.
        if (open.isEmpty()) {
            return StandInReply::json(
                QJsonObject {{u"ok"_s, false},
                             {u"reason"_s, u"nothing_to_do"_s},
                             {u"message"_s, u"Your list is empty, so there is nothing to brief."_s}});
        }
        StandInBriefings &state = owner->briefings();
        state.seed(QJsonObject {{u"items_sent"_s, open.size()}, {u"body"_s, bodyFor(open)}},
                   owner->list().now());
        // seed() does not touch this flag, so a briefing that a test seeds directly is not unread
        // unless the test says so.
        state.unread = true;
        return StandInReply::json(QJsonObject {{u"ok"_s, true}, {u"queued"_s, false}});
    });
    service.route(u"POST"_s, u"api/ai/briefing/seen"_s, [owner](const RecordedRequest &) {
        owner->briefings().unread = false;
        return StandInReply::json(QJsonObject {{u"ok"_s, true}});
    });

    service.route(u"GET"_s, u"api/ai/dismiss"_s, [owner](const RecordedRequest &) {
        QJsonArray dismissals;
        for (const QJsonObject &dismissal : owner->briefings().dismissals)
            dismissals.append(dismissal);
        return StandInReply::json(QJsonObject {{u"dismissals"_s, dismissals}});
    });
    service.route(u"POST"_s, u"api/ai/dismiss"_s,
                  [owner](const RecordedRequest &request) { return dismiss(*owner, request); });
    service.route(u"DELETE"_s, u"api/ai/dismiss"_s, [owner](const RecordedRequest &request) {
        const std::optional<QString> target = request.text(u"target"_s);
        const std::optional<QString> kind = request.text(u"finding"_s);
        if (!target || !kind)
            return StandInReply::error(400, u"target and finding are required"_s);
        // Both parts must match, so the item's answers of other kinds stay. Removing an answer
        // that does not exist still replies ok.
        owner->briefings().dismissals.removeIf([&](const QJsonObject &dismissal) {
            return dismissal.value(u"target"_s).toString() == *target &&
                dismissal.value(u"finding"_s).toString() == *kind;
        });
        return StandInReply::json(QJsonObject {{u"ok"_s, true}});
    });

    service.route(u"GET"_s, u"api/ai/settings"_s, [owner](const RecordedRequest &) {
        return StandInReply::json(owner->briefings().settings);
    });
    service.route(u"POST"_s, u"api/ai/settings"_s, [owner](const RecordedRequest &request) {
        if (!request.json().isObject())
            return StandInReply::error(400, u"expected a JSON object"_s);
        return changeSettings(owner->briefings().settings, request.object());
    });
    service.route(u"POST"_s, u"api/timezone"_s, [owner](const RecordedRequest &request) {
        const std::optional<QString> zone = request.text(u"tz"_s);
        if (!zone || zone->isEmpty())
            return StandInReply::error(400, u"tz is required"_s);
        StandInBriefings &state = owner->briefings();
        // Kept apart from the account's setting: Europe/Paris followed by Asia/Tokyo leaves Tokyo
        // here and Paris in the settings.
        state.seededTimeZone = *zone;
        // Seeds the account's zone; one the user chose stays.
        if (!state.settings.contains(u"timezone"_s))
            state.settings.insert(u"timezone"_s, *zone);
        return StandInReply::json(QJsonObject {{u"ok"_s, true}});
    });
}

} // namespace orvella::testsupport
