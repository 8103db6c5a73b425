// What the user answered to a briefing's findings, the schedule of the daily
// briefing, and the device's time zone.

#include "api/apiclient.h"
#include "api/endpointrequest.h"
#include "api/failurelog.h"
#include "api/transporterror.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString dismissPath = u"api/ai/dismiss"_s;
const QString settingsPath = u"api/ai/settings"_s;

struct DismissalsReply
{
    QList<HandledFinding> dismissals;

    static constexpr std::string_view wireName = "DismissalsReply";
    static constexpr auto fields = std::tuple {field("dismissals", &DismissalsReply::dismissals)};
};

QJsonObject findingBody(const QString &target, const QString &finding,
                        const std::optional<QString> &briefingId)
{
    QJsonObject body {{u"target"_s, target}, {u"finding"_s, finding}};
    if (briefingId)
        body.insert(u"briefing_id"_s, *briefingId);
    return body;
}

} // namespace

QCoro::Task<> APIClient::dismissFinding(QString target, FindingKind finding,
                                        std::optional<QString> disposition, std::optional<QString> briefingId)
{
    QJsonObject body = findingBody(target, rawValue(finding), briefingId);
    if (disposition)
        body.insert(u"disposition"_s, *disposition);
    co_await sendAuthorised("POST", dismissPath, wirejson::write(body));
}

QCoro::Task<> APIClient::undismissFinding(QString target, QString finding, std::optional<QString> briefingId)
{
    // A DELETE with a JSON body, never with a disposition.
    const QJsonObject body = findingBody(target, finding, briefingId);
    co_await sendAuthorised("DELETE", dismissPath, wirejson::write(body));
}

QCoro::Task<QList<APIClient::HandledFinding>> APIClient::handledFindings()
{
    const QByteArray body = co_await sendAuthorised("GET", dismissPath, std::nullopt);
    co_return endpoint::read<DismissalsReply>(body).dismissals;
}

QCoro::Task<APIClient::AISettings> APIClient::aiSettings()
{
    const QByteArray body = co_await sendAuthorised("GET", settingsPath, std::nullopt);
    co_return endpoint::read<AISettings>(body);
}

QCoro::Task<APIClient::AISettings> APIClient::setAISettings(HourChange scheduleHour,
                                                            std::optional<bool> briefingEnabled,
                                                            std::optional<QString> timezone)
{
    // Written by the JSON writer: a time-zone name is outside text (TZ may
    // hold quotes or a POSIX rule) and must not be able to break the body.
    QJsonObject body;
    if (scheduleHour.isGiven()) {
        body.insert(u"schedule_hour"_s,
                    scheduleHour.hour() ? QJsonValue(*scheduleHour.hour()) : QJsonValue(QJsonValue::Null));
    }
    if (briefingEnabled)
        body.insert(u"briefing_enabled"_s, *briefingEnabled);
    if (timezone)
        body.insert(u"timezone"_s, *timezone);
    const QByteArray reply = co_await sendAuthorised("POST", settingsPath, wirejson::write(body));
    co_return endpoint::read<AISettings>(reply);
}

QCoro::Task<> APIClient::seedTimeZone(QString identifier)
{
    if (!hasToken())
        co_return;
    const QJsonObject body {{u"tz"_s, identifier}};
    HttpRequest request = endpoint::jsonRequest(m_baseURL, "POST", u"api/timezone"_s, body);
    try {
        // Whatever the service answers, there is nothing to do about it.
        co_await exchange(std::move(request), Signing::BearerToken);
    } catch (const TransportError &error) {
        qCWarning(lcApi).noquote() << "seeding the time zone failed:" << loggedReason(error);
    } catch (const APIError &error) {
        qCWarning(lcApi).noquote() << "seeding the time zone failed:" << loggedReason(error);
    }
}

} // namespace orvella
