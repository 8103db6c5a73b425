#pragma once

// Small pieces every endpoint of the client builds its requests and reads its
// replies with, so that they all do it the one way.

#include "api/httptransport.h"
#include "model/wirejson.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvella::endpoint {

// The path joined to the base URL; with a JSON body, the header
// "Content-Type: application/json". The token is added when it is sent.
HttpRequest request(const QUrl &baseURL, QByteArray method, const QString &path,
                    std::optional<QByteArray> jsonBody = std::nullopt);

// The same, for a body that is one JSON object (written compactly by the JSON writer).
HttpRequest jsonRequest(const QUrl &baseURL, QByteArray method, const QString &path, const QJsonObject &body);

// The URL with exactly one query item. Name and value are percent-encoded in
// full, "+" and "&" included, so that the service reads back what was meant.
QUrl withQueryItem(QUrl url, const QString &name, const QString &value);

// Reads a reply body as record R; failures are the reader's own DecodingError,
// naming the record and the key that failed.
template<typename R>
R read(const QByteArray &body)
{
    return decodeRecordBytes<R>(body);
}

// The body as record R, or nothing when it does not read as one.
template<typename R>
std::optional<R> tryRead(const QByteArray &body)
{
    try {
        return decodeRecordBytes<R>(body);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// For the endpoints that refuse in words: a 400 or 429 whose body reads as
// RefusalBody is handed to `refuse`, which throws the endpoint's refusal.
// Any other reply passes, to be mapped as the frame maps it.
template<typename RefusalBody, typename Refuse>
void throwRefusal(const HttpResponse &response, Refuse refuse)
{
    if (response.status != 400 && response.status != 429)
        return;
    if (const std::optional<RefusalBody> body = tryRead<RefusalBody>(response.body))
        refuse(*body);
}

} // namespace orvella::endpoint
