#pragma once

#include "platform/appearance.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QPalette>

#include <optional>

class QDBusVariant;

namespace orvella {

// Reads the desktop's light/dark choice and its animation switch from the
// XDG desktop portal's settings ("org.freedesktop.appearance" "color-scheme",
// and GNOME's "org.gnome.desktop.interface" "enable-animations"), and follows
// the portal's SettingChanged signal.
//
// Without a portal, or when the desktop states no preference, the scheme
// follows the lightness of the application palette as it was when this
// object was made (before anything of ours restyled the application).
// Without the animation setting, motion stays on.
class PortalAppearance final : public Appearance
{
    Q_OBJECT

public:
    explicit PortalAppearance(QDBusConnection bus, QObject *parent = nullptr);

    ColorScheme colorScheme() const override;
    bool reduceMotion() const override;

    // True once the first read of the portal has finished, answered or not.
    bool isSettled() const { return m_settled; }

Q_SIGNALS:
    void settled();

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QCoro::Task<> readAll();
    QCoro::Task<std::optional<QVariant>> read(QString group, QString key);
    void take(const QString &group, const QString &key, const QVariant &value);
    void update(std::optional<uint> portalScheme, std::optional<bool> animations);

    QDBusConnection m_bus;
    ColorScheme m_fallback;
    std::optional<uint> m_portalScheme;
    std::optional<bool> m_animations;
    bool m_settled = false;
};

} // namespace orvella
