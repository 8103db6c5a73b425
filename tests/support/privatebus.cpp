/*
 * Runs dbus-daemon as a child process and keeps the address it prints. start() has to succeed
 * first, because activatableNames() connects to that address.
 */
#include "privatebus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
}

QString PrivateBus::configFile()
{
    return QStringLiteral(ORVELLA_PRIVATE_BUS_CONFIG);
}

bool PrivateBus::start()
{
    // --nofork keeps the daemon as the very process m_daemon can stop, and --print-address=1 sends
    // the address to standard output, where readLine() picks it up.
    m_daemon.start(u"dbus-daemon"_s,
                   {u"--config-file="_s + configFile(), u"--nofork"_s, u"--print-address=1"_s});
    if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
        return false;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return !m_address.isEmpty();
}

QStringList PrivateBus::activatableNames(const QString &connectionName) const
{
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
    const QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                       u"org.freedesktop.DBus"_s, u"ListActivatableNames"_s);
    const QDBusReply<QStringList> reply = bus.call(call);
    QDBusConnection::disconnectFromBus(connectionName);
    // A failed call yields a marker entry, so it can't be mistaken for a bus that has nothing to
    // activate.
    return reply.isValid() ? reply.value() : QStringList {u"(no answer)"_s};
}

} // namespace orvella::testsupport
