#pragma once

#include <QCoroTask>
#include <QUrl>

#include <memory>

namespace orvella {

class APIClient;
class Store;

// Builds the short-lived service clients that screens use for calls outside
// the store. Each signs with the store's own credentials, so that a sign-out
// or a sign-in withdraws whatever a screen has not yet sent, as it does the
// store's requests. At start the store may still wait on the keyring (an
// unlock prompt), so a screen shows its busy state before it awaits make().
// The factory outlives every window; the store outlives the factory.
class ClientFactory
{
public:
    explicit ClientFactory(Store &store);

    QUrl baseURL() const;

    // A client of the account signed in, or of none when no token is held.
    QCoro::Task<std::unique_ptr<APIClient>> make() const;
    // A client that carries no token, for the sign-in exchanges.
    std::unique_ptr<APIClient> makeUnsigned() const;

private:
    Store *m_store;
};

} // namespace orvella
