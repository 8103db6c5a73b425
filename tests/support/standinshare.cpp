// The sharing endpoint of the stand-in service: the inbox, and tasks sent,
// accepted, declined, withdrawn and answered as done. Refusals come in
// words, as the service sends them.

#include "standinservice.h"

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

// Turns down a well-formed call the service will not carry out: status 400 with the sentence under
// "message". Malformed calls go through StandInReply::error instead, so a test can tell the two
// apart.
StandInReply refuse(const QString &message)
{
    return StandInReply::json(QJsonObject {{u"message"_s, message}}, 400);
}

QJsonArray toArray(const QList<QJsonObject> &objects)
{
    QJsonArray array;
    for (const QJsonObject &object : objects)
        array.append(object);
    return array;
}

// Finds the first share with this id, removes it from the caller's list and hands it over. Because
// finding and removing are one step, a share can be acted on once: a second accept, decline or
// withdraw with the same id gets nullopt. The list is left alone when no id matches.
std::optional<QJsonObject> take(QList<QJsonObject> &shares, const QString &id)
{
    for (qsizetype i = 0; i < shares.size(); ++i) {
        if (shares.at(i).value(u"id"_s).toString() == id)
            return shares.takeAt(i);
    }
    return std::nullopt;
}

// The task goes to a connected person; the sender's item shows whom it went to.
StandInReply send(StandInService &service, const RecordedRequest &request)
{
    StandInPeople &people = service.people();
    const std::optional<QString> to = request.text(u"to"_s);
    const std::optional<QString> itemId = request.text(u"item_id"_s);
    const std::optional<QString> message = request.text(u"message"_s);
    if (!to || !itemId || !message)
        return StandInReply::error(400, u"to, item_id and message are required"_s);
    // Every check comes before the first change, so a refused send uses up no share id and leaves
    // both the sent list and the item as they were.
    const QJsonObject *person = people.person(*to);
    if (!person)
        return refuse(u"You are not connected with that person."_s);
    // findItem also returns items that carry deleted_at, hence the separate test: a deleted task
    // is refused in the same words as one that does not exist.
    QJsonObject *item = service.list().findItem(*itemId);
    if (!item || item->contains(u"deleted_at"_s))
        return refuse(u"That task is not on your list any more."_s);
    const QString id = people.newId(u"sh-"_s);
    // The share keeps the item's id rather than a copy of the item; withdraw uses it to find the
    // item again and clear the mark set below.
    people.sent.append(
        QJsonObject {{u"id"_s, id}, {u"to"_s, *to}, {u"item_id"_s, *itemId}, {u"message"_s, *message}});
    item->insert(u"shared"_s,
                 QJsonObject {{u"with"_s, person->value(u"name"_s)}, {u"state"_s, u"pending"_s}});
    // The item was edited in place through the pointer, which does not touch the list's version,
    // so the change has to be announced by hand.
    service.list().bump();
    return StandInReply::json(QJsonObject {{u"id"_s, id}});
}

// The task enters the recipient's list as a new item.
StandInReply accept(StandInService &service, const QString &id)
{
    // The share leaves the inbox before the item is made, so accepting the same id twice cannot
    // add the task twice; the second call is refused.
    const std::optional<QJsonObject> share = take(service.people().incoming, id);
    if (!share)
        return refuse(u"That task is no longer waiting for you."_s);
    // The item is built from the copy carried inside the share. Its status and initiated values
    // are dropped so that they do not follow the task into the new list.
    QJsonObject fields = share->value(u"item"_s).toObject();
    for (const QString &key : {u"status"_s, u"initiated"_s})
        fields.remove(key);
    const QJsonObject item = service.list().seedItem(fields);
    service.list().bump();
    return StandInReply::json(QJsonObject {{u"item"_s, item}});
}

// The sender takes a task back; the item no longer shows it as sent.
StandInReply withdraw(StandInService &service, const QString &id)
{
    // An unknown id is no refusal here: the reply is simply withdrawn false. When the share exists
    // but its item is gone, the share is still removed and the reply is true, with no version bump
    // since the list did not change.
    const std::optional<QJsonObject> share = take(service.people().sent, id);
    if (share) {
        if (QJsonObject *item = service.list().findItem(share->value(u"item_id"_s).toString())) {
            item->remove(u"shared"_s);
            service.list().bump();
        }
    }
    return StandInReply::json(QJsonObject {{u"withdrawn"_s, bool(share)}});
}

// Agreeing closes the sender's item; not agreeing leaves it open.
StandInReply answerCompletion(StandInService &service, const RecordedRequest &request)
{
    // Checked before the share is taken, so a call without a proper true or false leaves the share
    // in returned and can be repeated.
    const QJsonValue agree = request.object().value(u"agree"_s);
    if (!agree.isBool())
        return StandInReply::error(400, u"agree is true or false"_s);
    const std::optional<QJsonObject> share =
        take(service.people().returned, request.text(u"id"_s).value_or(QString()));
    if (!share)
        return StandInReply::json(QJsonObject {{u"resolved"_s, false}});
    if (QJsonObject *item = service.list().findItem(share->value(u"item_id"_s).toString())) {
        // Agreeing sets the same two fields as marking the item done in the store endpoint. The
        // shared mark goes in either case, because the exchange is over whether or not the work
        // was accepted.
        if (agree.toBool()) {
            item->insert(u"status"_s, u"done"_s);
            item->insert(u"completed_at"_s, service.list().now());
        }
        item->remove(u"shared"_s);
        service.list().bump();
    }
    return StandInReply::json(QJsonObject {{u"resolved"_s, true}});
}

} // namespace

void installShareEndpoint(StandInService &service)
{
    // The handlers are kept in the service's own route table, so the pointer they capture stays
    // valid for as long as they can be called.
    StandInService *const owner = &service;
    service.route(u"GET"_s, u"api/share"_s, [owner](const RecordedRequest &) {
        // Read afresh on each request, so whatever a test has seeded by then shows up. Shares in
        // the sent list are not part of this reply.
        const StandInPeople &people = owner->people();
        return StandInReply::json(QJsonObject {{u"incoming"_s, toArray(people.incoming)},
                                               {u"returned"_s, toArray(people.returned)}});
    });
    service.route(u"POST"_s, u"api/share"_s, [owner](const RecordedRequest &request) {
        StandInPeople &people = owner->people();
        // A missing action or id becomes an empty string. Without an action no branch matches and
        // the call ends at the "unknown action" error.
        const QString action = request.text(u"action"_s).value_or(QString());
        const QString id = request.text(u"id"_s).value_or(QString());
        if (action == u"send")
            return send(*owner, request);
        if (action == u"accept")
            return accept(*owner, id);
        // Declining touches the inbox alone, so the list's version stays put. The reply says
        // whether a share with that id was there.
        if (action == u"decline")
            return StandInReply::json(QJsonObject {{u"declined"_s, bool(take(people.incoming, id))}});
        if (action == u"withdraw")
            return withdraw(*owner, id);
        if (action == u"completion")
            return answerCompletion(*owner, request);
        return StandInReply::error(400, u"unknown action"_s);
    });
}

} // namespace orvella::testsupport
