#include "app/program/dailyreminder.h"

#include "app/context/preferences.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QPointer>

#include <algorithm>

namespace orvella {

DailyReminder::DailyReminder(Store &store, Preferences &prefs, Notifier &notifier, const Clock &clock,
                             QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_prefs(prefs)
    , m_notifier(notifier)
    , m_clock(clock)
    , m_zone([] { return QTimeZone::systemTimeZone(); })
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DailyReminder::check);
    connect(&m_notifier, &Notifier::opened, this, [this](const QString &opened) {
        if (opened == tag && m_open)
            m_open();
    });
    // The switch and the hour take effect at once, from wherever they change.
    const auto resync = [this] {
        if (std::exchange(m_syncQueued, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_syncQueued = false;
                spawn(this, sync());
            },
            Qt::QueuedConnection);
    };
    connect(&m_prefs, &Preferences::dailyReminderChanged, this, resync);
    connect(&m_prefs, &Preferences::reminderHourChanged, this, resync);
}

QTimeZone DailyReminder::zone() const
{
    const QTimeZone zone = m_zone();
    return zone.isValid() ? zone : QTimeZone::utc();
}

ReminderState DailyReminder::currentState() const
{
    const QDateTime now = m_clock.now();
    return ReminderState {usableReminderHour(m_prefs.reminderHour()), m_store.dueCount(now),
                          m_store.overdueCount(now), now.toTimeZone(zone()).date()};
}

QCoro::Task<> DailyReminder::sync()
{
    if (!m_prefs.dailyReminder()) {
        cancel();
        co_return;
    }
    if (m_scheduled == currentState())
        co_return;
    const QPointer self(this);
    const bool available = co_await m_notifier.isAvailable();
    // Without a service nothing is set up, and the next call asks again.
    if (!self || !available)
        co_return;
    // Things may have moved while the question was out; what is set up is
    // what holds now, whichever of several overlapping calls ends last.
    if (!m_prefs.dailyReminder()) {
        cancel();
        co_return;
    }
    const ReminderState state = currentState();
    aim(state.hour);
    m_scheduled = state;
}

void DailyReminder::cancel()
{
    m_timer.stop();
    m_next.reset();
    m_scheduled.reset();
}

void DailyReminder::aim(int hour)
{
    // Only the hour that already fired today is not fired twice (a day that
    // shows it twice); an hour moved later the same day still fires today.
    const std::optional<QDate> firedOn = m_firedHour == hour ? m_firedOn : std::nullopt;
    m_next = nextReminderFire(m_clock.now(), hour, zone(), firedOn);
    arm();
}

void DailyReminder::arm()
{
    if (!m_next)
        return;
    // Never a zero wait, never more than the wall-clock check.
    const qint64 wait = std::clamp<qint64>(m_clock.now().msecsTo(*m_next), 1, m_checkInterval.count());
    m_timer.start(std::chrono::milliseconds(wait));
}

void DailyReminder::check()
{
    if (!m_next || !m_scheduled)
        return;
    const QDateTime now = m_clock.now();
    if (now < *m_next) {
        // The zone or the clock may have changed: the same hour, aimed afresh.
        aim(m_scheduled->hour);
        return;
    }
    // Late after a suspend, the missed reminder fires once, and the next is
    // the following occurrence of the hour.
    m_firedOn = m_next->toTimeZone(zone()).date();
    m_firedHour = m_scheduled->hour;
    aim(m_scheduled->hour);
    spawn(this, deliver());
}

std::optional<std::chrono::milliseconds> DailyReminder::wait() const
{
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timer.intervalAsDuration();
}

QCoro::Task<> DailyReminder::deliver()
{
    // The counts of this moment, not of when the reminder was set up.
    const QDateTime now = m_clock.now();
    const QString body = reminderSummary(m_store.dueCount(now), m_store.overdueCount(now));
    Q_EMIT fired();
    // Nothing here is touched afterwards: the notifier looks after itself.
    co_await m_notifier.show(tag, title, body, Notifier::Sound::Default);
}

} // namespace orvella
