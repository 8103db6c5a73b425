// The account itself: its usage counters, whether the user has seen the
// welcome, and deleting it.

#include "api/apiclient.h"
#include "api/endpointrequest.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString onboardedPath = u"api/onboarded"_s;

struct OnboardedReply
{
    bool onboarded;

    static constexpr std::string_view wireName = "OnboardedReply";
    static constexpr auto fields = std::tuple {field("onboarded", &OnboardedReply::onboarded)};
};

struct DeleteReply
{
    bool deleted; // read, never consulted
    std::optional<bool> revoked {};

    static constexpr std::string_view wireName = "DeleteReply";
    static constexpr auto fields = std::tuple {
        field("deleted", &DeleteReply::deleted),
        field("revoked", &DeleteReply::revoked),
    };
};

} // namespace

QCoro::Task<APIClient::DeleteAccountOutcome> APIClient::deleteAccount(std::optional<QString> appleCode,
                                                                      bool force)
{
    // The body is always sent, also when it is the empty object.
    QJsonObject body;
    if (appleCode)
        body.insert(u"apple_code"_s, *appleCode);
    if (force)
        body.insert(u"force"_s, true);
    HttpRequest request = endpoint::jsonRequest(m_baseURL, "POST", u"api/account/delete"_s, body);
    const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
    if (response.status == 428)
        co_return AppleAuthRequired {};
    const DeleteReply reply = endpoint::read<DeleteReply>(bodyOfSuccess(response));
    co_return AccountDeleted {reply.revoked};
}

QCoro::Task<APIClient::Usage> APIClient::usage()
{
    const QByteArray body = co_await sendAuthorised("GET", u"api/usage"_s, std::nullopt);
    co_return endpoint::read<Usage>(body);
}

QCoro::Task<bool> APIClient::hasBeenWelcomed()
{
    const QByteArray body = co_await sendAuthorised("GET", onboardedPath, std::nullopt);
    co_return endpoint::read<OnboardedReply>(body).onboarded;
}

QCoro::Task<> APIClient::markWelcomed()
{
    // A POST without any body; the reply is not read.
    co_await sendAuthorised("POST", onboardedPath, std::nullopt);
}

} // namespace orvella
