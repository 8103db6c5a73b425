// The account endpoints of the stand-in service: usage, the welcome mark,
// deleting the account and registering devices for notifications.

#include "standinservice.h"

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

// Counts the items that are open and have no deleted_at key. The key's presence alone leaves an
// item out, even while its status still says open.
qint64 openItems(const StandInList &list)
{
    return std::count_if(list.items().cbegin(), list.items().cend(), [](const QJsonObject &item) {
        return item.value(u"status"_s).toString() == u"open" && !item.contains(u"deleted_at"_s);
    });
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    // An unset value leaves the key out of the object instead of writing null.
    if (value)
        object.insert(key, *value);
}

StandInReply registerDevice(StandInAccount &account, const RecordedRequest &request)
{
    const QJsonObject body = request.object();
    const std::optional<QString> device = request.text(u"device_token"_s);
    if (!device || device->isEmpty())
        return StandInReply::error(400, u"device_token is required"_s);
    // Removal comes before the other checks because it needs only the token. The key's presence
    // selects this branch, so a remove of false gets 400 and never falls through to a
    // registration. Removing an unknown token still answers ok.
    if (body.contains(u"remove"_s)) {
        if (body.value(u"remove"_s) != QJsonValue(true))
            return StandInReply::error(400, u"remove must be true"_s);
        account.pushRegistrations.remove(*device);
        return StandInReply::json(QJsonObject {{u"ok"_s, true}});
    }
    // A missing, non-numeric or fractional hour becomes -1 and fails the range check below: 7.5
    // gets 400, while 0 and 23 pass.
    const qint64 hour = body.value(u"daily_hour"_s).toInteger(-1);
    if (!request.text(u"environment"_s) || !body.value(u"kinds"_s).isObject() || hour < 0 || hour > 23 ||
        !request.text(u"tz"_s))
        return StandInReply::error(400, u"environment, kinds, daily_hour (0-23) and tz are required"_s);
    for (const QJsonValue &flag : body.value(u"kinds"_s).toObject()) {
        if (!flag.isBool())
            return StandInReply::error(400, u"every kind is true or false"_s);
    }
    // Reached only when every check has passed. insert() replaces the body stored under the same
    // token, so a device that registers twice has one entry.
    account.pushRegistrations.insert(*device, body);
    return StandInReply::json(QJsonObject {{u"ok"_s, true}});
}

} // namespace

void installAccountEndpoints(StandInService &service)
{
    // The handlers keep this pointer and ask it for the state on each request, so the service must
    // outlive its routes.
    StandInService *const owner = &service;

    service.route(u"GET"_s, u"api/usage"_s, [owner](const RecordedRequest &) {
        const StandInAccount &account = owner->account();
        QJsonObject usage {{u"open_tasks"_s, openItems(owner->list())},
                           {u"mcp_used_today"_s, account.mcpUsedToday},
                           {u"mcp_cap"_s, account.mcpCap}};
        if (account.taskCap)
            usage.insert(u"task_cap"_s, *account.taskCap);
        insertOptional(usage, u"email"_s, account.email);
        insertOptional(usage, u"name"_s, account.name);
        return StandInReply::json(usage);
    });

    service.route(u"GET"_s, u"api/onboarded"_s, [owner](const RecordedRequest &) {
        return StandInReply::json(QJsonObject {{u"onboarded"_s, owner->account().onboarded}});
    });
    service.route(u"POST"_s, u"api/onboarded"_s, [owner](const RecordedRequest &) {
        owner->account().onboarded = true;
        return StandInReply::text(204, {});
    });

    service.route(u"POST"_s, u"api/account/delete"_s, [owner](const RecordedRequest &request) {
        const QJsonObject body = request.object();
        if (!request.json().isObject())
            return StandInReply::error(400, u"expected a JSON object"_s);
        StandInAccount &account = owner->account();
        // Only the JSON value true counts as force. With appleAuthRequired set and no apple_code,
        // the text "true" still gets 428, before the account or its tokens are touched.
        const bool force = body.value(u"force"_s) == QJsonValue(true);
        if (account.appleAuthRequired && !request.text(u"apple_code"_s) && !force)
            return StandInReply::error(428, u"apple_reauth_required"_s);
        account.deleted = true;
        owner->tokens().revokeAll();
        return StandInReply::json(QJsonObject {{u"deleted"_s, true}, {u"revoked"_s, true}});
    });

    service.route(u"POST"_s, u"api/push/register"_s, [owner](const RecordedRequest &request) {
        return registerDevice(owner->account(), request);
    });
}

} // namespace orvella::testsupport
