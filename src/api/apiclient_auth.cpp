// The sign-in exchanges: the result of a sign-in becomes the bearer token.
// They run on a client that has no token yet, and send none.

#include "api/apiclient.h"
#include "api/endpointrequest.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The reply of all three exchanges.
struct AppleSignInReply
{
    QString token;

    static constexpr std::string_view wireName = "AppleSignInReply";
    static constexpr auto fields = std::tuple {field("token", &AppleSignInReply::token)};
};

// The reply is the bearer token: it must not come back over a connection
// the token itself could not go out on.
HttpRequest signInRequest(const QUrl &baseURL, const QString &path, const QJsonObject &body)
{
    HttpRequest request = endpoint::jsonRequest(baseURL, "POST", path, body);
    request.exchangesCredentials = true;
    return request;
}

QString tokenOf(const HttpResponse &response)
{
    return endpoint::read<AppleSignInReply>(APIClient::bodyOfSuccess(response)).token;
}

} // namespace

QCoro::Task<QString> APIClient::pair(QString code)
{
    const QJsonObject body {{u"code"_s, code}};
    HttpRequest request = signInRequest(m_baseURL, u"api/auth/pair"_s, body);
    co_return tokenOf(co_await exchange(std::move(request), Signing::None));
}

QCoro::Task<QString> APIClient::appleSignIn(QString identityToken, QString rawNonce,
                                            std::optional<QString> name, QString deviceName)
{
    QJsonObject body {
        {u"identity_token"_s, identityToken}, {u"nonce"_s, rawNonce}, {u"device_name"_s, deviceName}};
    if (name && !name->isEmpty())
        body.insert(u"name"_s, *name);
    HttpRequest request = signInRequest(m_baseURL, u"api/auth/apple"_s, body);
    co_return tokenOf(co_await exchange(std::move(request), Signing::None));
}

QCoro::Task<QString> APIClient::googleSignIn(QString code, QString codeVerifier, QString redirectURI,
                                             QString deviceName)
{
    const QJsonObject body {{u"code"_s, code},
                            {u"code_verifier"_s, codeVerifier},
                            {u"redirect_uri"_s, redirectURI},
                            {u"device_name"_s, deviceName}};
    HttpRequest request = signInRequest(m_baseURL, u"api/auth/google"_s, body);
    co_return tokenOf(co_await exchange(std::move(request), Signing::None));
}

} // namespace orvella
