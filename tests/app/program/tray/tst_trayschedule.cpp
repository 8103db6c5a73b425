// The daily reminder's rules without a timer: when it fires next for a
// moment, an hour and a time zone (daylight saving included), and its words.

#include "app/program/reminderschedule.h"
#include "testenvironment.h"

#include <QTest>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// Fixes the year at 2026, so a row names only month, day and time; utc(3, 14, 13) is 13:00 UTC on
// 14 March, which is 9:00 in New York.
QDateTime utc(int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

} // namespace

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once for
// each row, fetching the columns by name. The functions under test get every input as an argument,
// the current moment included, so no clock or store has to be set up.
class TestTraySchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nextFire_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QByteArray>("zone");
        // An invalid QDate() means that no reminder has fired yet; nextFire() turns it into
        // std::nullopt.
        QTest::addColumn<QDate>("firedOn");
        QTest::addColumn<QDateTime>("expected");
        const QByteArray ny = "America/New_York";
        // New York is UTC-4 in summer time (from 8 March 2026, 02:00) and
        // UTC-5 before it and after 1 November 2026, 02:00.
        QTest::newRow("a minute before the hour: today")
            << utc(3, 14, 12, 59) << 9 << ny << QDate() << utc(3, 14, 13);
        QTest::newRow("a second after the hour: tomorrow")
            << utc(3, 14, 13, 0, 1) << 9 << ny << QDate() << utc(3, 15, 13);
        // The answer lies strictly after now: a reminder that re-aims at the very moment it fires
        // must not get that same moment back.
        QTest::newRow("exactly at the hour: tomorrow")
            << utc(3, 14, 13) << 9 << ny << QDate() << utc(3, 15, 13);
        QTest::newRow("a minute before midnight, hour 0")
            << utc(3, 15, 3, 59) << 0 << ny << QDate() << utc(3, 15, 4);
        QTest::newRow("late evening: tomorrow morning")
            << utc(3, 15, 3, 59) << 9 << ny << QDate() << utc(3, 15, 13);
        // It is 15:00 in New York. 9:00 the next day is already summer time, so 13:00 UTC;
        // counting 24 hours on from today's 14:00 UTC would land at 10:00.
        QTest::newRow("the evening before the clocks go forward")
            << utc(3, 7, 20) << 9 << ny << QDate() << utc(3, 8, 13);
        QTest::newRow("the evening before the clocks go back")
            << utc(10, 31, 20) << 9 << ny << QDate() << utc(11, 1, 14);
        // At 07:00 UTC the clocks jump from 2:00 to 3:00, so 2:00 never shows; the reminder comes
        // at the jump instead of being lost for the day.
        QTest::newRow("an hour the clocks skip: when they skip it")
            << utc(3, 8, 5) << 2 << ny << QDate() << utc(3, 8, 7);
        // 1:00 shows at 05:00 UTC and, after the clocks go back, again at 06:00 UTC.
        QTest::newRow("an hour the clocks show twice: the first")
            << utc(11, 1, 4) << 1 << ny << QDate() << utc(11, 1, 5);
        // The second 1:00, at 06:00 UTC the same day, is still ahead here; only the day in firedOn
        // rules it out.
        QTest::newRow("fired at the first, not again at the second")
            << utc(11, 1, 5, 0, 1) << 1 << ny << QDate(2026, 11, 1) << utc(11, 2, 6);
        // It is 8:00 in New York and 9:00 is still to come, yet the day already had its reminder.
        QTest::newRow("fired today, the clock put back: tomorrow")
            << utc(3, 14, 12) << 9 << ny << QDate(2026, 3, 14) << utc(3, 15, 13);
        QTest::newRow("another zone, another instant")
            << utc(3, 14, 7) << 9 << QByteArray("Europe/Paris") << QDate() << utc(3, 14, 8);
        QTest::newRow("hour 25 reads as 9") << utc(3, 14, 12) << 25 << ny << QDate() << utc(3, 14, 13);
        QTest::newRow("hour -1 reads as 9") << utc(3, 14, 12) << -1 << ny << QDate() << utc(3, 14, 13);
        QTest::newRow("hour 23") << utc(3, 14, 12) << 23 << ny << QDate() << utc(3, 15, 3);
    }

    void nextFire()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, hour);
        QFETCH(QByteArray, zone);
        QFETCH(QDate, firedOn);
        QFETCH(QDateTime, expected);
        const QTimeZone tz(zone);
        QVERIFY(tz.isValid());
        const QDateTime next =
            nextReminderFire(now, hour, tz, firedOn.isValid() ? std::optional(firedOn) : std::nullopt);
        QCOMPARE(next, expected);
        // Checked for every row, whatever instant the row expects.
        QVERIFY(next > now);
    }

    // Fired each time it comes due, a run of days gives one reminder a day,
    // at 9 on the clock, across both changes of the clocks.
    void oneReminderADayAllYear()
    {
        const QTimeZone zone("America/New_York");
        // Midnight UTC is still 19:00 on 31 December in New York, so the first reminder found is
        // that of 1 January.
        QDateTime now = utc(1, 1, 0);
        std::optional<QDate> firedOn;
        QList<QDate> days;
        while (now < utc(12, 31, 0)) {
            const QDateTime next = nextReminderFire(now, 9, zone, firedOn);
            // A failure here returns from the test, which also keeps the loop from running on with
            // a moment that does not advance.
            QVERIFY(next > now);
            QCOMPARE(next.toTimeZone(zone).time(), QTime(9, 0));
            // The day is the one in the reminder's zone, as nextReminderFire() takes it, not the
            // UTC one.
            firedOn = next.toTimeZone(zone).date();
            days.append(*firedOn);
            now = next;
        }
        QCOMPARE(days.size(), 365);
        // The count alone would miss a skipped day made up for by a doubled one.
        for (qsizetype i = 1; i < days.size(); ++i)
            QCOMPARE(days.at(i - 1).daysTo(days.at(i)), 1);
    }

    void usableHour_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("23") << 23 << 23;
        QTest::newRow("7") << 7 << 7;
        // An hour outside 0 to 23 becomes 9; it is not clamped to the nearest end, so 24 does not
        // give 23.
        QTest::newRow("24") << 24 << 9;
        QTest::newRow("-1") << -1 << 9;
        QTest::newRow("huge") << 1000000 << 9;
    }

    void usableHour()
    {
        QFETCH(int, hour);
        QFETCH(int, expected);
        QCOMPARE(usableReminderHour(hour), expected);
    }

    void summary_data()
    {
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("overdue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0, 0") << 0 << 0 << u"Nothing due today."_s;
        // With nothing due, the overdue count is left out of the text.
        QTest::newRow("0, 5") << 0 << 5 << u"Nothing due today."_s;
        QTest::newRow("1, 0") << 1 << 0 << u"1 item due today."_s;
        QTest::newRow("3, 0") << 3 << 0 << u"3 items due today."_s;
        // The overdue items are among those due, not on top of them: this is one item, and it is
        // late.
        QTest::newRow("1, 1") << 1 << 1 << u"1 item due today, 1 overdue."_s;
        QTest::newRow("3, 2") << 3 << 2 << u"3 items due today, 2 overdue."_s;
    }

    void summary()
    {
        QFETCH(int, due);
        QFETCH(int, overdue);
        QFETCH(QString, expected);
        QCOMPARE(reminderSummary(due, overdue), expected);
    }
};

ORVELLA_TEST_MAIN(TestTraySchedule)
#include "tst_trayschedule.moc"
