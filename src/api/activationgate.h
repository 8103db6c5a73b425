#pragma once

// Lets at most one run of a piece of asynchronous work be in flight: a caller
// that comes while a run is going on starts nothing and waits for that run.
//
//     ActivationGate gate;
//     const bool ranIt = co_await gate.run([] { return refresh(); });

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace orvella {

class ActivationRun;

class ActivationGate : public QObject
{
    Q_OBJECT

public:
    using Operation = std::function<QCoro::Task<>()>;

    explicit ActivationGate(QObject *parent = nullptr);
    ~ActivationGate() override;

    // Runs `operation` unless a run is in flight. True when this call started
    // the run and saw it end; false when it found one in flight, waited for it
    // to end and did not run its own. The run belongs to no caller: dropping
    // the caller's task, or the gate, does not stop it.
    QCoro::Task<bool> run(Operation operation);

    bool isRunning() const { return bool(m_running); }

private:
    // The work in a task of its own that nobody owns.
    static QCoro::Task<> carry(Operation operation, std::shared_ptr<ActivationRun> run,
                               QPointer<ActivationGate> gate);

    std::shared_ptr<ActivationRun> m_running;
};

} // namespace orvella
