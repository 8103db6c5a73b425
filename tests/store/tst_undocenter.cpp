/*
 * Exercises the timed undo offer that UndoCenter holds, which is either a deleted item from show()
 * or an action with a revert coroutine from propose(). An offer ends by expiry, take() or clear(),
 * and the tests follow this through offer(), deleted(), message() and the offerChanged signal.
 * Windows of 6s keep expiry out of the way, while shorter ones let a test reach it. Waiting is
 * done with QTRY_VERIFY, which turns the event loop so that timers and coroutines can proceed.
 */
#include "store/undocenter.h"
#include "testenvironment.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTimer>

#include <chrono>

using namespace orvella;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class TestUndoCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_data()
    {
        QTest::addColumn<bool>("deletedItem");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted item") << true << u"Call the plumber"_s << u"Deleted “Call the plumber”"_s;
        // An empty title still makes an offer with a message, unlike having no offer, where
        // message() is nullopt.
        QTest::newRow("deleted, empty title") << true << QString() << u"Deleted “”"_s;
        QTest::newRow("action") << false << u"Dropped “Renew passport”"_s << u"Dropped “Renew passport”"_s;
    }

    void messages()
    {
        QFETCH(bool, deletedItem);
        QFETCH(QString, text);
        QFETCH(QString, message);
        UndoCenter center(6s);
        QCOMPARE(center.message(), std::nullopt);
        if (deletedItem) {
            center.show(u"i1"_s, text);
            QCOMPARE(center.deleted(), std::optional(UndoCenter::DeletedItem {u"i1"_s, text}));
        } else {
            // The text must come out unchanged, without the wording that show() puts around a
            // title. The co_return makes the empty lambda a coroutine.
            center.propose(text, []() -> QCoro::Task<> { co_return; });
            QCOMPARE(center.deleted(), std::nullopt);
        }
        QCOMPARE(center.message(), std::optional(message));
    }

    void newerOfferRestartsTheWindow()
    {
        // Timers come due in the order of their ends, however late the loop
        // turns: the second offer comes inside the first one's window, and
        // the look comes past that window and inside the second's.
        UndoCenter center(3000ms);
        QSignalSpy changes(&center, &UndoCenter::offerChanged);
        center.show(u"a"_s, u"First"_s);
        QTimer::singleShot(1400ms, Qt::PreciseTimer, &center, [&center] { center.show(u"b"_s, u"Second"_s); });
        std::optional<UndoCenter::DeletedItem> seen;
        int changesSeen = 0;
        bool looked = false;
        // The second window runs from 1400 to 4400 ms, so this look at 3000 ms finds an offer only
        // if the second show() restarted the time.
        QTimer::singleShot(3000ms, Qt::PreciseTimer, &center, [&] {
            seen = center.deleted();
            // Copied here because the expiry adds another signal later, perhaps before the test
            // function reads the count.
            changesSeen = int(changes.count());
            looked = true;
        });
        QTRY_VERIFY(looked);
        QCOMPARE(changesSeen, 2);
        QVERIFY(seen);
        QCOMPARE(seen->id, u"b"_s);
        QTRY_VERIFY(!center.offer().has_value());
        // Two offers and one expiry: the replaced offer must not announce an end of its own.
        QCOMPARE(changes.count(), 3);
    }

    void sameOfferAgainIsSilentButRestarts()
    {
        // In the same order as above: the offer again inside its window, the
        // look past the first window and inside the second.
        UndoCenter center(3000ms);
        QSignalSpy changes(&center, &UndoCenter::offerChanged);
        center.show(u"a"_s, u"Same"_s);
        QTimer::singleShot(1400ms, Qt::PreciseTimer, &center, [&center] { center.show(u"a"_s, u"Same"_s); });
        // Stays unset until the look has run, which tells "not looked yet" from "looked and found
        // no offer".
        std::optional<bool> offered;
        QTimer::singleShot(3000ms, Qt::PreciseTimer, &center, [&] { offered = center.offer().has_value(); });
        QTRY_VERIFY(offered);
        QVERIFY(*offered);
        QCOMPARE(changes.count(), 1);
    }

    void takeRunsRevertOnceAfterWithdrawing()
    {
        UndoCenter center(6s);
        int runs = 0;
        bool offerGoneWhenRun = false;
        center.propose(u"Done"_s, [&]() -> QCoro::Task<> {
            ++runs;
            // Read from inside the revert, so it holds only if take() withdraws the offer before
            // running it.
            offerGoneWhenRun = !center.offer().has_value();
            co_await QCoro::sleepFor(1ms);
        });
        bool finished = false;
        // A coroutine lambda must outlive its coroutine: keep it in a named variable.
        const auto takeTwice = [&]() -> QCoro::Task<> {
            co_await center.take();
            co_await center.take(); // nothing left to run
            finished = true;
        };
        // The coroutine starts at once and goes on after its task is dropped; waiting for finished
        // keeps the captured locals alive meanwhile.
        takeTwice();
        QTRY_VERIFY(finished);
        QCOMPARE(runs, 1);
        QVERIFY(offerGoneWhenRun);
    }

    void takeOnDeletedItemOrNothingRunsNothing()
    {
        UndoCenter center(6s);
        center.take(); // no offer: nothing to do
        center.show(u"a"_s, u"Gone"_s);
        center.take();
        // No event loop turn comes before this check, so take() must withdraw the offer before it
        // first suspends.
        QVERIFY(!center.offer().has_value());
    }

    void expiredActionNeverRuns()
    {
        UndoCenter center(50ms);
        bool ran = false;
        center.propose(u"Dropped"_s, [&]() -> QCoro::Task<> {
            ran = true;
            co_return;
        });
        // Expiry has to drop the revert along with the offer, or the take() below would still find
        // something to run.
        QTRY_VERIFY(!center.offer().has_value());
        center.take();
        QVERIFY(!ran);
    }

    void clearAfterExpiryRaisesNoChange()
    {
        UndoCenter center(30ms);
        QSignalSpy changes(&center, &UndoCenter::offerChanged);
        center.show(u"a"_s, u"x"_s);
        QTRY_VERIFY(!center.offer().has_value());
        // One signal for the offer and one for its expiry; clear() then has nothing to withdraw
        // and must leave the count at 2.
        QCOMPARE(changes.count(), 2);
        center.clear();
        QCOMPARE(changes.count(), 2);
    }
};

ORVELLA_TEST_MAIN(TestUndoCenter)
#include "tst_undocenter.moc"
