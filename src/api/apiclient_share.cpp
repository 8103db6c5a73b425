// Sharing: tasks sent between connected people. One read of the inbox and
// five actions, each a POST to the one resource named by its "action".

#include "api/apiclient.h"
#include "api/endpointrequest.h"
#include "model/wireitem.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString sharePath = u"api/share"_s;

struct ShareRefusalBody
{
    QString message;

    static constexpr std::string_view wireName = "ShareRefusalBody";
    static constexpr auto fields = std::tuple {field("message", &ShareRefusalBody::message)};
};

// One reply record per action, each with one required key. The value is
// read and dropped: a reply of false is a success as well.
struct SendReply
{
    QString id;
    static constexpr std::string_view wireName = "Reply";
    static constexpr auto fields = std::tuple {field("id", &SendReply::id)};
};

struct AcceptReply
{
    WireItem item;
    static constexpr std::string_view wireName = "Reply";
    static constexpr auto fields = std::tuple {field("item", &AcceptReply::item)};
};

struct DeclineReply
{
    bool declined;
    static constexpr std::string_view wireName = "Reply";
    static constexpr auto fields = std::tuple {field("declined", &DeclineReply::declined)};
};

struct WithdrawReply
{
    bool withdrawn;
    static constexpr std::string_view wireName = "Reply";
    static constexpr auto fields = std::tuple {field("withdrawn", &WithdrawReply::withdrawn)};
};

struct CompletionReply
{
    bool resolved;
    static constexpr std::string_view wireName = "Reply";
    static constexpr auto fields = std::tuple {field("resolved", &CompletionReply::resolved)};
};

// The body of a 2xx reply. A 400 or 429 whose body gives a message is the
// service's refusal; any other answer maps as the frame maps it.
QByteArray shareReply(const HttpResponse &response)
{
    endpoint::throwRefusal<ShareRefusalBody>(
        response, [](const ShareRefusalBody &body) { throw ShareRefusal(body.message); });
    return APIClient::bodyOfSuccess(response);
}

QJsonObject action(const QString &name, const QString &id)
{
    return QJsonObject {{u"action"_s, name}, {u"id"_s, id}};
}

} // namespace

ShareRefusal::ShareRefusal(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

QCoro::Task<APIClient::ShareInbox> APIClient::shareInbox()
{
    HttpRequest request = endpoint::request(m_baseURL, "GET", sharePath);
    const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
    co_return endpoint::read<ShareInbox>(shareReply(response));
}

QCoro::Task<> APIClient::sendTask(QString to, QString itemID, QString message)
{
    // "message" goes out also when it is empty.
    const QJsonObject body {
        {u"action"_s, u"send"_s}, {u"to"_s, to}, {u"item_id"_s, itemID}, {u"message"_s, message}};
    HttpRequest request = endpoint::jsonRequest(m_baseURL, "POST", sharePath, body);
    const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
    endpoint::read<SendReply>(shareReply(response));
}

QCoro::Task<> APIClient::acceptShared(QString id)
{
    HttpRequest request = endpoint::jsonRequest(m_baseURL, "POST", sharePath, action(u"accept"_s, id));
    const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
    endpoint::read<AcceptReply>(shareReply(response));
}

QCoro::Task<> APIClient::declineShared(QString id)
{
    HttpRequest request = endpoint::jsonRequest(m_baseURL, "POST", sharePath, action(u"decline"_s, id));
    const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
    endpoint::read<DeclineReply>(shareReply(response));
}

QCoro::Task<> APIClient::withdrawShared(QString id)
{
    HttpRequest request = endpoint::jsonRequest(m_baseURL, "POST", sharePath, action(u"withdraw"_s, id));
    const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
    endpoint::read<WithdrawReply>(shareReply(response));
}

QCoro::Task<> APIClient::answerCompletion(QString id, bool agree)
{
    QJsonObject body = action(u"completion"_s, id);
    body.insert(u"agree"_s, agree);
    HttpRequest request = endpoint::jsonRequest(m_baseURL, "POST", sharePath, body);
    const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
    endpoint::read<CompletionReply>(shareReply(response));
}

} // namespace orvella
