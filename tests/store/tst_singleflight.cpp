/*
 * Checks that SingleFlight lets one coroutine run at a time and hands the slot on, even after a
 * failure. Recorder makes work that logs its start and end around a sleep; spawn() sets each piece
 * going, and the QTRY macros turn the event loop until the callbacks have reported back.
 */
#include "platform/spawn.h"
#include "store/sync/singleflight.h"
#include "testenvironment.h"

#include <QCoroTimer>

#include <chrono>
#include <stdexcept>

using namespace orvella;
using namespace std::chrono_literals;

namespace {

// Records how many pieces of work overlap and in which order they ran.
struct Recorder
{
    int running = 0;
    int mostAtOnce = 0;
    QStringList log;

    SingleFlight::Work work(const QString &name, std::chrono::milliseconds length)
    {
        // The coroutine reaches its captures through the lambda, so both the returned callable and
        // this Recorder have to outlive the run.
        return [this, name, length]() -> QCoro::Task<> {
            ++running;
            mostAtOnce = std::max(mostAtOnce, running);
            log << name + QStringLiteral(" start");
            co_await QCoro::sleepFor(length);
            log << name + QStringLiteral(" end");
            --running;
        };
    }
};

} // namespace

class TestSingleFlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondWorkStartsAfterFirstEnds()
    {
        SingleFlight runner;
        Recorder recorder;
        int returned = 0;
        // The longer work goes first: if the two overlapped, "refresh" would end before "sync" and
        // the log would differ.
        spawn(&runner, runner.run(recorder.work(QStringLiteral("sync"), 30ms)), [&] { ++returned; });
        QVERIFY(runner.isRunning());
        spawn(&runner, runner.run(recorder.work(QStringLiteral("refresh"), 5ms)), [&] { ++returned; });
        QTRY_COMPARE(returned, 2);
        QCOMPARE(recorder.log,
                 (QStringList {QStringLiteral("sync start"), QStringLiteral("sync end"),
                               QStringLiteral("refresh start"), QStringLiteral("refresh end")}));
        QVERIFY(!runner.isRunning());
    }

    void manyWaitersRunOneAtATime()
    {
        SingleFlight runner;
        Recorder recorder;
        int returned = 0;
        for (int i = 0; i < 4; ++i)
            spawn(&runner, runner.run(recorder.work(QString::number(i), 10ms)), [&] { ++returned; });
        QTRY_COMPARE(returned, 4);
        QCOMPARE(recorder.mostAtOnce, 1);
        QCOMPARE(recorder.log.size(), 8);
        for (int i = 0; i < 8; i += 2) // every start is followed by its own end
            QCOMPARE(recorder.log[i].section(u' ', 0, 0), recorder.log[i + 1].section(u' ', 0, 0));
    }

    void failingWorkFreesTheSlot()
    {
        SingleFlight runner;
        Recorder recorder;
        bool after = false;
        // Fails only after it has suspended, when "next" is already waiting, so the exception has
        // to release the slot to a waiter.
        spawn(&runner, runner.run([]() -> QCoro::Task<> {
            co_await QCoro::sleepFor(5ms);
            throw std::runtime_error("lost");
        }));
        spawn(&runner, runner.run(recorder.work(QStringLiteral("next"), 1ms)), [&] { after = true; });
        QTRY_VERIFY(after);
        QVERIFY(!runner.isRunning());
    }
};

ORVELLA_TEST_MAIN(TestSingleFlight)
#include "tst_singleflight.moc"
