// The pure rules of the AI pane's history, credits and tune screens: day and
// month labels, and the cleaning and matching of focus terms.

#include "model/briefingdays.h"
#include "model/creditmonth.h"
#include "model/focusterms.h"

#include "testenvironment.h"

#include <QTest>

using namespace orvella;
using namespace Qt::StringLiterals;

// The day and month cases pass the moment, zone or locale they need as arguments, so the results
// do not hang on the machine's settings. Label functions hand back a text they cannot read
// unchanged, while the focus term functions clean, compare and limit what the user typed.
class TestTuneRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayLabels_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("localDay");
        QTest::addColumn<QString>("expected");

        const QTimeZone utc = QTimeZone::utc();
        // 00:30 on 15 March in Berlin is still 14 March in UTC.
        const QDateTime justAfterMidnight(QDate(2026, 3, 14), QTime(23, 30), utc);
        // Berlin is an hour ahead of UTC on this date, so this is 23:59 there and the local day is
        // still 14 March.
        const QDateTime justBeforeMidnight(QDate(2026, 3, 14), QTime(22, 59), utc);
        QTest::newRow("today after local midnight") << justAfterMidnight << u"2026-03-15"_s << u"Today"_s;
        QTest::newRow("yesterday after local midnight")
            << justAfterMidnight << u"2026-03-14"_s << u"Yesterday"_s;
        QTest::newRow("today before local midnight") << justBeforeMidnight << u"2026-03-14"_s << u"Today"_s;
        // Only the current day and the one before it have a word; a day ahead is written as a
        // date.
        QTest::newRow("tomorrow is a date") << justBeforeMidnight << u"2026-03-15"_s << u"Sun, Mar 15"_s;
        QTest::newRow("last year has no year") << justBeforeMidnight << u"2025-03-05"_s << u"Wed, Mar 5"_s;
        QTest::newRow("short digits") << justBeforeMidnight << u"2026-3-14"_s << u"Today"_s;
        // From here on the text is no day that can be read, and it must come back as it was. The
        // rows with a space, a sign or Arabic digits hold the parser to plain digits:
        // QString::toInt() alone would accept " 3" and "+4".
        QTest::newRow("month 13") << justBeforeMidnight << u"2026-13-01"_s << u"2026-13-01"_s;
        QTest::newRow("february 30") << justBeforeMidnight << u"2026-02-30"_s << u"2026-02-30"_s;
        QTest::newRow("space in month") << justBeforeMidnight << u"2026- 3-14"_s << u"2026- 3-14"_s;
        QTest::newRow("signed day") << justBeforeMidnight << u"2026-03-+4"_s << u"2026-03-+4"_s;
        QTest::newRow("arabic digits") << justBeforeMidnight << u"٢٠٢٦-03-14"_s << u"٢٠٢٦-03-14"_s;
        QTest::newRow("garbage") << justBeforeMidnight << u"garbage"_s << u"garbage"_s;
        QTest::newRow("empty") << justBeforeMidnight << QString() << QString();
    }

    void dayLabels()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, localDay);
        QFETCH(QString, expected);
        const QTimeZone berlin("Europe/Berlin");
        // The zone decides which day is today: at 23:30 UTC on 14 March the Berlin day is already
        // the 15th.
        QCOMPARE(BriefingDays::day(localDay, now, berlin, QLocale(u"en_US"_s)), expected);
    }

    void stampsAroundMidnight()
    {
        const QTimeZone berlin("Europe/Berlin");
        const QLocale us(u"en_US"_s);
        const QDateTime now(QDate(2026, 3, 14), QTime(23, 30), QTimeZone::utc()); // 00:30 local, 15 March
        const QString time = us.toString(QTime(0, 25), QLocale::ShortFormat);
        // 300 seconds before now is 23:25 UTC, which is 00:25 on 15 March in Berlin.
        QCOMPARE(BriefingDays::stamp(now.addSecs(-300), now, berlin, us), u"Today at "_s + time);
        const QDateTime lastNight(QDate(2026, 3, 14), QTime(22, 55), QTimeZone::utc()); // 23:55 local
        // Only 35 minutes before now, yet "Yesterday": the local calendar day counts, not the time
        // gone by.
        QCOMPARE(BriefingDays::stamp(lastNight, now, berlin, us),
                 u"Yesterday at "_s + us.toString(QTime(23, 55), QLocale::ShortFormat));
        const QDateTime earlier(QDate(2026, 3, 5), QTime(8, 0), QTimeZone::utc());
        // 08:00 UTC is 09:00 in Berlin, so the time of day is converted to the zone as well as the
        // date.
        QCOMPARE(BriefingDays::stamp(earlier, now, berlin, us),
                 u"Thu, Mar 5 at "_s + us.toString(QTime(9, 0), QLocale::ShortFormat));
        // The same moment in another locale: the order of day and month and the form of the time
        // both follow the locale.
        QCOMPARE(BriefingDays::stamp(earlier, now, berlin, QLocale(u"en_GB"_s)), u"Thu, 5 Mar at 09:00"_s);
    }

    void monthNames_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two digits") << u"2026-03"_s << u"March 2026"_s;
        QTest::newRow("one digit") << u"2026-3"_s << u"March 2026"_s;
        QTest::newRow("december") << u"2025-12"_s << u"December 2025"_s;
        // Empty pieces do not count as parts: "2026--03-" still gives a year and a month. The full
        // day further down has three real parts and the lone year has one, so both come back
        // unchanged.
        QTest::newRow("empty pieces dropped") << u"2026--03-"_s << u"March 2026"_s;
        QTest::newRow("month 13") << u"2026-13"_s << u"2026-13"_s;
        QTest::newRow("month 0") << u"2026-0"_s << u"2026-0"_s;
        QTest::newRow("year only") << u"2026"_s << u"2026"_s;
        QTest::newRow("full day") << u"2026-03-01"_s << u"2026-03-01"_s;
        QTest::newRow("space before month") << u"2026- 3"_s << u"2026- 3"_s;
        QTest::newRow("space after year") << u"2026 -3"_s << u"2026 -3"_s;
        QTest::newRow("letters") << u"20x6-03"_s << u"20x6-03"_s;
        QTest::newRow("signed month") << u"2026-+3"_s << u"2026-+3"_s;
        QTest::newRow("arabic digits") << u"\u0662\u0660\u0662\u0666-03"_s << u"\u0662\u0660\u0662\u0666-03"_s;
        // Twenty digits do not fit even a 64-bit integer, so the text is returned instead of a
        // wrapped or cut year.
        QTest::newRow("huge year") << u"99999999999999999999-03"_s << u"99999999999999999999-03"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void monthNames()
    {
        QFETCH(QString, period);
        QFETCH(QString, expected);
        QCOMPARE(creditMonthName(period, QLocale(u"en_US"_s)), expected);
    }

    void normalising_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        // Runs of white space become one space and the ends are trimmed. "anna berg" then repeats
        // "Anna Berg" but for its case, so the first spelling stays, and the blank entry is
        // dropped.
        QTest::newRow("spaces, repeats, blanks, tabs")
            << QStringList {u"  Anna   Berg "_s, u"anna berg"_s, QString(), u"Project\tX"_s}
            << QStringList {u"Anna Berg"_s, u"Project X"_s};
        QTest::newRow("zero-width space splits")
            << QStringList {u"Anna\u200BBerg"_s} << QStringList {u"Anna Berg"_s};
        // Both spellings count as one term, and the first is kept as typed: the decomposed form is
        // not rewritten to the composed one.
        QTest::newRow("accents composed or not are one term")
            << QStringList {u"E\u0301mile"_s, u"\u00C9mile"_s} << QStringList {u"E\u0301mile"_s};
        QTest::newRow("line breaks only") << QStringList {u"\n\r\n"_s} << QStringList {};
        const QString sixtyOne = QString(59, u'a') + u" b"_s;
        // The input has 61 characters: 59 letters, a space and "b". Cutting to 60 leaves the space
        // at the end, so a trim is needed after the cut too, which gives 59.
        QTest::newRow("cut to sixty then trimmed")
            << QStringList {sixtyOne} << QStringList {QString(59, u'a')};
        const QString flag = u"\U0001F1E9\U0001F1EA"_s; // two scalars, one character
        // The limit counts characters as a reader sees them. 59 letters and the flag make 60,
        // though they take 63 UTF-16 code units, so only the "y" goes.
        QTest::newRow("a character is never split")
            << QStringList {QString(59, u'x') + flag + u"y"_s} << QStringList {QString(59, u'x') + flag};
        QStringList twelve;
        for (int i = 0; i < 12; ++i)
            twelve.append(u"term %1"_s.arg(i));
        // The first ten stay in their order, "term 0" to "term 9".
        QTest::newRow("at most ten") << twelve << twelve.mid(0, 10);
        QTest::newRow("empty") << QStringList {} << QStringList {};
    }

    void normalising()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        QCOMPARE(FocusLimits::normalise(input), expected);
    }

    void matching_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // A term matches whole words only, whatever their case. Letters, digits and combining
        // accents next to a hit spoil it; apostrophe, hyphen and underscore do not. The underscore
        // row would fail with a regular expression's \b, which takes it for a word character.
        QTest::newRow("prefix of a word") << u"ann"_s << u"Anna called"_s << false;
        QTest::newRow("apostrophe") << u"anna"_s << u"Anna's notes"_s << true;
        QTest::newRow("hyphen") << u"anna"_s << u"anna-lena"_s << true;
        QTest::newRow("underscore") << u"anna"_s << u"foo_anna"_s << true;
        QTest::newRow("two words") << u"project x"_s << u"Review Project X today"_s << true;
        QTest::newRow("inside a longer word") << u"anna"_s << u"annabel"_s << false;
        // The hit inside "xab" is spoiled by the letter before it, so the search has to go on to
        // the one at index 4.
        QTest::newRow("second hit") << u"ab"_s << u"xab ab"_s << true;
        QTest::newRow("decomposed text") << u"caf\u00E9"_s << u"CAFE\u0301 talk"_s << true;
        QTest::newRow("decomposed term") << u"cafe\u0301"_s << u"Caf\u00E9"_s << true;
        QTest::newRow("accent is a word character") << u"cafe"_s << u"cafe\u0301"_s << false;
        QTest::newRow("digits are word characters") << u"q1"_s << u"q12 review"_s << false;
        // Each of these letters is a surrogate pair. The neighbour must be read as a whole code
        // point, since a lone surrogate does not count as a letter.
        QTest::newRow("non-BMP letters") << u"\U00010400"_s << u"\U00010401\U00010400"_s << false;
        QTest::newRow("non-BMP alone") << u"\U00010400"_s << u"say \U00010400!"_s << true;
        QTest::newRow("trimmed term") << u"  anna "_s << u"with anna"_s << true;
        // Trimming leaves nothing of this term, and an empty text would otherwise be found
        // everywhere.
        QTest::newRow("blank term") << u"   "_s << u"anything"_s << false;
        QTest::newRow("empty text") << u"anna"_s << QString() << false;
    }

    void matching()
    {
        QFETCH(QString, term);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(FocusMatch::matches(text, term), expected);
    }

    void hitsLookAtEachFieldOnItsOwn()
    {
        Item item(u"i-1"_s, u"Call Anna"_s, Priority::Medium, {}, Section::Action, Channel::Self,
                  ItemStatus::Open, Origin::User, QDateTime());
        // The hits are the terms as they were passed and in that order, so "anna" and "Anna" are
        // both reported; repeats are not merged here.
        QCOMPARE(FocusMatch::hits(item, {u"anna"_s, u"berg"_s, u"Anna"_s}),
                 (QStringList {u"anna"_s, u"Anna"_s}));
        QVERIFY(!FocusMatch::isFocused(item, {u"anna berg"_s}));
        item.note = u"Berg project"_s;
        // Title and note joined would read "Call Anna Berg project" and contain the term. Each
        // field is searched by itself, so it must not match.
        QVERIFY2(!FocusMatch::isFocused(item, {u"anna berg"_s}), "a term spans title and note");
        QVERIFY(FocusMatch::isFocused(item, {u"berg"_s}));
        item.source = u"Project X"_s;
        QCOMPARE(FocusMatch::hits(item, {u"project x"_s}), QStringList {u"project x"_s});
        QVERIFY(FocusMatch::hits(item, {}).isEmpty());
    }

    void theAddRule()
    {
        const QStringList listed {u"Anna"_s, u"Project X"_s};
        // The comparison ignores case and blanks at the ends.
        QVERIFY(FocusDraft::duplicate(u"  anna "_s, listed));
        QVERIFY(!FocusDraft::addable(u"anna"_s, listed, false));
        QVERIFY(!FocusDraft::addable(u" \t "_s, listed, false));
        // A blank draft is no duplicate, but it is not addable either, so a false duplicate()
        // alone does not mean that a term can be added.
        QVERIFY(!FocusDraft::duplicate(u" \t "_s, listed));
        QVERIFY(FocusDraft::addable(u"Berg"_s, listed, false));
        // The last argument blocks adding by itself: the same term and list pass with false.
        QVERIFY(!FocusDraft::addable(u"Berg"_s, listed, true));
        // Two spaces differ from the listed term before cleaning, so it is addable.
        QVERIFY(FocusDraft::addable(u"Project  X"_s, listed, false));

        QStringList nine;
        for (int i = 0; i < 9; ++i)
            nine.append(u"t%1"_s.arg(i));
        // Nine listed terms leave room for a tenth. With ten the list is full, the same limit that
        // normalise() cuts to.
        QVERIFY(FocusDraft::addable(u"new"_s, nine, false));
        QVERIFY(!FocusDraft::addable(u"new"_s, nine + QStringList {u"t9"_s}, false));
    }
};

ORVELLA_TEST_MAIN(TestTuneRules)
#include "tst_tunerules.moc"
