// The account's access tokens (AI connections and signed-in devices) and the
// sample prompts shown beside them.

#include "api/apiclient.h"
#include "api/endpointrequest.h"
#include "model/cappedtext.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// One path serves listing, creating and revoking; only the HTTP method and the body tell them
// apart.
const QString tokensPath = u"api/tokens"_s;

// One listed token as it travels: "current" and "kind" may be left out.
struct TokenEntry
{
    QString hash;
    std::optional<QString> name {};
    // Both times stay the service's own text; nothing here parses them.
    QString created_at;
    std::optional<QString> last_used_at {};
    std::optional<bool> current {};
    std::optional<QString> kind {};

    static constexpr std::string_view wireName = "TokenInfo";
    static constexpr auto fields = std::tuple {
        field("hash", &TokenEntry::hash),
        field<NameText>("name", &TokenEntry::name),
        field("created_at", &TokenEntry::created_at),
        field("last_used_at", &TokenEntry::last_used_at),
        field("current", &TokenEntry::current),
        field("kind", &TokenEntry::kind),
    };

    // Fills in what the reply left out: a missing "current" becomes false and a missing "kind"
    // becomes "device", so listConnections() sorts such an entry by that word.
    TokenInfo info() const
    {
        return TokenInfo {
            hash, name, created_at, last_used_at, current.value_or(false), kind.value_or(u"device"_s)};
    }
};

struct TokenCaps
{
    qint64 device;
    qint64 mcp;

    static constexpr std::string_view wireName = "TokenCaps";
    static constexpr auto fields = std::tuple {
        field<CountNumber>("device", &TokenCaps::device),
        field<CountNumber>("mcp", &TokenCaps::mcp),
    };
};

struct TokenList
{
    QList<TokenEntry> tokens;
    qint64 max; // both limits, unless caps gives them apart
    std::optional<TokenCaps> caps {};

    static constexpr std::string_view wireName = "TokenList";
    static constexpr auto fields = std::tuple {
        field("tokens", &TokenList::tokens),
        field<CountNumber>("max", &TokenList::max),
        field("caps", &TokenList::caps),
    };
};

// Unlike a listed entry, this reply holds the token itself beside its hash.
struct CreatedTokenReply
{
    QString token;
    QString hash;
    QString name;

    static constexpr std::string_view wireName = "CreatedToken";
    static constexpr auto fields = std::tuple {
        field("token", &CreatedTokenReply::token),
        field("hash", &CreatedTokenReply::hash),
        field<NameText>("name", &CreatedTokenReply::name),
    };
};

struct PromptEntry
{
    QString id;
    QString title;
    QString subtitle;
    QString text;

    static constexpr std::string_view wireName = "RemotePrompt";
    static constexpr auto fields = std::tuple {
        field("id", &PromptEntry::id),
        field("title", &PromptEntry::title),
        field("subtitle", &PromptEntry::subtitle),
        field("text", &PromptEntry::text),
    };
};

struct PromptsReply
{
    QList<PromptEntry> prompts;

    static constexpr std::string_view wireName = "PromptsReply";
    static constexpr auto fields = std::tuple {field("prompts", &PromptsReply::prompts)};
};

} // namespace

// Splits the one list the service sends into two, keeping the service's order within each. A body
// that does not read as TokenList ends the call with the reader's DecodingError.
QCoro::Task<APIClient::Connections> APIClient::listConnections()
{
    const QByteArray body = co_await sendAuthorised("GET", tokensPath, std::nullopt);
    const TokenList list = endpoint::read<TokenList>(body);
    Connections connections;
    for (const TokenEntry &entry : list.tokens) {
        TokenInfo info = entry.info();
        (info.isDevice() ? connections.devices : connections.tokens).append(std::move(info));
    }
    // When caps is present it decides both limits and max is ignored. With max 10 and no caps both
    // limits are 10; with caps of device 5 and mcp 3 they are 5 and 3.
    connections.deviceMax = list.caps ? list.caps->device : list.max;
    connections.mcpMax = list.caps ? list.caps->mcp : list.max;
    co_return connections;
}

QCoro::Task<APIClient::CreatedToken> APIClient::createConnection(QString name)
{
    const QJsonObject request {{u"name"_s, name}};
    const QByteArray body = co_await sendAuthorised("POST", tokensPath, wirejson::write(request));
    const CreatedTokenReply reply = endpoint::read<CreatedTokenReply>(body);
    // The name comes from the reply, not from the argument, so the caller sees what the service
    // answered.
    co_return CreatedToken {reply.token, reply.hash, reply.name};
}

// Takes the hash that listConnections() and createConnection() hand out, so the token itself is
// not needed. The reply's body is not read.
QCoro::Task<> APIClient::revokeConnection(QString hash)
{
    const QJsonObject request {{u"hash"_s, hash}};
    co_await sendAuthorised("DELETE", tokensPath, wirejson::write(request));
}

QCoro::Task<QList<APIClient::RemotePrompt>> APIClient::samplePrompts()
{
    // A plain fetch: no token, no header of our own.
    HttpRequest request = endpoint::request(m_baseURL, "GET", u"api/prompts"_s);
    const HttpResponse response = co_await exchange(std::move(request), Signing::None);
    // This call does not go through sendAuthorised(), so it checks the status itself, and even
    // another 2xx is refused. The error carries 0 in place of the real status: a 404 reads "Server
    // error 0: prompts unavailable".
    if (response.status != 200)
        throw APIError::server(0, u"prompts unavailable"_s);
    QList<RemotePrompt> prompts;
    // The loop's range is a member of the temporary reply, which keeps the whole reply alive until
    // the loop ends.
    for (const PromptEntry &entry : endpoint::read<PromptsReply>(response.body).prompts)
        prompts.append(RemotePrompt {entry.id, entry.title, entry.subtitle, entry.text});
    co_return prompts;
}

// Sends no request. samplePrompts() does not fall back to this list, so a caller that wants it
// after a failure must ask for it.
const QList<APIClient::RemotePrompt> &APIClient::bundledSamplePrompts()
{
    return SamplePrompts::bundled();
}

} // namespace orvella
