#pragma once

#include <QCoroTask>
#include <QObject>

#include <coroutine>
#include <functional>
#include <vector>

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
    // Waiters resume, and find it gone.
    ~SingleFlight() override;

    bool isRunning() const { return m_running; }

    // Returns when `work` has run to its end. Work that throws ends quietly.
    QCoro::Task<> run(Work work);

Q_SIGNALS:
    void finished();

private:
    // Suspends the caller until the running work has ended.
    struct Turn
    {
        SingleFlight *flight;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { flight->m_waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };
    // Resumes every waiter once, each from the event loop.
    void wakeWaiters();

    bool m_running = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace orvella
