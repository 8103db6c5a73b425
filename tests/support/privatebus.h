#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace orvella::testsupport {

// A message bus of a test's own: a dbus-daemon started from our own
// configuration, which lists no service directories, so that no service
// installed on the machine can be started on it and answer in place of the
// test's stand-ins. The daemon ends with the object.
class PrivateBus
{
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // The configuration every private bus of the tests starts from.
    static QString configFile();

    // False when dbus-daemon could not be started.
    bool start();
    // The address to connect to; empty before start().
    const QString &address() const { return m_address; }

    // The names the bus could start on demand.
    QStringList activatableNames(const QString &connectionName) const;

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace orvella::testsupport
