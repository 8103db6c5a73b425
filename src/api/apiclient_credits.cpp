// The account's AI credits: balance, grants and runs.

#include "api/apiclient.h"
#include "api/endpointrequest.h"

using namespace Qt::StringLiterals;

namespace orvella {

QCoro::Task<APIClient::CreditsSnapshot> APIClient::credits(std::optional<QString> lot)
{
    HttpRequest request = endpoint::request(m_baseURL, "GET", u"api/ai/credits"_s);
    // An empty id still asks for one grant, with an empty value.
    if (lot)
        request.url = endpoint::withQueryItem(request.url, u"lot"_s, *lot);
    co_return co_await exchangeFor<CreditsSnapshot>(std::move(request), bodyOfSuccess);
}

} // namespace orvella
