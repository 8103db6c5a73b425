#pragma once

#include "platform/notificationclickfilter.h"
#include "platform/notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

class QDBusServiceWatcher;

namespace orvella {

// Notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Each notification
// offers the "default" action, so a click on it comes back as `opened`;
// clicks are believed only as NotificationClickFilter allows.
class FreedesktopNotifier final : public Notifier
{
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");

    // `appName` names the program to the service; `desktopEntry` is its
    // desktop entry's name, also the name of its icon.
    FreedesktopNotifier(QDBusConnection bus, QString appName, QString desktopEntry,
                        QObject *parent = nullptr);

    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<bool> show(QString tag, QString title, QString body, Sound sound) override;
    void close(const QString &tag) override;

    const NotificationClickFilter &filter() const { return m_filter; }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &key, const QDBusMessage &message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage &message);
    void onOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    QDBusConnection m_bus;
    QString m_appName;
    QString m_desktopEntry;
    QDBusServiceWatcher *m_watcher;
    NotificationClickFilter m_filter;
    bool m_available = false;
};

} // namespace orvella
