#include "platform/freedesktopnotifier.h"

#include <QCoroDBusPendingCall>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString interfaceName = u"org.freedesktop.Notifications"_s;

// The service's urgency levels: 0 low, 1 normal, 2 critical.
constexpr uchar normalUrgency = 1;
// Let the service decide how long the notification stays.
constexpr int serverTimeout = -1;
// The sound theme's name for the desktop's usual notification sound.
const QString defaultSoundName = u"message-new-instant"_s;

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QString appName, QString desktopEntry,
                                         QObject *parent)
    : Notifier(parent)
    , m_bus(std::move(bus))
    , m_appName(std::move(appName))
    , m_desktopEntry(std::move(desktopEntry))
    , m_watcher(new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this))
{
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &FreedesktopNotifier::onOwnerChanged);
    // Subscribed by the service's name: the bus only passes on signals of
    // whoever owns that name, and the filter checks again.
    m_bus.connect(service, path, interfaceName, u"ActionInvoked"_s, this,
                  SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    m_bus.connect(service, path, interfaceName, u"NotificationClosed"_s, this,
                  SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
}

QCoro::Task<bool> FreedesktopNotifier::isAvailable()
{
    if (m_available)
        co_return true;
    const QPointer self(this);
    // A copy of the shared handle: it outlives this object if need be.
    const QDBusConnection bus = m_bus;
    if (!bus.isConnected())
        co_return false;
    // Asking for the capabilities also starts a service the desktop starts on demand.
    const auto call = QDBusMessage::createMethodCall(service, path, interfaceName, u"GetCapabilities"_s);
    const QDBusMessage reply = co_await bus.asyncCall(call);
    const bool available = reply.type() == QDBusMessage::ReplyMessage;
    if (self)
        m_available = available;
    co_return available;
}

QCoro::Task<bool> FreedesktopNotifier::show(QString tag, QString title, QString body, Sound sound)
{
    const QPointer self(this);
    const QDBusConnection bus = m_bus;
    if (!bus.isConnected())
        co_return false;
    QVariantMap hints;
    hints.insert(u"desktop-entry"_s, m_desktopEntry);
    hints.insert(u"urgency"_s, QVariant::fromValue(normalUrgency));
    // Servers differ in what they play unasked: name the theme's sound for a
    // new message, or ask for none.
    if (sound == Sound::Default)
        hints.insert(u"sound-name"_s, defaultSoundName);
    else
        hints.insert(u"suppress-sound"_s, true);
    auto call = QDBusMessage::createMethodCall(service, path, interfaceName, u"Notify"_s);
    call << m_appName << m_filter.idOf(tag).value_or(0u) << m_desktopEntry << title << body
         << QStringList {NotificationClickFilter::defaultAction, u"Open"_s} << hints << serverTimeout;
    const QDBusMessage reply = co_await bus.asyncCall(call);
    if (!self)
        co_return false;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        // Ask again next time: the service may have gone.
        m_available = false;
        co_return false;
    }
    m_filter.shown(tag, reply.arguments().constFirst().toUInt(), reply.service());
    co_return true;
}

void FreedesktopNotifier::close(const QString &tag)
{
    const std::optional<uint> id = m_filter.take(tag);
    if (!id)
        return;
    auto call = QDBusMessage::createMethodCall(service, path, interfaceName, u"CloseNotification"_s);
    call << *id;
    // Nothing to wait for: a notification already gone is no error worth telling.
    m_bus.asyncCall(call);
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString &key, const QDBusMessage &message)
{
    if (const std::optional<QString> tag = m_filter.clicked(id, key, message.service()))
        Q_EMIT opened(*tag);
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint, const QDBusMessage &message)
{
    m_filter.closed(id, message.service());
}

void FreedesktopNotifier::onOwnerChanged(const QString &, const QString &, const QString &newOwner)
{
    m_filter.setOwner(newOwner);
    if (newOwner.isEmpty())
        m_available = false;
}

} // namespace orvella
