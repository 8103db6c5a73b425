#pragma once

#include "api/apierror.h"
#include "api/httptransport.h"
#include "model/decodingerror.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace orvella {

// The one road to the service: a base URL, the program's network session and
// the bearer token. Every endpoint is a coroutine of this class; calls of one
// client may run at the same time and finish in any order. A call fails by
// throwing APIError, or TransportError when no HTTP answer came back.
//
// A call never touches the client after its request has gone out, so a
// short-lived client may be dropped while its calls run.
class APIClient
{
public:
    APIClient(QUrl baseURL, std::optional<QString> token, QNetworkAccessManager *session,
              std::chrono::milliseconds timeout = HttpTransport::defaultTimeout);

    // The origin of this build's environment, or the placeholder that never resolves.
    static QUrl defaultBaseURL();
    static QUrl productionBaseURL();

    const QUrl &baseURL() const { return m_baseURL; }

    // None clears the token. A request already under way keeps the token it read.
    void setToken(std::optional<QString> token);
    bool hasToken() const;

    // The base URL and the path joined by exactly one "/".
    static QUrl endpointURL(const QUrl &baseURL, const QString &path);

    // Store endpoint calls that need no record of the list.
    QCoro::Task<qint64> version();
    QCoro::Task<> setRulePaused(QString id, bool paused);
    QCoro::Task<> deleteRule(QString id);
    QCoro::Task<> deleteItem(QString id);
    QCoro::Task<> restore(QString id);
    QCoro::Task<QStringList> setFocus(QStringList terms);
    QCoro::Task<> resolveProposal(QString createdAt, QList<int> accepted, QList<int> rejected,
                                  QMap<QString, QString> titleEdits);

    // The store endpoint's reply: {"result": ..., "version": ...}.
    struct Envelope
    {
        QJsonValue result;
        std::optional<qint64> version;
    };

    // Reads an envelope whose "result" must be present and not null, and
    // whose "version", when present and not null, must be a whole number.
    static Envelope readEnvelope(const QByteArray &body);

    // Maps an HTTP answer: the body of a 2xx reply, otherwise the error.
    static QByteArray bodyOfSuccess(const HttpResponse &response);

private:
    // The request frame: token check before anything else, URL, headers,
    // JSON body, and the status mapping. Returns the body of a 2xx reply.
    QCoro::Task<QByteArray> sendAuthorised(QByteArray method, QString path,
                                           std::optional<QByteArray> jsonBody);

    // Store-endpoint senders.
    QCoro::Task<QByteArray> post(QString method, QJsonArray args);
    QCoro::Task<QByteArray> sendIgnoringResult(QString method, QJsonArray args);
    QCoro::Task<Envelope> sendForEnvelope(QString method, QJsonArray args);

    // Sends a call and reads its "result" with `decode`, which throws
    // DecodingError when the value is not the expected record.
    template<typename T, typename Decode>
    QCoro::Task<T> send(QString method, QJsonArray args, Decode decode)
    {
        const Envelope envelope = co_await sendForEnvelope(std::move(method), std::move(args));
        try {
            co_return decode(envelope.result);
        } catch (const DecodingError &error) {
            throw APIError::decoding(error.within(QStringLiteral("result")).description());
        }
    }

    QUrl m_baseURL;
    std::optional<QString> m_token;
    HttpTransport m_transport;
};

} // namespace orvella
