// Registering a device for remote notifications, and taking it off again.

#include "api/apiclient.h"
#include "api/endpointrequest.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Both calls POST to this one path and tell their purpose by the body alone: registering sends the
// device's settings, and taking it off sends the token with "remove" set to true.
const QString pushPath = u"api/push/register"_s;

} // namespace

QCoro::Task<> APIClient::registerPush(QString deviceToken, QString environment, QMap<QString, bool> kinds,
                                      qint64 dailyHour, QString timezone)
{
    // An empty map still sends "kinds", as an empty object, so the key is present in every
    // registration.
    QJsonObject kindFlags;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        kindFlags.insert(it.key(), it.value());
    const QJsonObject body {{u"device_token"_s, deviceToken},
                            {u"environment"_s, environment},
                            {u"kinds"_s, kindFlags},
                            {u"daily_hour"_s, dailyHour},
                            {u"tz"_s, timezone}};
    // Any 2xx is success, whatever its body.
    co_await sendAuthorised("POST", pushPath, wirejson::write(body));
}

QCoro::Task<> APIClient::unregisterPush(QString deviceToken)
{
    const QJsonObject body {{u"device_token"_s, deviceToken}, {u"remove"_s, true}};
    // The reply body is dropped; only an exception tells the caller of a failure.
    co_await sendAuthorised("POST", pushPath, wirejson::write(body));
}

} // namespace orvella
