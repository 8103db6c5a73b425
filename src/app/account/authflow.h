#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace orvella {

class CallbackRouter;
class ClientFactory;
class LinkOpener;
class Store;

// How a web sign-in ended, as far as the browser could tell us.
struct SignInCallback
{
    enum class Kind {
        // Cancelled, timed out, or the callback carried no code: nothing to
        // tell the user.
        Ended,
        // No browser could be opened for the sign-in page.
        NoBrowser,
        // A one-time code to exchange for the token.
        Code,
        // A callback whose code cannot be one of the service's.
        Malformed,
        // The service's address may not carry a token (neither https nor
        // this machine): the sign-in page was never opened.
        Insecure,
    };

    Kind kind = Kind::Ended;
    QString code;
};

// The texts of a sign-in that did not work out.
namespace SignInTexts {
inline const QString signingIn = QStringLiteral("Signing in\u2026");
inline const QString failed = QStringLiteral("Sign-in didn't complete. Try again.");
inline const QString rejected = QStringLiteral("The server rejected the sign-in.");
inline const QString insecure =
    QStringLiteral("The connection to the service is not secure, so sign-in was not started.");
inline const QString noBrowser =
    QStringLiteral("No web browser could be opened to sign in. Set a default browser and try again.");
} // namespace SignInTexts

// The service's sign-in page: the base URL, "auth/app/start", then
// "provider" and "name" in that order, every character of the values that
// could change the query's meaning (a "+" included) percent-encoded.
QUrl signInStartURL(const QUrl &baseURL, const QString &provider, const QString &deviceName);

// What a callback on our scheme says: the first "code" item's value. A
// missing or empty code ends the sign-in quietly; a code of anything but
// letters, digits, "-" and "_" (or an absurdly long one) is refused.
SignInCallback readSignInCallback(const QUrl &url);

// The name this computer is listed under among the account's devices: the
// pretty host name, else the host name, else "Linux".
QString deviceNameFrom(const QString &prettyHostName, const QString &hostName);
// Asks hostnamed on the system bus; a missing bus or service is no error.
QCoro::Task<QString> localDeviceName();

// Exchanges a one-time code for the bearer token and signs the store in with
// it (the store keeps it in the keyring once the list has loaded). Runs to
// its end whoever started it. None on success, else the text to show.
QCoro::Task<std::optional<QString>> completeSignIn(ClientFactory &clients, Store &store, QString code);

// One web sign-in at a time in the user's own browser. The browser ends it
// by opening an "orvella:" link, which reaches us through the callback
// router; such a link counts only while a sign-in begun here is pending, and
// only once, so that a link from a web page or another program can never
// sign the user into somebody else's account. Closing a browser tab tells
// us nothing: a pending sign-in ends by Cancel or by its time-out.
//
// Each begin() has its completion called exactly once, on this thread,
// unless the flow is destroyed first.
class AuthFlow : public QObject
{
    Q_OBJECT

public:
    // Hands the sign-in page to a browser; false when none could take it.
    // A browser that turns out not to open calls `failed`, perhaps later.
    using Opener = std::function<bool(const QUrl &, std::function<void()> failed)>;
    using DeviceNameSource = std::function<QCoro::Task<QString>()>;
    using Completion = std::function<void(const SignInCallback &)>;

    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::minutes(10);

    AuthFlow(CallbackRouter &callbacks, QUrl baseURL, Opener opener, QObject *parent = nullptr);
    ~AuthFlow() override;

    // The system browser, through the program's one link opener.
    static Opener through(LinkOpener &links);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setDeviceNameSource(DeviceNameSource source) { m_deviceName = std::move(source); }

    // `provider` is "apple" or "google". A sign-in still pending gives way
    // to the new one and ends quietly.
    void begin(const QString &provider, Completion completion);
    // Ends a pending sign-in quietly; nothing when none is pending.
    void cancel();

    bool isPending() const { return bool(m_completion); }
    // Counts the sign-ins begun; a late answer for an older one is dropped.
    quint64 generation() const { return m_generation; }

private:
    QCoro::Task<> openStartPage(quint64 generation, QString provider);
    void receive(const QUrl &url);
    void finish(const SignInCallback &result);

    QUrl m_baseURL;
    Opener m_opener;
    DeviceNameSource m_deviceName;
    std::chrono::milliseconds m_timeout = defaultTimeout;
    QTimer m_timer;
    Completion m_completion;
    quint64 m_generation = 0;
};

} // namespace orvella
