// The daily reminder over a store loaded from the stand-in service, a still
// clock and a notifier of the test's own: what it sets up, when it fires,
// what it says when it fires, and what opening it does. Then the same
// reminder in the running program.

#include "app/program/appdelegate.h"
#include "app/program/dailyreminder.h"
#include "app/program/orvellaapp.h"
#include "fakeconnectivitymonitor.h"
#include "fakenotifier.h"
#include "faketrayhost.h"
#include "model/wiredate.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QDateTime newYork(QDate day, QTime time)
{
    return QDateTime(day, time, QTimeZone("America/New_York")).toUTC();
}

} // namespace

class TestTrayReminder : public QObject
{
    Q_OBJECT

    WindowFixture fixture;
    FakeNotifier notifier;
    std::unique_ptr<DailyReminder> reminder;
    int opens = 0;
    // 14 March 2026: New York keeps summer time.
    const QDate day {2026, 3, 14};

    void seedDue(const QString &id, int offset, bool done = false)
    {
        fixture.service->list().seedItem({{u"id"_s, id},
                                          {u"title"_s, u"Item "_s + id},
                                          {u"due"_s, day.addDays(offset).toString(Qt::ISODate)},
                                          {u"status"_s, done ? u"done"_s : u"open"_s}});
    }

    void sync() { QVERIFY(finish(reminder->sync()).succeeded()); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        fixture.clock.set(newYork(day, QTime(8, 0)));
        seedDue(u"a"_s, 0);
        fixture.makeStore();
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        notifier.available = true;
        notifier.availabilityChecks = 0;
        notifier.shown.clear();
        opens = 0;
        reminder =
            std::make_unique<DailyReminder>(*fixture.store, *fixture.preferences, notifier, fixture.clock);
        reminder->setOpenMainWindow([this] { ++opens; });
        fixture.preferences->setDailyReminder(true);
        fixture.preferences->setReminderHour(9);
    }

    void cleanup()
    {
        reminder.reset();
        fixture.stopWindow();
    }

    void offLeavesNothingPendingAndOnAimsAtTheHour()
    {
        fixture.preferences->setDailyReminder(false);
        sync();
        QCOMPARE(reminder->nextFire(), std::nullopt);
        QCOMPARE(reminder->wait(), std::nullopt);
        QCOMPARE(notifier.availabilityChecks, 0);

        fixture.preferences->setDailyReminder(true);
        sync();
        QCOMPARE(reminder->nextFire(), std::optional(newYork(day, QTime(9, 0))));
        QVERIFY(reminder->scheduled().has_value());
        // Never a wait of zero, never longer than the wall-clock check.
        QCOMPARE(reminder->wait(), std::optional(DailyReminder::wallClockCheck));

        fixture.preferences->setDailyReminder(false);
        sync();
        QCOMPARE(reminder->nextFire(), std::nullopt);
        QCOMPARE(reminder->scheduled(), std::nullopt);
        QCOMPARE(reminder->wait(), std::nullopt);
        // Turned off, the last delivered reminder is left where it is.
        QVERIFY(notifier.closed.isEmpty());
        QVERIFY(notifier.shown.isEmpty());
    }

    void theSameStateSetsUpOnceAndANewDayAgain()
    {
        sync();
        sync();
        QCOMPARE(notifier.availabilityChecks, 1);
        fixture.clock.set(newYork(day.addDays(1), QTime(8, 0)));
        sync();
        QCOMPARE(notifier.availabilityChecks, 2);
        QCOMPARE(reminder->scheduled()->day, day.addDays(1));
        QCOMPARE(reminder->nextFire(), std::optional(newYork(day.addDays(1), QTime(9, 0))));
    }

    void aChangedHourAimsAgain()
    {
        sync();
        QCOMPARE(reminder->nextFire(), std::optional(newYork(day, QTime(9, 0))));
        fixture.preferences->setReminderHour(7);
        // The preference's own signal synchronises as well.
        QTRY_COMPARE(reminder->nextFire(), std::optional(newYork(day.addDays(1), QTime(7, 0))));
        sync();
        QCOMPARE(reminder->scheduled()->hour, 7);
    }

    // Fired at nine, then moved to three the same day: it fires again at three.
    void anHourMovedLaterTheSameDayStillFiresToday()
    {
        sync();
        fixture.clock.set(newYork(day, QTime(9, 0)));
        reminder->check();
        QTRY_COMPARE(notifier.shown.size(), 1);
        QCOMPARE(reminder->nextFire(), std::optional(newYork(day.addDays(1), QTime(9, 0))));

        fixture.clock.set(newYork(day, QTime(10, 0)));
        fixture.preferences->setReminderHour(15);
        QTRY_COMPARE(reminder->nextFire(), std::optional(newYork(day, QTime(15, 0))));
        fixture.clock.set(newYork(day, QTime(15, 0)));
        reminder->check();
        QTRY_COMPARE(notifier.shown.size(), 2);
        QCOMPARE(reminder->nextFire(), std::optional(newYork(day.addDays(1), QTime(15, 0))));

        // Moved back to nine, which has passed today: tomorrow.
        fixture.preferences->setReminderHour(9);
        QTRY_COMPARE(reminder->nextFire(), std::optional(newYork(day.addDays(1), QTime(9, 0))));
    }

    void anHourOutOfRangeReadsAsNine()
    {
        fixture.preferences->setReminderHour(25);
        sync();
        QCOMPARE(reminder->nextFire(), std::optional(newYork(day, QTime(9, 0))));
        QCOMPARE(reminder->scheduled()->hour, 9);
    }

    void withoutANotificationServiceNothingIsSetUpAndTheNextCallAsksAgain()
    {
        notifier.available = false;
        sync();
        QCOMPARE(reminder->nextFire(), std::nullopt);
        QCOMPARE(reminder->scheduled(), std::nullopt);
        QVERIFY(fixture.preferences->dailyReminder());
        notifier.available = true;
        sync();
        QCOMPARE(notifier.availabilityChecks, 2);
        QVERIFY(reminder->nextFire().has_value());
    }

    void theTextIsWorkedOutWhenItFires()
    {
        sync();
        QCOMPARE(reminder->scheduled()->due, 1);
        // After the reminder was set up the list changes, and nothing
        // synchronises again (say the program is offline).
        seedDue(u"b"_s, 0);
        seedDue(u"c"_s, -1);
        seedDue(u"d"_s, -3);
        seedDue(u"e"_s, 0, true);
        fixture.service->list().bump();
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        QCOMPARE(fixture.store->dueCount(), 4);
        QCOMPARE(reminder->scheduled()->due, 1);

        fixture.clock.set(newYork(day, QTime(9, 0)));
        reminder->check();
        QTRY_COMPARE(notifier.shown.size(), 1);
        QCOMPARE(notifier.shown.first().tag, u"orvella.daily"_s);
        QCOMPARE(notifier.shown.first().title, u"Orvella"_s);
        QCOMPARE(notifier.shown.first().body, u"4 items due today, 2 overdue."_s);
        // With the desktop's notification sound.
        QCOMPARE(notifier.shown.first().sound, Notifier::Sound::Default);
    }

    void aLateWakeFiresOnceAndAimsAtTheNextDay()
    {
        sync();
        QSignalSpy fired(reminder.get(), &DailyReminder::fired);
        // Before the hour: nothing, however often it looks.
        fixture.clock.set(newYork(day, QTime(8, 59, 30)));
        reminder->check();
        QCOMPARE(reminder->wait(), std::optional(30000ms));
        // The machine slept through the hour.
        fixture.clock.set(newYork(day, QTime(14, 30)));
        for (int i = 0; i < 5; ++i)
            reminder->check();
        QTRY_COMPARE(notifier.shown.size(), 1);
        QCOMPARE(fired.size(), 1);
        QCOMPARE(reminder->nextFire(), std::optional(newYork(day.addDays(1), QTime(9, 0))));
        QVERIFY(*reminder->wait() >= 1ms && *reminder->wait() <= DailyReminder::wallClockCheck);
        // Its own timer does not fire again at once either.
        QTest::qWait(50);
        QCOMPARE(notifier.shown.size(), 1);
    }

    void aNewTimeZoneMovesTheReminder()
    {
        QTimeZone zone("America/New_York");
        reminder->setTimeZoneSource([&zone] { return zone; });
        sync();
        QCOMPARE(reminder->nextFire(), std::optional(newYork(day, QTime(9, 0))));
        // The traveller lands in Chicago, an hour behind: the next check re-aims.
        zone = QTimeZone("America/Chicago");
        reminder->check();
        QCOMPARE(reminder->nextFire(),
                 std::optional(QDateTime(day, QTime(9, 0), QTimeZone("America/Chicago")).toUTC()));
        QVERIFY(notifier.shown.isEmpty());
    }

    void openingTheReminderOpensTheMainWindow()
    {
        notifier.click(u"orvella.other"_s);
        QCOMPARE(opens, 0);
        notifier.click(DailyReminder::tag);
        QCOMPARE(opens, 1);
    }

    // The program builds the reminder, the launch sets it up, and opening it
    // brings the main window.
    void theProgramKeepsTheReminder()
    {
        reminder.reset();
        FakeNotifier *made = nullptr;
        FakeTrayHost noTray;
        OrvellaApp app(PlatformServices {
            .session = *fixture.network,
            .secrets = fixture.secrets,
            .keyringService = fixture.keychain->service(),
            .baseURL = fixture.service->baseURL(),
            .settings = *fixture.settings,
            .loginItem = fixture.loginItem,
            .desktopAppearance = fixture.appearance,
            .clock = fixture.clock,
            .links = fixture.links,
            .dataDirectory = fixture.folder->filePath(u"data"_s),
            .makeConnectivityMonitor = [] { return std::make_unique<FakeConnectivityMonitor>(); },
            .trayHost = noTray,
            .quit = [] {},
            .canLeaveTaskbar = false,
            .timeZone = [] { return u"America/New_York"_s; },
            .makeNotifier =
                [&made] {
                    auto fake = std::make_unique<FakeNotifier>();
                    made = fake.get();
                    return fake;
                },
        });
        QSignalSpy started(&app, &OrvellaApp::started);
        app.start();
        QTRY_COMPARE(started.size(), 1);
        QVERIFY(made);
        // The launch ends with the time zone, after the reminder.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/timezone"_s).size(), 1);
        QVERIFY(made->availabilityChecks >= 1);

        QPointer<QWidget> window = app.mainWindow();
        QVERIFY(window);
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
        made->click(u"somebody.else"_s);
        QCOMPARE(app.mainWindow(), nullptr);
        made->click(DailyReminder::tag);
        QVERIFY(app.mainWindow());
        QVERIFY(app.mainWindow()->isVisible());
        QVERIFY(requestsSettled(fixture));
    }
};

ORVELLA_TEST_MAIN(TestTrayReminder)
#include "tst_trayreminder.moc"
