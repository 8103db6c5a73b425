// Sharing: tasks sent between connected people. One read of the inbox and
// five actions, each a POST to the one resource named by its "action".

#include "api/apiclient.h"
#include "api/endpointrequest.h"
#include "model/cappedtext.h"
#include "model/wireitem.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString sharePath = u"api/share"_s;

struct ShareRefusalBody
{
    QString message;

    static constexpr std::string_view wireName = "ShareRefusalBody";
    static constexpr auto fields = std::tuple {field<SentenceText>("message", &ShareRefusalBody::message)};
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

HttpRequest shareRequest(const QUrl &baseURL, const QJsonObject &body)
{
    return endpoint::jsonRequest(baseURL, "POST", sharePath, body);
}

QJsonObject shareAction(const QString &name, const QString &id)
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
    co_return co_await exchangeFor<ShareInbox>(endpoint::request(m_baseURL, "GET", sharePath), shareReply);
}

QCoro::Task<> APIClient::sendTask(QString to, QString itemID, QString message)
{
    // "message" goes out also when it is empty.
    const QJsonObject body {
        {u"action"_s, u"send"_s}, {u"to"_s, to}, {u"item_id"_s, itemID}, {u"message"_s, message}};
    co_await exchangeFor<SendReply>(shareRequest(m_baseURL, body), shareReply);
}

QCoro::Task<> APIClient::acceptShared(QString id)
{
    co_await exchangeFor<AcceptReply>(shareRequest(m_baseURL, shareAction(u"accept"_s, id)), shareReply);
}

QCoro::Task<> APIClient::declineShared(QString id)
{
    co_await exchangeFor<DeclineReply>(shareRequest(m_baseURL, shareAction(u"decline"_s, id)), shareReply);
}

QCoro::Task<> APIClient::withdrawShared(QString id)
{
    co_await exchangeFor<WithdrawReply>(shareRequest(m_baseURL, shareAction(u"withdraw"_s, id)), shareReply);
}

QCoro::Task<> APIClient::answerCompletion(QString id, bool agree)
{
    QJsonObject body = shareAction(u"completion"_s, id);
    body.insert(u"agree"_s, agree);
    co_await exchangeFor<CompletionReply>(shareRequest(m_baseURL, body), shareReply);
}

} // namespace orvella
