/*
 * Opens one link outside the program, through the desktop portal or, where none is there to ask,
 * by running a launcher program. `start` obtains the window's identity first, since both routes
 * pass its activation token on. The portal's reply to the call only names a request; the outcome
 * comes later, as that request's Response signal. Either route reports to `end`, which calls the
 * failure callback at most once and schedules the object's deletion, so an instance must live on
 * the heap and serves a single link.
 */
#include "platform/linklaunch.h"

#include "platform/desktopportal.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString openUriInterface = u"org.freedesktop.portal.OpenURI"_s;
const QString openUriRequest = u"org.freedesktop.portal.Request"_s;

// Errors that mean no portal with OpenURI is there to ask, as against a
// portal that answered and could not open the link.
bool meansNoPortal(const QString &error)
{
    // An error outside this list, such as a call that timed out, counts as a failure and doesn't
    // start the launcher: the portal may still act on the call, and the link could then open
    // twice.
    static const QStringList absent {
        u"org.freedesktop.DBus.Error.ServiceUnknown"_s, u"org.freedesktop.DBus.Error.NameHasNoOwner"_s,
        u"org.freedesktop.DBus.Error.UnknownMethod"_s,  u"org.freedesktop.DBus.Error.UnknownInterface"_s,
        u"org.freedesktop.DBus.Error.UnknownObject"_s,  u"org.freedesktop.DBus.Error.Disconnected"_s,
        u"org.freedesktop.DBus.Error.Spawn.ServiceNotFound"_s,
    };
    return absent.contains(error);
}

QString nextToken()
{
    // Counts up for the whole process, so two links opened at once get different tokens and thus
    // different request paths.
    static quint64 counter = 0;
    return u"orvella_link_%1"_s.arg(++counter);
}

} // namespace

LinkLaunch::LinkLaunch(QDBusConnection bus, QString launcher, QUrl url, std::function<void()> failed,
                       QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_launcher(std::move(launcher))
    , m_url(std::move(url))
    , m_failed(std::move(failed))
{
}

void LinkLaunch::start()
{
    m_window.start(actedInWindow(), [this](const WindowIdentity &identity) { identified(identity); });
}

void LinkLaunch::identified(const WindowIdentity &identity)
{
    m_identity = identity;
    if (m_bus.isConnected())
        askPortal();
    else
        runLauncher();
}

void LinkLaunch::askPortal()
{
    // The portal answers on a request object whose path the token fixes:
    // listening there before asking, no answer can come first.
    const QString token = nextToken();
    // The unique bus name becomes a path element: ":1.42" turns into "1_42", and with the first
    // token the path ends in "/1_42/orvella_link_1".
    QString sender = m_bus.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0);
    sender.replace(u'.', u'_');
    listenAt(u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, token));

    QDBusMessage call = QDBusMessage::createMethodCall(DesktopPortal::service, DesktopPortal::path, openUriInterface, u"OpenURI"_s);
    QVariantMap options {{u"handle_token"_s, token}};
    if (!m_identity.activationToken.isEmpty())
        options.insert(u"activation_token"_s, m_identity.activationToken);
    call << m_identity.parent << QString::fromUtf8(m_url.toEncoded()) << options;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &LinkLaunch::portalAnswered);
}

void LinkLaunch::portalAnswered(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    // Success here means only that the request was taken on, so `end` waits for the Response
    // signal.
    if (reply.isError()) {
        stopListening();
        if (meansNoPortal(reply.error().name()))
            runLauncher();
        else
            end(false);
        return;
    }
    // An older portal may ignore the token and name a request of its own.
    const QString path = reply.value().path();
    if (path != m_listening) {
        stopListening();
        listenAt(path);
    }
}

void LinkLaunch::portalResponded(uint response, const QVariantMap &results)
{
    Q_UNUSED(results);
    stopListening();
    // 0: opened; 1: the user dismissed the choice of application; 2: failed.
    end(response == 0);
}

void LinkLaunch::listenAt(const QString &requestPath)
{
    m_listening = requestPath;
    m_bus.connect(DesktopPortal::service, requestPath, openUriRequest, u"Response"_s, this,
                  SLOT(portalResponded(uint, QVariantMap)));
}

void LinkLaunch::stopListening()
{
    // An empty `m_listening` means no subscription, so a second call, as from `end` after
    // `portalResponded`, does nothing.
    if (m_listening.isEmpty())
        return;
    m_bus.disconnect(DesktopPortal::service, m_listening, openUriRequest, u"Response"_s, this,
                     SLOT(portalResponded(uint, QVariantMap)));
    m_listening.clear();
}

void LinkLaunch::runLauncher()
{
    m_process = new QProcess(this);
    m_process->setProgram(m_launcher);
    m_process->setArguments({QString::fromUtf8(m_url.toEncoded())});
    // Its chatter ("no method available for opening …") is not ours to show.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    if (!m_identity.activationToken.isEmpty()) {
        // The browser's window comes forward with the token, as a launcher's would.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const bool x11 = m_identity.parent.startsWith(u"x11:"_s);
        environment.insert(x11 ? u"DESKTOP_STARTUP_ID"_s : u"XDG_ACTIVATION_TOKEN"_s, m_identity.activationToken);
        m_process->setProcessEnvironment(environment);
    }
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A launcher that never started emits no `finished`, so this is its only report. A crash
        // emits both signals and is left to the handler below.
        if (error == QProcess::FailedToStart)
            end(false);
    });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        end(status == QProcess::NormalExit && code == 0);
    });
    m_process->start();
}

void LinkLaunch::end(bool opened)
{
    if (m_ended)
        return;
    m_ended = true;
    stopListening();
    // The callback is moved into a local before it runs: it stays valid even if it destroys this
    // object, and no member is touched after it.
    const std::function<void()> failed = std::exchange(m_failed, {});
    deleteLater();
    if (!opened && failed)
        failed();
}

} // namespace orvella
