#pragma once

#include "platform/trayhost.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusServiceWatcher>

#include <functional>

namespace orvella {

// The desktop's tray as the StatusNotifier protocol shows it: present while
// "org.kde.StatusNotifierWatcher" is on the session bus and says a host (a
// panel that draws the icons) is registered with it. Follows the watcher
// coming and going and its hosts registering and leaving.
//
// Trays of the older XEmbed kind have no watcher. `legacyTray`, when given,
// is asked once, and only when the first answer finds no StatusNotifier
// host: asking the toolkit about its tray makes it settle for the older
// kind for the rest of the run, so it must not be asked while a
// StatusNotifier host may still come.
class StatusNotifierTrayHost final : public TrayHost
{
    Q_OBJECT

public:
    explicit StatusNotifierTrayHost(QDBusConnection bus, std::function<bool()> legacyTray = {},
                                    QObject *parent = nullptr);

    bool isPresent() const override;
    // True once the first answer has come, host or not.
    bool isSettled() const { return m_settled; }

Q_SIGNALS:
    void settled();

private Q_SLOTS:
    void onHostsChanged();

private:
    void askSoon();
    QCoro::Task<> ask();
    void take(bool hostRegistered);
    void update(bool statusNotifier, bool legacy);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    std::function<bool()> m_legacyTray;
    // Answers that come after a later question are stale.
    quint64 m_question = 0;
    bool m_statusNotifier = false;
    bool m_legacy = false;
    bool m_settled = false;
};

} // namespace orvella
