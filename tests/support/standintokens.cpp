// Sign-in exchanges, the account's tokens and the sample prompts, as the
// stand-in service answers them.

#include "standintokens.h"

#include "standinservice.h"

#include <QCryptographicHash>
#include <QUrlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

QString newSecret()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QJsonArray defaultPrompts()
{
    return QJsonArray {
        QJsonObject {{u"id"_s, u"weekly"_s},
                     {u"title"_s, u"The weekly sweep"_s},
                     {u"subtitle"_s, u"Every Friday afternoon."_s},
                     {u"text"_s, u"Read my list and tell me what slipped this week."_s}},
        QJsonObject {{u"id"_s, u"inbox"_s},
                     {u"title"_s, u"Inbox to list"_s},
                     {u"subtitle"_s, u"Whenever your inbox piles up."_s},
                     {u"text"_s, u"Find what I owe people in my inbox and propose it."_s}},
    };
}

// The token's own text is left out, so a client can only refer to an entry by its hash.
QJsonObject listed(const StandInTokens::Entry &entry, bool current)
{
    QJsonObject object {{u"hash"_s, entry.hash},
                        {u"created_at"_s, entry.createdAt},
                        {u"current"_s, current},
                        {u"kind"_s, entry.kind}};
    if (entry.name)
        object.insert(u"name"_s, *entry.name);
    // An unused token still has this key, with null as its value, whereas a missing name drops the
    // "name" key altogether.
    object.insert(u"last_used_at"_s, entry.lastUsedAt ? QJsonValue(*entry.lastUsedAt) : QJsonValue());
    return object;
}

StandInReply tokenReply(StandInService &service, const QString &kind, std::optional<QString> name)
{
    return StandInReply::json(
        QJsonObject {{u"token"_s, service.tokens().issue(kind, std::move(name), service.list().now())}});
}

} // namespace

StandInTokens::StandInTokens(QString primaryToken)
    : prompts(defaultPrompts())
{
    setPrimary(primaryToken);
}

void StandInTokens::setPrimary(const QString &token)
{
    // This must run before m_primary changes, because it finds the old entry by the old text.
    // Tokens made by issue() stay. If the old primary was already revoked, nothing is removed here
    // and the new entry simply comes in.
    m_entries.removeIf([&](const Entry &entry) { return entry.token == m_primary; });
    m_primary = token;
    // Prepending keeps the primary first in the listing, ahead of issued tokens, which are
    // appended in order of issue. The new entry starts with no last use, even when the same token
    // is set again.
    m_entries.prepend(
        Entry {token, hashOf(token), u"This computer"_s, u"device"_s, u"2026-01-05T09:00:00.000Z"_s, {}});
}

QString StandInTokens::hashOf(const QString &token)
{
    // Gives 64 lowercase hex digits. The same token always yields the same hash, so callers can
    // recompute it instead of looking up the entry.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString StandInTokens::issue(const QString &kind, std::optional<QString> name, const QString &now)
{
    const QString token = newSecret();
    m_entries.append(Entry {token, hashOf(token), std::move(name), kind, now, {}});
    return token;
}

bool StandInTokens::accepts(const QString &token) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&](const Entry &entry) { return entry.token == token; });
}

void StandInTokens::markUsed(const QString &token, const QString &now)
{
    for (Entry &entry : m_entries) {
        if (entry.token == token)
            entry.lastUsedAt = now;
    }
}

bool StandInTokens::revoke(const QString &hash)
{
    // Revoking the same hash a second time finds nothing and returns false.
    return m_entries.removeIf([&](const Entry &entry) { return entry.hash == hash; }) > 0;
}

QString StandInTokens::newSignInCode()
{
    // Codes live apart from the entries, so accepts() does not take a code as a token.
    const QString code = newSecret();
    m_signInCodes.insert(code);
    return code;
}

bool StandInTokens::redeemSignInCode(const QString &code)
{
    // Removing is also the check: QSet::remove returns true only if the code was present, so a
    // repeated or unknown code gives false.
    return m_signInCodes.remove(code);
}

void installAuthEndpoints(StandInService &service)
{
    // The handlers outlive this call, so they copy this pointer, and the service must exist for as
    // long as they can run. They fetch tokens() on each request and therefore see whatever a test
    // has changed since.
    StandInService *const owner = &service;
    using Auth = StandInService::Auth;

    // The web sign-in's first page. The real one signs the user in with the
    // provider; this one goes straight to the end and sends the browser back
    // to the program with a one-time code.
    service.route(
        u"GET"_s, u"auth/app/start"_s,
        [owner](const RecordedRequest &request) {
            const QUrlQuery query(request.query);
            const QString provider = query.queryItemValue(u"provider"_s);
            // A missing provider reads as an empty string and fails here too. The name only has to
            // be present: "provider=apple&name=" passes.
            if ((provider != u"apple" && provider != u"google") || !query.hasQueryItem(u"name"_s))
                return StandInReply::error(400, u"provider and name are required"_s);
            StandInReply reply = StandInReply::text(302, {});
            // The code holds only hex digits and dashes, so it needs no escaping in the URL and
            // loses nothing in Latin-1.
            reply.headers.append({"Location", "orvella://auth?code=" + owner->tokens().newSignInCode().toLatin1()});
            return reply;
        },
        Auth::None);

    service.route(
        u"POST"_s, u"api/auth/pair"_s,
        [owner](const RecordedRequest &request) {
            const std::optional<QString> code = request.text(u"code"_s);
            // The code is spent by this test itself, so posting it again gets the 400.
            if (!code || !owner->tokens().redeemSignInCode(*code))
                return StandInReply::error(400, u"That sign-in code is not valid any more."_s);
            return tokenReply(*owner, u"device"_s, u"Desktop"_s);
        },
        Auth::None);
    service.route(
        u"POST"_s, u"api/auth/apple"_s,
        [owner](const RecordedRequest &request) {
            if (!request.text(u"identity_token"_s) || !request.text(u"nonce"_s) ||
                !request.text(u"device_name"_s))
                return StandInReply::error(400, u"identity_token, nonce and device_name are required"_s);
            return tokenReply(*owner, u"device"_s, request.text(u"device_name"_s));
        },
        Auth::None);
    service.route(
        u"POST"_s, u"api/auth/google"_s,
        [owner](const RecordedRequest &request) {
            // Fields are checked in this order and the first one missing is named: a request with
            // only "code" is told that code_verifier is required.
            for (const QString &key : {u"code"_s, u"code_verifier"_s, u"redirect_uri"_s, u"device_name"_s}) {
                if (!request.text(key))
                    return StandInReply::error(400, key + u" is required"_s);
            }
            return tokenReply(*owner, u"device"_s, request.text(u"device_name"_s));
        },
        Auth::None);

    service.route(u"GET"_s, u"api/tokens"_s, [owner](const RecordedRequest &request) {
        const StandInTokens &tokens = owner->tokens();
        const QString current = request.bearer();
        QJsonArray listing;
        // The entry whose token the request itself carries is the one marked current.
        for (const StandInTokens::Entry &entry : tokens.entries())
            listing.append(listed(entry, entry.token == current));
        QJsonObject reply {{u"tokens"_s, listing}, {u"max"_s, tokens.max}};
        if (tokens.caps)
            reply.insert(u"caps"_s,
                         QJsonObject {{u"device"_s, tokens.caps->first}, {u"mcp"_s, tokens.caps->second}});
        return StandInReply::json(reply);
    });
    service.route(u"POST"_s, u"api/tokens"_s, [owner](const RecordedRequest &request) {
        const std::optional<QString> name = request.text(u"name"_s);
        if (!name)
            return StandInReply::error(400, u"name is required"_s);
        StandInTokens &tokens = owner->tokens();
        // Only "mcp" entries count towards the limit, not signed-in devices or the primary. With
        // the default caps of 5 and 3, the fourth connection is refused; with caps unset, max
        // applies instead, so the eleventh is.
        const qint64 limit = tokens.caps ? tokens.caps->second : tokens.max;
        const auto connections =
            std::count_if(tokens.entries().cbegin(), tokens.entries().cend(),
                          [](const StandInTokens::Entry &entry) { return entry.kind == u"mcp"; });
        if (connections >= limit)
            return StandInReply::error(409, u"You have as many connections as your plan allows."_s);
        const QString token = tokens.issue(u"mcp"_s, *name, owner->list().now());
        // This reply is where the client learns the token's text, since later listings carry only
        // the hash.
        return StandInReply::json(
            QJsonObject {{u"token"_s, token}, {u"hash"_s, StandInTokens::hashOf(token)}, {u"name"_s, *name}});
    });
    service.route(u"DELETE"_s, u"api/tokens"_s, [owner](const RecordedRequest &request) {
        const std::optional<QString> hash = request.text(u"hash"_s);
        if (!hash)
            return StandInReply::error(400, u"hash is required"_s);
        // Any entry can be named, including the primary or the token making this request;
        // setPrimary() brings a primary back.
        if (!owner->tokens().revoke(*hash))
            return StandInReply::error(404, u"no such token"_s);
        return StandInReply::text(204, {});
    });

    service.route(
        u"GET"_s, u"api/prompts"_s,
        [owner](const RecordedRequest &) {
            return StandInReply::json(QJsonObject {{u"prompts"_s, owner->tokens().prompts}});
        },
        Auth::None);
}

} // namespace orvella::testsupport
