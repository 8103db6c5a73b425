#include "store/singleflight.h"

#include "store/storelog.h"

#include <QCoroSignal>
#include <QPointer>

namespace orvella {

SingleFlight::SingleFlight(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<> SingleFlight::run(Work work)
{
    const QPointer self(this);
    // Each wake-up checks again: another waiter may have claimed the slot first.
    while (m_running) {
        co_await qCoro(this, &SingleFlight::finished);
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
    Q_EMIT finished();
}

} // namespace orvella
