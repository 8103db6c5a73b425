#include "platform/portalappearance.h"

#include "platform/desktopportal.h"
#include "platform/platformlog.h"

#include "platform/spawn.h"

#include <QCoroDBusPendingCall>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;

const QString appearanceGroup = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;
const QString interfaceGroup = u"org.gnome.desktop.interface"_s;
const QString animationsKey = u"enable-animations"_s;

// The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
constexpr uint preferDark = 1;
constexpr uint preferLight = 2;

ColorScheme paletteScheme(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::Dark : ColorScheme::Light;
}

// Read answers a variant inside a variant (the older call); ReadOne a plain one.
QVariant unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

std::optional<uint> schemeValue(const QVariant &value)
{
    bool ok = false;
    const uint number = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<bool> boolValue(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

} // namespace

PortalAppearance::PortalAppearance(QDBusConnection bus, QObject *parent)
    : Appearance(parent)
    , m_bus(std::move(bus))
    , m_fallback(paletteScheme(QGuiApplication::palette()))
{
    if (!m_bus.isConnected()) {
        m_settled = true;
        return;
    }
    // QtDBus finds the slot's argument types by name, and QDBusVariant has
    // no name until something registers it: otherwise the first listener
    // of the process (the program has one) is refused without a word and
    // never hears a change.
    qRegisterMetaType<QDBusVariant>();
    // Listen before reading, so that a change between the two is not lost.
    if (!m_bus.connect(DesktopPortal::service, DesktopPortal::path, settingsInterface, u"SettingChanged"_s, this,
                       SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        qCWarning(lcPlatform).noquote() << u"the desktop's light/dark changes cannot be followed:"_s
                                        << m_bus.lastError().message();
    spawn(this, readAll());
}

ColorScheme PortalAppearance::colorScheme() const
{
    if (m_portalScheme == preferDark)
        return ColorScheme::Dark;
    if (m_portalScheme == preferLight)
        return ColorScheme::Light;
    return m_fallback;
}

bool PortalAppearance::reduceMotion() const
{
    return m_animations == false;
}

QCoro::Task<> PortalAppearance::readAll()
{
    const QPointer self(this);
    const auto scheme = co_await read(appearanceGroup, colorSchemeKey);
    if (!self)
        co_return;
    const auto animations = co_await read(interfaceGroup, animationsKey);
    if (!self)
        co_return;
    // A SettingChanged that arrived meanwhile is newer than these answers.
    update(m_portalScheme ? m_portalScheme : (scheme ? schemeValue(*scheme) : std::nullopt),
           m_animations ? m_animations : (animations ? boolValue(*animations) : std::nullopt));
    m_settled = true;
    Q_EMIT settled();
}

QCoro::Task<std::optional<QVariant>> PortalAppearance::read(QString group, QString key)
{
    // The bus connection is a shared handle: copied here, it outlives this object.
    const QDBusConnection bus = m_bus;
    auto call = QDBusMessage::createMethodCall(DesktopPortal::service, DesktopPortal::path, settingsInterface, u"ReadOne"_s);
    call << group << key;
    const QDBusPendingCall pending = bus.asyncCall(call);
    QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == u"org.freedesktop.DBus.Error.UnknownMethod"_s) {
        // Portals before version 2 have only Read.
        auto older = QDBusMessage::createMethodCall(DesktopPortal::service, DesktopPortal::path, settingsInterface, u"Read"_s);
        older << group << key;
        const QDBusPendingCall retried = bus.asyncCall(older);
        reply = co_await retried;
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::nullopt;
    co_return unwrap(reply.arguments().constFirst());
}

void PortalAppearance::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    take(group, key, unwrap(value.variant()));
}

void PortalAppearance::take(const QString &group, const QString &key, const QVariant &value)
{
    if (group == appearanceGroup && key == colorSchemeKey)
        update(schemeValue(value), m_animations);
    else if (group == interfaceGroup && key == animationsKey)
        update(m_portalScheme, boolValue(value));
}

void PortalAppearance::update(std::optional<uint> portalScheme, std::optional<bool> animations)
{
    const ColorScheme oldScheme = colorScheme();
    const bool oldReduce = reduceMotion();
    m_portalScheme = portalScheme;
    m_animations = animations;
    if (colorScheme() != oldScheme)
        Q_EMIT colorSchemeChanged(colorScheme());
    if (reduceMotion() != oldReduce)
        Q_EMIT reduceMotionChanged(reduceMotion());
}

} // namespace orvella
