/*
 * Checks the words shown for a due day, the locale's short date behind them, an item's overdue and
 * due-by-today tests, and the plain line made from a note's Markdown web links. Each check pairs a
 * table of rows with a body that runs once per row. For due words a row gives an instant, which is
 * first turned into a calendar day; that day is then handed to the label code as "today". The same
 * pair of days goes through three entry points, which must agree on the words.
 */
#include "builders.h"
#include "model/duelabel.h"
#include "model/item.h"
#include "model/noteline.h"
#include "model/shortdateformat.h"
#include "model/wiredate.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Gives the calendar day of a UTC instant in the device's zone: "2026-03-15T02:00:00Z" is 22:00 on
// March 14 in New York. The parsed result is dereferenced unchecked, so a row must hold a valid
// instant.
QDate todayAt(const QString &instant)
{
    return WireDate::dayOf(*WireDate::instant(instant));
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data fills the table for the slot of the
// same name without that ending. Renaming one of a pair alone cuts the test off from its rows.
class TestDueLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "now" is an instant as the clock gives it; the test zone is America/New_York,
    // where daylight-saving time starts on 2026-03-08 and ends on 2026-11-01.
    void dueWords_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("words");

        const QString saturday = u"2026-03-14T15:00:00Z"_s; // 11:00 on Saturday the 14th
        QTest::newRow("today") << saturday << QDate(2026, 3, 14) << u"Today"_s;
        QTest::newRow("tomorrow") << saturday << QDate(2026, 3, 15) << u"Tomorrow"_s;
        QTest::newRow("yesterday") << saturday << QDate(2026, 3, 13) << u"Yesterday"_s;
        QTest::newRow("2 days ago") << saturday << QDate(2026, 3, 12) << u"2 days ago"_s;
        QTest::newRow("5 days ago") << saturday << QDate(2026, 3, 9) << u"5 days ago"_s;
        // Six calendar days back, but an hour short of six times 24 hours.
        QTest::newRow("6 days ago, across the clock change")
            << saturday << QDate(2026, 3, 8) << u"6 days ago"_s;
        // The count of days stops at 6. A week back falls on the same weekday as today, and from
        // there on the date itself is shown. Looking forward, only tomorrow has a word, so two
        // days ahead is already a date.
        QTest::newRow("7 days ago") << saturday << QDate(2026, 3, 7) << u"Sat, Mar 7"_s;
        QTest::newRow("in two days") << saturday << QDate(2026, 3, 16) << u"Mon, Mar 16"_s;
        // The year is left out even when it is not the current one.
        QTest::newRow("next year") << saturday << QDate(2027, 1, 1) << u"Fri, Jan 1"_s;
        QTest::newRow("last year") << saturday << QDate(2025, 12, 25) << u"Thu, Dec 25"_s;

        // Only the calendar days count, in the device's zone, never UTC's day or the hours.
        QTest::newRow("just after midnight") << u"2026-03-14T04:30:00Z"_s << QDate(2026, 3, 14) << u"Today"_s;
        // 22:00 on the 14th in New York. Taking UTC's day, the 15th, would give "Yesterday".
        QTest::newRow("late evening, UTC already tomorrow")
            << u"2026-03-15T02:00:00Z"_s << QDate(2026, 3, 14) << u"Today"_s;
        // 23:59 on the 14th: the due day starts in one minute and still counts as a full day
        // ahead.
        QTest::newRow("last minute of the day")
            << u"2026-03-15T03:59:00Z"_s << QDate(2026, 3, 15) << u"Tomorrow"_s;

        // The day the clocks go forward is 23 hours long.
        QTest::newRow("spring forward, before the change")
            << u"2026-03-08T06:59:00Z"_s << QDate(2026, 3, 8) << u"Today"_s;
        QTest::newRow("spring forward, late evening")
            << u"2026-03-09T03:30:00Z"_s << QDate(2026, 3, 9) << u"Tomorrow"_s;
        // 23:30 on the 8th, 46.5 hours after the 7th began, yet one calendar day apart.
        QTest::newRow("spring forward, the day before")
            << u"2026-03-09T03:30:00Z"_s << QDate(2026, 3, 7) << u"Yesterday"_s;
        // The day the clocks go back is 25 hours long.
        QTest::newRow("fall back, first 1:30")
            << u"2026-11-01T05:30:00Z"_s << QDate(2026, 11, 1) << u"Today"_s;
        QTest::newRow("fall back, second 1:30")
            << u"2026-11-01T06:30:00Z"_s << QDate(2026, 11, 1) << u"Today"_s;
        // 23:30 on November 1, now at UTC-5. October 26 began 168.5 hours earlier, so dividing
        // hours by 24 would give 7 days and the wrong wording.
        QTest::newRow("fall back, late evening")
            << u"2026-11-02T04:30:00Z"_s << QDate(2026, 10, 26) << u"6 days ago"_s;
        QTest::newRow("fall back, a week back")
            << u"2026-11-02T04:30:00Z"_s << QDate(2026, 10, 25) << u"Sun, Oct 25"_s;
    }

    void dueWords()
    {
        // QFETCH looks a column up by this variable's name, and its type must match the one given
        // to addColumn.
        QFETCH(QString, now);
        QFETCH(QDate, due);
        QFETCH(QString, words);

        const QDate today = todayAt(now);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(DueLabel::text(due, today, us), words);
        QCOMPARE(DueLabel::text(due, today, ShortDateFormat(us)), words);

        Item item = makeItem(u"a"_s);
        item.due = due;
        // No locale is passed here, so the rows hold only while the item's own choice of format
        // gives US English text.
        QCOMPARE(item.dueLabel(today), std::optional(words));
    }

    void shortDateFollowsTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        const QDate day(2026, 3, 7);
        QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << u"Sat, Mar 7"_s;
        QTest::newRow("British English")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << u"Sat, 7 Mar"_s;
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << u"Sa., 7. März"_s;
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << u"sam. 7 mars"_s;
        QTest::newRow("Japanese, the year first")
            << QLocale(QLocale::Japanese, QLocale::Japan) << u"3月7日土"_s;
        // Neither the year nor the text that follows it may remain, while the dot of the shortened
        // month stays.
        QTest::newRow("Russian, text after the year") << QLocale(QLocale::Russian, QLocale::Russia)
                                                      << u"сб, 7 мар."_s;
        // The "de" between day and month belongs to the result; one that would lead on to the year
        // does not.
        QTest::newRow("Spanish, quoted words") << QLocale(QLocale::Spanish, QLocale::Spain) << u"sáb, 7 de mar"_s;
        QTest::newRow("Hungarian, the weekday last")
            << QLocale(QLocale::Hungarian, QLocale::Hungary) << u"márc. 7., Szo"_s;
    }

    void shortDateFollowsTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QCOMPARE(ShortDateFormat(locale).format(QDate(2026, 3, 7)), text);
        // Thirteen days back is beyond the "days ago" range, so the label must be exactly the
        // short date.
        QCOMPARE(DueLabel::text(QDate(2026, 3, 7), QDate(2026, 3, 20), locale), text);
    }

    void itemDayTests_data()
    {
        QTest::addColumn<ItemStatus>("status");
        QTest::addColumn<QDate>("due"); // invalid: no due day
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<bool>("dueByToday");

        const QDate today(2026, 3, 14);
        QTest::newRow("open, due yesterday") << ItemStatus::Open << today.addDays(-1) << true << true;
        QTest::newRow("open, due today") << ItemStatus::Open << today << false << true;
        QTest::newRow("open, due tomorrow") << ItemStatus::Open << today.addDays(1) << false << false;
        // Being done clears overdue but not due-by-today, which looks at the day alone.
        QTest::newRow("done, due last week") << ItemStatus::Done << today.addDays(-7) << false << true;
        QTest::newRow("done, due tomorrow") << ItemStatus::Done << today.addDays(1) << false << false;
        QTest::newRow("open, no due day") << ItemStatus::Open << QDate() << false << false;
        QTest::newRow("done, no due day") << ItemStatus::Done << QDate() << false << false;
    }

    void itemDayTests()
    {
        QFETCH(ItemStatus, status);
        QFETCH(QDate, due);
        QFETCH(bool, overdue);
        QFETCH(bool, dueByToday);

        Item item = makeItem(u"a"_s);
        item.status = status;
        if (due.isValid())
            item.due = due;
        // Must be the same day as in the data function, whose due days are counted from it.
        const QDate today(2026, 3, 14);
        QCOMPARE(item.isOverdue(today), overdue);
        QCOMPARE(item.isToday(today), dueByToday);
        QCOMPARE(item.dueLabel(today).has_value(), due.isValid());
    }

    void noteLine_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("line");

        QTest::newRow("web link, then mail link")
            << u"See [the brief](https://example.com/brief) or [write](mailto:robin@example.com)"_s
            << u"See the brief or [write](mailto:robin@example.com)"_s;
        QTest::newRow("scheme in capitals") << u"[Docs](HTTPS://example.com)"_s << u"Docs"_s;
        QTest::newRow("plain http") << u"[Wiki](http://wiki.local/p)!"_s << u"Wiki!"_s;
        QTest::newRow("every match, line breaks kept")
            << u"a [x](https://a.example)\nb [y](https://b.example) c"_s << u"a x\nb y c"_s;
        // A label or address that breaks the pattern leaves the whole link as typed, brackets
        // included.
        QTest::newRow("label across a line break")
            << u"[two\nlines](https://example.com)"_s << u"[two\nlines](https://example.com)"_s;
        QTest::newRow("address with a blank")
            << u"[a](https://example.com/a b)"_s << u"[a](https://example.com/a b)"_s;
        QTest::newRow("address with a wide blank")
            << u"[a](https://example.com/a\u2003b)"_s << u"[a](https://example.com/a\u2003b)"_s;
        // The address ends at the first closing parenthesis, so "Foo_(bar" is taken as its end and
        // the second ")" stays behind the label.
        QTest::newRow("address with a parenthesis")
            << u"[Foo](https://en.example.org/wiki/Foo_(bar))"_s << u"Foo)"_s;
        QTest::newRow("no scheme") << u"[a](example.com)"_s << u"[a](example.com)"_s;
        QTest::newRow("script") << u"[a](javascript:alert(1))"_s << u"[a](javascript:alert(1))"_s;
        QTest::newRow("empty label") << u"[](https://example.com)"_s << u"[](https://example.com)"_s;
        QTest::newRow("no link") << u"Call Robin (after 3pm) [urgent]"_s
                                 << u"Call Robin (after 3pm) [urgent]"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void noteLine()
    {
        QFETCH(QString, note);
        QFETCH(QString, line);
        // The qualifier is needed because this slot has the same name and would hide the free
        // function.
        QCOMPARE(orvella::noteLine(note), line);
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file; without it
// the class lacks its meta-object code.
ORVELLA_TEST_MAIN(TestDueLabel)
#include "tst_duelabel.moc"
