#include "api/activationgate.h"

#include "api/failurelog.h"

#include <QCoroSignal>

namespace orvella {

// One run in flight: every caller waits on it, the one that started it too.
class ActivationRun : public QObject
{
    Q_OBJECT

public:
    void finish()
    {
        m_done = true;
        Q_EMIT finished();
    }

    QCoro::Task<> waitUntilDone()
    {
        if (!m_done)
            co_await qCoro(this, &ActivationRun::finished);
    }

Q_SIGNALS:
    void finished();

private:
    bool m_done = false;
};

ActivationGate::ActivationGate(QObject *parent)
    : QObject(parent)
{
}

ActivationGate::~ActivationGate() = default;

QCoro::Task<> ActivationGate::carry(Operation operation, std::shared_ptr<ActivationRun> run,
                                    QPointer<ActivationGate> gate)
{
    try {
        co_await operation();
    } catch (...) {
        qCWarning(lcApi).noquote() << "work run at activation failed:" << loggedReason();
        // The work is not meant to fail; if it does, its waiters must still go on.
    }
    // Idle again before any waiter resumes: a call that comes after the end
    // always starts a new run.
    if (gate && gate->m_running == run)
        gate->m_running.reset();
    run->finish();
}

QCoro::Task<bool> ActivationGate::run(Operation operation)
{
    if (m_running) {
        const std::shared_ptr<ActivationRun> current = m_running;
        co_await current->waitUntilDone();
        co_return false;
    }
    const std::shared_ptr<ActivationRun> current = std::make_shared<ActivationRun>();
    m_running = current;
    carry(std::move(operation), current, QPointer<ActivationGate>(this));
    co_await current->waitUntilDone();
    co_return true;
}

} // namespace orvella

#include "activationgate.moc"
