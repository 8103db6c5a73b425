// The activation gate: one run at a time, later callers wait for it.

#include "api/activationgate.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QCoroSignal>

using namespace orvella;
using namespace orvella::testsupport;

namespace {

// Work that runs until the test lets it end.
class Work : public QObject
{
    Q_OBJECT

public:
    // Two counters, so that a test can tell work that is still waiting (1 started, 0 ended) from
    // work that has finished.
    int started = 0;
    int ended = 0;

    ActivationGate::Operation operation()
    {
        // The captured this lives in the lambda object, and ++ended reads it after the wait.
        // Whoever runs the operation must keep it alive until the coroutine ends.
        return [this]() -> QCoro::Task<> {
            ++started;
            co_await qCoro(this, &Work::released);
            ++ended;
        };
    }

    // Wakes only work that is already waiting; a release before the start is lost.
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

// A task of the gate, watched from outside: whether it ended and what it said.
struct Watched
{
    bool done = false;
    bool result = false;
};

// Both parameters are taken by value and so live in the coroutine frame, even if the test has left
// its scope. The result is written before done, so done means that the result can be read.
QCoro::Task<> watch(QCoro::Task<bool> task, std::shared_ptr<Watched> watched)
{
    watched->result = co_await std::move(task);
    watched->done = true;
}

std::shared_ptr<Watched> start(ActivationGate &gate, ActivationGate::Operation operation)
{
    auto watched = std::make_shared<Watched>();
    // The returned task is dropped on purpose: a QCoro task starts at the call and runs on without
    // its Task object. That is why the tests can check the started count right after start().
    watch(gate.run(std::move(operation)), watched);
    return watched;
}

} // namespace

class TestActivationGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laterCallersWaitForTheRunInFlight()
    {
        ActivationGate gate;
        Work work;
        Work other;
        const auto first = start(gate, work.operation());
        const auto second = start(gate, other.operation());
        const auto third = start(gate, other.operation());
        QVERIFY(gate.isRunning());
        QCOMPARE(work.started, 1);
        QCOMPARE(other.started, 0);

        // Lets the event loop turn, to show that the callers stay pending until the release and
        // not just until the next event.
        QTest::qWait(20);
        QVERIFY(!first->done);
        QVERIFY(!second->done);

        work.release();
        QTRY_VERIFY(first->done && second->done && third->done);
        QVERIFY(first->result);
        // True goes to the caller whose operation ran, false to those who only waited.
        QVERIFY(!second->result);
        QVERIFY(!third->result);
        QCOMPARE(work.ended, 1);
        QCOMPARE(other.started, 0);
        QVERIFY(!gate.isRunning());
    }

    void aCallAfterTheRunStartsANewOne()
    {
        ActivationGate gate;
        Work work;
        const auto first = start(gate, work.operation());
        work.release();
        QTRY_VERIFY(first->done);

        const auto second = start(gate, work.operation());
        QCOMPARE(work.started, 2);
        work.release();
        QTRY_VERIFY(second->done);
        QVERIFY(second->result);
    }

    void workThatDoesNotAwaitEndsAtOnce()
    {
        ActivationGate gate;
        int runs = 0;
        const auto finished = finish(gate.run([&runs]() -> QCoro::Task<> {
            ++runs;
            co_return;
        }));
        QVERIFY(*finished.value);
        QCOMPARE(runs, 1);
        QVERIFY(!gate.isRunning());
    }

    // Nobody awaits the starting call any more: the work still runs to its
    // end and the gate opens again.
    void droppedCallerDoesNotStopTheWork()
    {
        ActivationGate gate;
        Work work;
        {
            // The Task object dies at the end of this block while the work is still suspended.
            QCoro::Task<bool> dropped = gate.run(work.operation());
        }
        QVERIFY(gate.isRunning());
        work.release();
        QTRY_COMPARE(work.ended, 1);
        QTRY_VERIFY(!gate.isRunning());
    }

    void goneGateLeavesTheRunAndItsWaitersAlone()
    {
        Work work;
        std::shared_ptr<Watched> first;
        std::shared_ptr<Watched> second;
        {
            // The block destroys the gate in the middle of the run.
            ActivationGate gate;
            first = start(gate, work.operation());
            second = start(gate, work.operation());
        }
        work.release();
        QTRY_VERIFY(first->done && second->done);
        QVERIFY(first->result);
        QVERIFY(!second->result);
        QCOMPARE(work.ended, 1);
    }
};

ORVELLA_TEST_MAIN(TestActivationGate)
#include "tst_activationgate.moc"
