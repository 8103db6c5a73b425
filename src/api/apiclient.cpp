/*
 * Builds a client around a base URL, a transport and a shared record holding the token and a count
 * of its changes. Endpoint calls come through sendAuthorised(), or through exchange() when they
 * read the status themselves. exchange() notes the count, hands the transport a callback that
 * supplies the bearer header, and compares counts again when that callback runs. Everything needed
 * after the wait is held in locals, because the client may be gone by then.
 */
#include "api/apiclient.h"

#include "api/appenvironment.h"
#include "api/endpointrequest.h"
#include "api/transporterror.h"

using namespace Qt::StringLiterals;

namespace orvella {

APIClient::APIClient(QUrl baseURL, std::optional<QString> token, QNetworkAccessManager *session,
                     std::chrono::milliseconds timeout, std::chrono::milliseconds deadline)
    : m_baseURL(std::move(baseURL))
    , m_credentials(std::make_shared<Credentials>(Credentials {std::move(token)}))
    , m_transport(session, timeout, deadline)
{
}

APIClient::APIClient(QUrl baseURL, std::optional<QString> token, NetworkSession &session,
                     std::chrono::milliseconds timeout, std::chrono::milliseconds deadline)
    : m_baseURL(std::move(baseURL))
    , m_credentials(std::make_shared<Credentials>(Credentials {std::move(token)}))
    , m_transport(session, timeout, deadline)
{
}

// The copy's change count starts at 0 and its borrowing flag stays false, so even a copy of a
// borrower is an ordinary client.
APIClient::APIClient(const APIClient &other)
    : m_baseURL(other.m_baseURL)
    , m_credentials(std::make_shared<Credentials>(Credentials {other.m_credentials->token}))
    , m_transport(other.m_transport)
{
}

APIClient &APIClient::operator=(const APIClient &other)
{
    // The assignment swaps in a new credentials record and leaves the old one's count alone, so
    // requests already waiting still go out under the old token.
    if (this != &other)
        *this = APIClient(other);
    return *this;
}

std::unique_ptr<APIClient> APIClient::sameAccount() const
{
    auto borrower = std::make_unique<APIClient>(*this);
    // The copy above made a record of its own; replacing it with this client's is what lets
    // setToken() here reach the borrower's requests.
    borrower->m_credentials = m_credentials;
    borrower->m_borrowsCredentials = true;
    return borrower;
}

QUrl APIClient::defaultBaseURL()
{
    const std::optional<AppEnvironment> environment = currentEnvironment();
    return environment ? orvella::baseURL(*environment) : unresolvedBaseURL();
}

QUrl APIClient::productionBaseURL()
{
    return orvella::baseURL(AppEnvironment::Production);
}

void APIClient::setToken(std::optional<QString> token)
{
    // Setting an equal token must not count as a change, or it would withdraw requests that are
    // still valid.
    if (m_credentials->token == token)
        return;
    m_credentials->token = std::move(token);
    // Counting catches what comparing tokens would miss: A, cleared, then A again moves the count
    // from 0 to 2, so a request made at 0 is withdrawn.
    ++m_credentials->changes;
}

bool APIClient::hasToken() const
{
    return m_credentials->token && !m_credentials->token->isEmpty();
}

QUrl APIClient::endpointURL(const QUrl &baseURL, const QString &path)
{
    // Base path "/v1/" with "//api/usage" gives "/v1/api/usage"; an empty base path gives
    // "/api/usage".
    QString basePath = baseURL.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    QStringView relative(path);
    while (relative.startsWith(u'/'))
        relative = relative.mid(1);
    QUrl url = baseURL;
    url.setPath(basePath + u'/' + relative.toString());
    return url;
}

QByteArray APIClient::bodyOfSuccess(const HttpResponse &response)
{
    return successBody(response.status, response.body);
}

QCoro::Task<HttpResponse> APIClient::exchange(HttpRequest request, Signing signing)
{
    // A borrower's answer is not handed back once the credentials it was
    // sent under have changed; the client may be gone by then.
    const std::shared_ptr<const Credentials> sentUnder =
        signing == Signing::BearerToken && m_borrowsCredentials ? m_credentials : nullptr;
    const quint64 changesWhenSent = m_credentials->changes;
    if (signing == Signing::BearerToken) {
        // Read once: a token set while this request runs belongs to the next
        // one, and a request made under a token cleared before it could go
        // out (a sign-out, even followed by a sign-in) is never sent.
        if (!hasToken())
            throw APIError::notConfigured();
        // The client may go away before then; its credentials stay with the request.
        request.authorization = [credentials = m_credentials, changes = m_credentials->changes,
                                 value = "Bearer " + m_credentials->token->toUtf8()]() -> std::optional<QByteArray> {
            // An empty answer withdraws the request, which reaches the catch below as a
            // TransportError.
            if (credentials->changes != changes)
                return std::nullopt;
            return value;
        };
    }
    std::optional<HttpResponse> response;
    try {
        response = co_await m_transport.send(std::move(request));
    } catch (const TransportError &error) {
        if (error.isWithdrawn())
            throw APIError::notConfigured();
        throw;
    }
    // For a client that owns its credentials sentUnder is null, so its answer is returned even
    // after a token change.
    if (sentUnder && sentUnder->changes != changesWhenSent)
        throw APIError::notConfigured();
    co_return std::move(*response);
}

QCoro::Task<QByteArray> APIClient::sendAuthorised(QByteArray method, QString path,
                                                  std::optional<QByteArray> jsonBody, qint64 replyLimit)
{
    HttpRequest request = endpoint::request(m_baseURL, std::move(method), path, std::move(jsonBody));
    request.replyLimit = replyLimit;
    const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
    co_return bodyOfSuccess(response);
}

} // namespace orvella
