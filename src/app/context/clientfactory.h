#pragma once

#include <QCoroTask>
#include <QUrl>

#include <memory>

namespace orvella {

class APIClient;
class Keychain;
class NetworkSession;

// Builds the short-lived service clients that screens use for calls outside
// the store. Each client carries the token the keyring holds at that moment;
// reading it may wait on the keyring (an unlock prompt), so a screen shows its
// busy state before it awaits make(). The factory outlives every window.
class ClientFactory
{
public:
    ClientFactory(const Keychain &keychain, NetworkSession &session, QUrl baseURL);

    const QUrl &baseURL() const { return m_baseURL; }

    // A client with the stored token, or with none when the keyring holds none.
    QCoro::Task<std::unique_ptr<APIClient>> make() const;

private:
    const Keychain *m_keychain;
    NetworkSession *m_session;
    QUrl m_baseURL;
};

} // namespace orvella
