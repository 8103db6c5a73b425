#pragma once

#include "app/program/reminderschedule.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace orvella {

class Clock;
class Notifier;
class Preferences;
class Store;

// The daily reminder: while it is on, one notification "orvella.daily" at
// the chosen hour every day, saying how many items are due. The desktop
// keeps no timed notifications, so the program keeps the time itself, while
// it runs. The text is worked out when the reminder fires, from the list as
// it is then.
//
// The timer is aimed at the next occurrence of the hour but wakes at least
// once a minute to read the wall clock, which a suspended machine or a new
// time zone moves under it; it then fires when the time has come, or aims again.
class DailyReminder : public QObject
{
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("orvella.daily");
    static inline const QString title = QStringLiteral("Orvella");
    static constexpr std::chrono::milliseconds wallClockCheck {std::chrono::seconds(60)};

    DailyReminder(Store &store, Preferences &prefs, Notifier &notifier, const Clock &clock,
                  QObject *parent = nullptr);

    // The device's time zone now (the system's by default); read at every check.
    void setTimeZoneSource(std::function<QTimeZone()> zone) { m_zone = std::move(zone); }
    // What opening the reminder does: bring the main window forward.
    void setOpenMainWindow(std::function<void()> open) { m_open = std::move(open); }
    // Tests wake it more often.
    void setCheckInterval(std::chrono::milliseconds interval) { m_checkInterval = interval; }

    // Brings the reminder in line with the preferences and the list: off
    // forgets it; on (with a notification service present) aims it at the
    // next occurrence of the hour. A call that finds what the last one set
    // up does nothing.
    QCoro::Task<> sync();

    // When it fires next; nothing while it is off or not set up.
    std::optional<QDateTime> nextFire() const { return m_next; }
    const std::optional<ReminderState> &scheduled() const { return m_scheduled; }
    // Reads the wall clock now: fires when the time has come, aims again otherwise.
    void check();
    // How long the timer waits before its next look at the clock; none while off.
    std::optional<std::chrono::milliseconds> wait() const;

Q_SIGNALS:
    // A reminder was handed to the notifier.
    void fired();

private:
    ReminderState currentState() const;
    QTimeZone zone() const;
    void aim(int hour);
    void arm();
    void cancel();
    QCoro::Task<> deliver();

    Store &m_store;
    Preferences &m_prefs;
    Notifier &m_notifier;
    const Clock &m_clock;
    std::function<QTimeZone()> m_zone;
    std::function<void()> m_open;
    std::chrono::milliseconds m_checkInterval = wallClockCheck;
    QTimer m_timer;
    std::optional<ReminderState> m_scheduled;
    std::optional<QDateTime> m_next;
    // The day (in the device's zone) whose reminder was last delivered.
    std::optional<QDate> m_firedOn;
    // The hour it was delivered for.
    std::optional<int> m_firedHour;
    bool m_syncQueued = false;
};

} // namespace orvella
