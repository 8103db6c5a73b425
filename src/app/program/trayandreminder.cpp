/*
 * Owns the tray and the daily reminder. The reminder is built at once if a notifier came, while
 * the tray waits for the first showTray(). A panel owner set before that is kept and handed over
 * then.
 */
#include "app/program/trayandreminder.h"

#include "app/program/dailyreminder.h"
#include "app/program/tray/tray.h"
#include "platform/notifier.h"

namespace orvella {

TrayAndReminder::TrayAndReminder(Store &store, Preferences &prefs, const Clock &clock, TrayActions actions,
                                 std::unique_ptr<Notifier> notifier)
    : m_store(store)
    , m_clock(clock)
    , m_actions(std::move(actions))
    , m_notifier(std::move(notifier))
{
    if (m_notifier) {
        // The class declares the notifier before the reminder, so the notifier is destroyed after
        // the reminder that was given it.
        m_reminder = std::make_unique<DailyReminder>(store, prefs, *m_notifier, clock);
        m_reminder->setOpenMainWindow(m_actions.openMainWindow);
    }
}

void TrayAndReminder::showTray()
{
    if (m_tray)
        return;
    m_tray = std::make_unique<Tray>(m_store, m_clock, m_actions);
    m_tray->setPanelOwner(m_panelOwner);
    m_tray->icon().show();
}

void TrayAndReminder::setPanelOwner(std::function<QWidget *()> owner)
{
    m_panelOwner = std::move(owner);
    if (m_tray)
        m_tray->setPanelOwner(m_panelOwner);
}

TrayAndReminder::~TrayAndReminder() = default;

QSystemTrayIcon *TrayAndReminder::trayIcon() const
{
    return m_tray ? &m_tray->icon() : nullptr;
}

std::function<QCoro::Task<>()> TrayAndReminder::notificationSync() const
{
    DailyReminder *reminder = m_reminder.get();
    if (!reminder)
        return {};
    // The function holds a bare pointer to the reminder, so it must not run once this object is
    // gone.
    return [reminder] {
        return reminder->sync();
    };
}

} // namespace orvella
