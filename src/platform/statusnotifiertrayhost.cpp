/*
 * Learns over D-Bus whether a tray host is registered with the watcher, and asks again when a
 * watcher or host signal hints at a change. Those signals lead to askSoon(), which starts ask()
 * detached; its answer goes through take(), which settles the first result, and on to update(),
 * which reports only a real change of presence. m_question numbers the questions, so an answer
 * overtaken by a later question, or by the watcher leaving, is dropped.
 */
#include "platform/statusnotifiertrayhost.h"

#include "platform/spawn.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString watcherService = u"org.kde.StatusNotifierWatcher"_s;
const QString watcherPath = u"/StatusNotifierWatcher"_s;
const QString watcherInterface = u"org.kde.StatusNotifierWatcher"_s;

} // namespace

StatusNotifierTrayHost::StatusNotifierTrayHost(QDBusConnection bus, std::function<bool()> legacyTray,
                                               QObject *parent)
    : TrayHost(parent)
    , m_bus(std::move(bus))
    , m_watcher(watcherService, m_bus,
                QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration)
    , m_legacyTray(std::move(legacyTray))
{
    if (!m_bus.isConnected()) {
        // Settles inside the constructor, before a caller can connect to settled(); such a caller
        // has to look at isSettled().
        take(false);
        return;
    }
    // Listen before asking, so that a change between the two is not lost.
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierTrayHost::askSoon);
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Whatever is still under way asked the watcher that left.
        ++m_question;
        take(false);
    });
    for (const QString &signal : {u"StatusNotifierHostRegistered"_s, u"StatusNotifierHostUnregistered"_s})
        m_bus.connect(watcherService, watcherPath, watcherInterface, signal, this, SLOT(onHostsChanged()));
    askSoon();
}

bool StatusNotifierTrayHost::isPresent() const
{
    return m_statusNotifier || m_legacy;
}

void StatusNotifierTrayHost::onHostsChanged()
{
    // A host leaving may leave others behind: the watcher says.
    askSoon();
}

void StatusNotifierTrayHost::askSoon()
{
    spawn(this, ask());
}

QCoro::Task<> StatusNotifierTrayHost::ask()
{
    const QPointer self(this);
    // With questions 1 and 2 both under way m_question is 2, so the reply to 1 is dropped even
    // when it arrives last.
    const quint64 question = ++m_question;
    // The bus connection is a shared handle: copied here, it outlives this object.
    const QDBusConnection bus = m_bus;
    auto call = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                               u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    call << watcherInterface << u"IsStatusNotifierHostRegistered"_s;
    const QDBusPendingCall pending = bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    if (!self || question != m_question)
        co_return;
    bool registered = false;
    // An error reply, as when no watcher runs, leaves `registered` false and so counts as no host.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
        // The type is checked first because toBool() would also convert numbers and strings.
        registered = value.metaType() == QMetaType::fromType<bool>() && value.toBool();
    }
    take(registered);
}

void StatusNotifierTrayHost::take(bool hostRegistered)
{
    bool legacy = m_legacy;
    if (!m_settled && !hostRegistered && m_legacyTray)
        legacy = m_legacyTray();
    update(hostRegistered, legacy);
    // The flag is set before the signal, so a slot on settled() already sees isSettled() true;
    // presenceChanged() has gone out earlier, from update().
    if (!std::exchange(m_settled, true))
        Q_EMIT settled();
}

void StatusNotifierTrayHost::update(bool statusNotifier, bool legacy)
{
    const bool was = isPresent();
    m_statusNotifier = statusNotifier;
    m_legacy = legacy;
    // The two kinds count together: with m_legacy true, a host registering changes nothing and
    // stays unsignalled.
    if (isPresent() != was)
        Q_EMIT presenceChanged(isPresent());
}

} // namespace orvella
