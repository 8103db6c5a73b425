#include "store/sync/singleflight.h"

#include "store/storelog.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace orvella {

SingleFlight::SingleFlight(QObject *parent)
    : QObject(parent)
{
}

SingleFlight::~SingleFlight()
{
    wakeWaiters();
}

QCoro::Task<> SingleFlight::run(Work work)
{
    const QPointer self(this);
    // Each wake-up checks again: another waiter may have claimed the slot first.
    while (m_running) {
        co_await Turn {this};
        if (!self)
            co_return;
    }
    // No suspension between the check above and this claim.
    m_running = true;
    try {
        co_await work();
    } catch (...) {
        qCWarning(lcStore).noquote() << "single-flight work ended by an exception:" << loggedReason();
        // The work reports its own failures; the slot must be freed regardless.
    }
    if (!self)
        co_return;
    m_running = false;
    wakeWaiters();
    Q_EMIT finished();
}

void SingleFlight::wakeWaiters()
{
    // Each waiter is resumed exactly once, and not inside this call: a work
    // that ends at once may end twice in one turn of the event loop, and a
    // waiter woken twice would be resumed where it no longer waits.
    // The application delivers the wake-up, so a waiter of a runner destroyed
    // meanwhile still wakes, and ends.
    QObject *context = QCoreApplication::instance();
    for (const std::coroutine_handle<> waiter : std::exchange(m_waiters, {})) {
        if (context)
            QMetaObject::invokeMethod(context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

} // namespace orvella
