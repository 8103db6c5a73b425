// The people endpoint of the stand-in service: the snapshot, and the
// actions on it, refused in words the way the service refuses them.

#include "standinpeople.h"

#include "standinservice.h"
#include "standintokens.h"

#include <QDateTime>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

// The service's "no" in words: {"message", "reason"} with 400.
StandInReply refuse(const QString &message, const QString &reason, int status = 400)
{
    return StandInReply::json(QJsonObject {{u"message"_s, message}, {u"reason"_s, reason}}, status);
}

// Both stamps are ISO text with milliseconds, and the result is in UTC. With 7 days, a Monday at
// 10:00:00.000Z becomes the next Monday at 10:00:00.000Z.
QString later(const QString &now, qint64 days)
{
    return QDateTime::fromString(now, Qt::ISODateWithMs).addDays(days).toUTC().toString(Qt::ISODateWithMs);
}

// Built anew for each GET. The codes of open invitations are not in it, only their hashes; the
// plain code is handed out once, in the reply of mint().
QJsonObject snapshot(const StandInPeople &people)
{
    QJsonArray connected;
    for (const QJsonObject &person : people.people)
        connected.append(person);
    QJsonArray invites;
    for (const StandInPeople::Invite &invite : people.invites) {
        // "cancel" finds an invitation by this same hash, so both places have to use hashOf() on
        // the code.
        invites.append(QJsonObject {{u"code_hash"_s, StandInTokens::hashOf(invite.code)},
                                    {u"created_at"_s, invite.createdAt},
                                    {u"expires_at"_s, invite.expiresAt}});
    }
    return QJsonObject {{u"profile"_s, people.profile},
                        {u"people"_s, connected},
                        {u"invites"_s, invites},
                        {u"origin"_s, people.origin},
                        {u"ttl_days"_s, people.ttlDays}};
}

// The pointer leads into people.people and holds only until that list changes. Names compare
// exactly, and the first match wins.
const QJsonObject *personNamed(const StandInPeople &people, const QString &name)
{
    for (const QJsonObject &person : people.people) {
        if (person.value(u"name"_s).toString() == name)
            return &person;
    }
    return nullptr;
}

bool ownCode(const StandInPeople &people, const QString &code)
{
    return std::any_of(people.invites.cbegin(), people.invites.cend(),
                       [&](const StandInPeople::Invite &invite) { return invite.code == code; });
}

StandInReply mint(StandInPeople &people, const QString &now)
{
    // The presence of "display_name" decides, not the "needs_name" flag; setName() writes both
    // together.
    if (!people.profile.contains(u"display_name"_s))
        return refuse(u"Choose the name people will see first."_s, u"needs_name"_s);
    // With the limit at 5, the sixth is refused. Expiry is not looked at, so an invitation counts
    // until it is cancelled.
    if (people.invites.size() >= people.maxOpenInvites)
        return refuse(u"You have too many open invitations. Cancel one first."_s, u"too_many_invites"_s, 429);
    // Id128 gives 32 hex digits without dashes; the first ten, in capitals, make the code.
    const QString code = QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    const StandInPeople::Invite invite {code, now, later(now, people.ttlDays)};
    people.invites.append(invite);
    return StandInReply::json(QJsonObject {{u"code"_s, code}, {u"expires_at"_s, invite.expiresAt}});
}

// A refusal leaves everything unchanged. The user's own codes are looked for first, since they are
// kept apart from foreignInvites and would otherwise be called invalid.
StandInReply redeem(StandInPeople &people, const QString &code, const QString &now)
{
    if (ownCode(people, code))
        return refuse(u"That is your own invitation — send it to someone else."_s, u"own"_s);
    const auto found = people.foreignInvites.find(code);
    if (found == people.foreignInvites.end())
        return refuse(u"That invitation is not one of ours."_s, u"invalid"_s);
    if (found->state == u"used")
        return refuse(u"That invitation has already been used."_s, u"used"_s);
    if (found->state == u"expired")
        return refuse(u"That invitation has expired. Ask them for a fresh one."_s, u"expired"_s);
    // Spent before the lookup by name, so the code is used up even when the two were already
    // connected; a second try then gets "used".
    found->state = u"used"_s;
    if (const QJsonObject *existing = personNamed(people, found->inviterName))
        return StandInReply::json(QJsonObject {{u"person"_s, *existing}, {u"already"_s, true}});
    const QJsonObject person = people.seedPerson(found->inviterName, false, now);
    return StandInReply::json(QJsonObject {{u"person"_s, person}, {u"already"_s, false}});
}

// Reports what redeem() would meet, without changing anything. Each outcome is a 200 with a
// "state", including those that redeem() refuses with 400.
StandInReply look(const StandInPeople &people, const QString &code)
{
    if (ownCode(people, code))
        return StandInReply::json(QJsonObject {{u"state"_s, u"own"_s}});
    const auto found = people.foreignInvites.constFind(code);
    if (found == people.foreignInvites.cend())
        return StandInReply::json(QJsonObject {{u"state"_s, u"invalid"_s}});
    // Only an invitation that is still "ok" can turn into "connected": a used one from a connected
    // person stays "used".
    const bool connected = found->state == u"ok" && personNamed(people, found->inviterName);
    return StandInReply::json(QJsonObject {{u"state"_s, connected ? u"connected"_s : found->state},
                                           {u"inviter_name"_s, found->inviterName}});
}

StandInReply setName(StandInPeople &people, const std::optional<QString> &name)
{
    // A name that is missing, not text or only spaces is refused alike. Otherwise the trimmed form
    // is kept, so "  Ana " becomes "Ana".
    if (!name || name->trimmed().isEmpty())
        return refuse(u"Choose a name of at least one letter."_s, u"empty_name"_s);
    const QString chosen = name->trimmed();
    people.profile.insert(u"display_name"_s, chosen);
    people.profile.insert(u"needs_name"_s, false);
    return StandInReply::json(QJsonObject {{u"display_name"_s, chosen}});
}

} // namespace

// People, shares and foreign invitations draw on one counter, lastId, so numbers do not repeat
// across them: p-1 may be followed by INV2 and sh-3.
QJsonObject StandInPeople::seedPerson(const QString &name, bool invitedByMe, const QString &now)
{
    const QJsonObject person {{u"id"_s, newId(u"p-"_s)},
                              {u"name"_s, name},
                              {u"connected_at"_s, now},
                              {u"invited_by_me"_s, invitedByMe}};
    people.append(person);
    return person;
}

QString StandInPeople::seedForeignInvite(const QString &inviterName, const QString &state)
{
    const QString code = u"INV"_s + QString::number(++lastId);
    foreignInvites.insert(code, ForeignInvite {inviterName, state});
    return code;
}

QJsonObject StandInPeople::seedIncoming(const QString &from, const QJsonObject &item, const QString &now)
{
    const QJsonObject share {
        {u"id"_s, newId(u"sh-"_s)}, {u"from"_s, from}, {u"item"_s, item}, {u"created_at"_s, now}};
    incoming.append(share);
    return share;
}

QJsonObject StandInPeople::seedReturned(const QString &from, const QString &title, const QString &itemId,
                                        const QString &now)
{
    const QJsonObject share {{u"id"_s, newId(u"sh-"_s)},
                             {u"from"_s, from},
                             {u"title"_s, title},
                             {u"item_id"_s, itemId},
                             {u"completed_at"_s, now}};
    returned.append(share);
    return share;
}

// Null when nobody has this id. The pointer leads into the list and must not be kept across
// seedPerson() or a "remove".
const QJsonObject *StandInPeople::person(const QString &id) const
{
    for (const QJsonObject &entry : people) {
        if (entry.value(u"id"_s).toString() == id)
            return &entry;
    }
    return nullptr;
}

// The handlers hold the service's address and are stored in its own routes, so they read its
// people and list as these stand at each request.
void installPeopleEndpoint(StandInService &service)
{
    StandInService *const owner = &service;
    service.route(u"GET"_s, u"api/people"_s,
                  [owner](const RecordedRequest &) { return StandInReply::json(snapshot(owner->people())); });
    service.route(u"POST"_s, u"api/people"_s, [owner](const RecordedRequest &request) {
        StandInPeople &people = owner->people();
        const QString now = owner->list().now();
        // An absent or non-text action becomes an empty string, matches no branch and ends in the
        // 400 at the bottom.
        const QString action = request.text(u"action"_s).value_or(QString());
        const QString code = request.text(u"code"_s).value_or(QString());
        if (action == u"invite")
            return mint(people, now);
        if (action == u"redeem")
            return redeem(people, code, now);
        if (action == u"look")
            return look(people, code);
        if (action == u"name")
            return setName(people, request.text(u"display_name"_s));
        // An unknown id is no error: the reply is a 200 with "removed" false, and the list stays
        // as it was.
        if (action == u"remove") {
            const QString id = request.text(u"id"_s).value_or(QString());
            const bool removed = people.people.removeIf([&](const QJsonObject &person) {
                return person.value(u"id"_s) == id;
            }) > 0;
            return StandInReply::json(QJsonObject {{u"removed"_s, removed}});
        }
        if (action == u"cancel") {
            const QString hash = request.text(u"hash"_s).value_or(QString());
            const bool cancelled = people.invites.removeIf([&](const StandInPeople::Invite &invite) {
                return StandInTokens::hashOf(invite.code) == hash;
            }) > 0;
            return StandInReply::json(QJsonObject {{u"cancelled"_s, cancelled}});
        }
        // An action that is not known gets {"error"} rather than the message and reason of
        // refuse().
        return StandInReply::error(400, u"unknown action"_s);
    });
}

} // namespace orvella::testsupport
