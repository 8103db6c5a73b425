#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace orvella {

// Runs at most one piece of work at a time. A caller that finds work running
// waits for it to end and then runs its own; no order among waiters is promised.
// Work run here must never call run() again: it would wait for itself.
class SingleFlight : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<QCoro::Task<>()>;

    explicit SingleFlight(QObject *parent = nullptr);

    bool isRunning() const { return m_running; }

    // Returns when `work` has run to its end. Work that throws ends quietly.
    QCoro::Task<> run(Work work);

Q_SIGNALS:
    void finished();

private:
    bool m_running = false;
};

} // namespace orvella
