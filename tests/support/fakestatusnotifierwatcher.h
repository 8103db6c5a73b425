#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

namespace orvella::testsupport {

// A desktop panel's tray as the StatusNotifier protocol shows it, put on a
// test's private bus under "org.kde.StatusNotifierWatcher": it counts the
// reads of whether a host is registered and records the icons registered
// with it.
class FakeStatusNotifierWatcher
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    static QString service() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }
    static QString path() { return QStringLiteral("/StatusNotifierWatcher"); }

    // Whether a host is registered, as the watcher tells it.
    bool hostRegistered = true;
    int hostReads = 0;
    QStringList items;

    bool isHostRegistered()
    {
        ++hostReads;
        return hostRegistered;
    }
    QStringList registeredItems() const { return items; }
    int protocolVersion() const { return 0; }

    // Puts the watcher on the bus under its name; false when the bus refuses.
    bool publish(QDBusConnection bus)
    {
        m_bus = std::move(bus);
        return m_bus.registerObject(path(), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                        QDBusConnection::ExportAllProperties) &&
            m_bus.registerService(service());
    }

    // The panel ends: the name leaves the bus.
    void withdraw()
    {
        m_bus.unregisterService(service());
        m_bus.unregisterObject(path());
    }

    // A host registers with the watcher, or leaves it.
    void setHost(bool registered)
    {
        hostRegistered = registered;
        if (registered)
            Q_EMIT StatusNotifierHostRegistered();
        else
            Q_EMIT StatusNotifierHostUnregistered();
    }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &serviceOrPath)
    {
        items.append(serviceOrPath.startsWith(u'/') ? message().service() + serviceOrPath : serviceOrPath);
    }
    void RegisterStatusNotifierHost(const QString &) { }

Q_SIGNALS:
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();
    void StatusNotifierItemRegistered(const QString &item);
    void StatusNotifierItemUnregistered(const QString &item);

private:
    QDBusConnection m_bus {QString()};
};

} // namespace orvella::testsupport
