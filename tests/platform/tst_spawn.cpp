/*
 * Checks what becomes of a coroutine handed to spawn() together with a context object and,
 * optionally, a callback. The task runs to its end whether or not the context survives, but its
 * result reaches the callback only while the context lives. An exception ends that task alone.
 * Short timers stand in for real work, so each test can delete the context or let the event loop
 * run in between.
 */
#include "platform/spawn.h"
#include "testenvironment.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace orvella;
using namespace std::chrono_literals;

namespace {

// Stands for a window or pane that starts work and may close before it ends.
class Pane : public QObject
{
public:
    explicit Pane(bool *continued)
        : m_continued(continued)
    {
    }

    QCoro::Task<int> reload(std::chrono::milliseconds delay)
    {
        // Lives in the coroutine's frame, not in the pane, so it can still be asked after the pane
        // is deleted. Touching a member after the wait without this check would read freed memory.
        const QPointer self(this);
        co_await QCoro::sleepFor(delay);
        if (!self)
            co_return -1;
        ++m_reloads;
        *m_continued = true;
        co_return m_reloads;
    }

    int reloads() const { return m_reloads; }

private:
    bool *m_continued;
    int m_reloads = 0;
};

// Declared to give an int, though it only throws, so that a callback taking a result can be
// attached.
QCoro::Task<int> failAfter(std::chrono::milliseconds delay)
{
    co_await QCoro::sleepFor(delay);
    throw std::runtime_error("service went away");
}

// The counter is shared by value: the coroutine keeps it alive even if the test returns early.
QCoro::Task<> countAfter(std::chrono::milliseconds delay, std::shared_ptr<int> counter)
{
    co_await QCoro::sleepFor(delay);
    ++*counter;
}

} // namespace

class TestSpawn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resultReachesLiveContext()
    {
        bool continued = false;
        Pane pane(&continued);
        int delivered = 0;
        spawn(&pane, pane.reload(5ms), [&](int reloads) { delivered = reloads; });
        QCOMPARE(delivered, 0); // nothing runs before the event loop turns
        QTRY_COMPARE(delivered, 1);
        QVERIFY(continued);
    }

    void closedContextNeitherCrashesNorContinues()
    {
        bool continued = false;
        bool delivered = false;
        auto *pane = new Pane(&continued);
        spawn(pane, pane->reload(5ms), [&](int) { delivered = true; });
        delete pane;
        // Ten times the task's delay, so the coroutine has resumed and found its pane gone before
        // the flags are checked.
        QTest::qWait(50);
        QVERIFY(!continued);
        QVERIFY(!delivered);
    }

    void droppedTaskStillRunsToItsEnd()
    {
        auto counter = std::make_shared<int>(0);
        QObject context;
        spawn(&context, countAfter(5ms, counter));
        QTRY_COMPARE(*counter, 1);
    }

    void contextGoneWhileDetachedTaskStillFinishes()
    {
        auto counter = std::make_shared<int>(0);
        bool delivered = false;
        {
            // The context dies at the closing brace, before the event loop has turned, so the task
            // is still waiting at that moment.
            QObject context;
            spawn(&context, countAfter(5ms, counter), [&] { delivered = true; });
        }
        QTRY_COMPARE(*counter, 1);
        QVERIFY(!delivered);
    }

    void strayExceptionEndsOnlyTheTask()
    {
        QObject context;
        bool delivered = false;
        spawn(&context, failAfter(5ms), [&](int) { delivered = true; });
        auto counter = std::make_shared<int>(0);
        // Due 15 ms after the failing task, so its count shows that the event loop outlived the
        // exception.
        spawn(&context, countAfter(20ms, counter));
        QTRY_COMPARE(*counter, 1);
        QVERIFY(!delivered);
    }
};

ORVELLA_TEST_MAIN(TestSpawn)
#include "tst_spawn.moc"
