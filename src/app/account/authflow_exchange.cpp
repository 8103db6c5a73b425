// Turning the browser's one-time code into a signed-in store.

#include "api/apiclient.h"
#include "app/account/authflow.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "store/store.h"

using namespace Qt::StringLiterals;

namespace orvella {

QCoro::Task<std::optional<QString>> completeSignIn(ClientFactory &clients, Store &store, QString code)
{
    QString token;
    try {
        // The exchange needs no token and must not carry one.
        const std::unique_ptr<APIClient> client = clients.makeUnsigned();
        token = co_await client->pair(code);
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "exchanging the sign-in code failed:" << loggedReason(error);
        co_return SignInTexts::failed;
    }
    if (co_await store.connectWithToken(token))
        co_return std::nullopt;
    co_return store.lastError().value_or(SignInTexts::rejected);
}

} // namespace orvella
