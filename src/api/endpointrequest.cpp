/*
 * Assembles requests from a base URL, a path and an optional JSON body, and encodes a single query
 * item.
 */
#include "api/endpointrequest.h"

#include "api/apiclient.h"

namespace orvella::endpoint {

HttpRequest request(const QUrl &baseURL, QByteArray method, const QString &path,
                    std::optional<QByteArray> jsonBody)
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = APIClient::endpointURL(baseURL, path);
    // Tested before the body is moved away below. A present but empty body still gets the header.
    if (jsonBody)
        request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    request.body = std::move(jsonBody);
    return request;
}

HttpRequest jsonRequest(const QUrl &baseURL, QByteArray method, const QString &path, const QJsonObject &body)
{
    return request(baseURL, std::move(method), path, wirejson::write(body));
}

QUrl withQueryItem(QUrl url, const QString &name, const QString &value)
{
    const QByteArray query = QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    // Replaces any query the URL already had. A value "a&b" arrives here as "a%26b".
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

} // namespace orvella::endpoint
