// The name this computer is known by among the account's signed-in devices.

#include "app/account/authflow.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace orvella {

// Trimming comes before the emptiness test, so a pretty name of only spaces counts as missing and
// "  studio " as a host name gives "studio". The final fallback means the result is never empty.
QString deviceNameFrom(const QString &prettyHostName, const QString &hostName)
{
    if (const QString pretty = prettyHostName.trimmed(); !pretty.isEmpty())
        return pretty;
    if (const QString host = hostName.trimmed(); !host.isEmpty())
        return host;
    return u"Linux"_s;
}

// Without a bus connection `pretty` stays empty and the host name from QSysInfo decides, so there
// is an answer even where hostnamed is absent.
QCoro::Task<QString> localDeviceName()
{
    QString pretty;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(u"org.freedesktop.hostname1"_s, u"/org/freedesktop/hostname1"_s,
                                           u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        get << u"org.freedesktop.hostname1"_s << u"PrettyHostname"_s;
        // Short: the browser should not wait on a slow system service.
        const QDBusMessage reply = co_await bus.asyncCall(get, 2000);
        // An error reply, a time-out's included, leaves `pretty` empty. Properties.Get wraps its
        // value in a variant, hence the two unwrapping steps.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            pretty = reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
    }
    co_return deviceNameFrom(pretty, QSysInfo::machineHostName());
}

} // namespace orvella
