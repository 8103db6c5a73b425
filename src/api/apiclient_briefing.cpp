// Briefings: the latest one, asking for a new one, the past ones, and the
// mark that the user has seen them.

#include "api/apiclient.h"
#include "api/endpointrequest.h"
#include "model/cappedtext.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString briefingPath = u"api/ai/briefing"_s;

// The reply of both reading and asking for a briefing. Every key may be
// missing; the ones a call does not use must still be of the right type.
struct BriefingReply
{
    std::optional<Briefing> briefing {};
    std::optional<bool> ok {};
    std::optional<bool> queued {};
    std::optional<QString> reason {};
    std::optional<QString> message {};
    std::optional<bool> unread {};
    std::optional<bool> help_hint {};

    static constexpr std::string_view wireName = "BriefingReply";
    static constexpr auto fields = std::tuple {
        field("briefing", &BriefingReply::briefing),   field("ok", &BriefingReply::ok),
        field("queued", &BriefingReply::queued),       field<SentenceText>("reason", &BriefingReply::reason),
        field<SentenceText>("message", &BriefingReply::message),     field("unread", &BriefingReply::unread),
        field("help_hint", &BriefingReply::help_hint),
    };
};

struct HistoryReply
{
    QList<Briefing> briefings;

    static constexpr std::string_view wireName = "HistoryReply";
    static constexpr auto fields = std::tuple {field("briefings", &HistoryReply::briefings)};
};

} // namespace

BriefingRefused::BriefingRefused(QString reason, QString message)
    : m_reason(std::move(reason))
    , m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

QCoro::Task<APIClient::BriefingRead> APIClient::briefingRead()
{
    const QByteArray body = co_await sendAuthorised("GET", briefingPath, std::nullopt);
    const BriefingReply reply = endpoint::read<BriefingReply>(body);
    co_return BriefingRead {reply.briefing, reply.help_hint.value_or(false), reply.unread.value_or(false)};
}

QCoro::Task<std::optional<APIClient::Briefing>> APIClient::briefing()
{
    const BriefingRead read = co_await briefingRead();
    co_return read.briefing;
}

QCoro::Task<> APIClient::runBriefing()
{
    // A POST that announces JSON but carries no body.
    HttpRequest request = endpoint::request(m_baseURL, "POST", briefingPath);
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
    if (response.status == 401)
        throw APIError::unauthorised();
    // Whatever the status, a reply that says no with a reason is a refusal;
    // a body that does not read is just no reply.
    if (const std::optional<BriefingReply> reply = endpoint::tryRead<BriefingReply>(response.body)) {
        if (reply->ok != true && reply->reason)
            throw BriefingRefused(*reply->reason, reply->message.value_or(u"That didn't work."_s));
    }
    bodyOfSuccess(response);
}

QCoro::Task<QList<APIClient::Briefing>> APIClient::briefingHistory()
{
    HttpRequest request = endpoint::request(m_baseURL, "GET", briefingPath);
    request.url = endpoint::withQueryItem(request.url, u"history"_s, u"1"_s);
    const HistoryReply reply = co_await exchangeFor<HistoryReply>(std::move(request), bodyOfSuccess);
    co_return reply.briefings;
}

QCoro::Task<> APIClient::markBriefingSeen()
{
    co_await sendAuthorised("POST", u"api/ai/briefing/seen"_s, std::nullopt);
}

} // namespace orvella
