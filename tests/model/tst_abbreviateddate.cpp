// The abbreviated day the account, people and editing screens show: the
// locale's arrangement, short month names, no weekday, and the day on the
// device's calendar rather than UTC's.

#include "model/abbreviateddate.h"
#include "testenvironment.h"

using namespace orvella;
using namespace Qt::StringLiterals;

// The rows hold instants as UTC text while the expected days are local, so they hold only while
// the process runs in the test zone. The text test checks finished strings; the pattern test
// checks what must hold for a locale without spelling out its format.
class TestAbbreviatedDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The test zone is America/New_York.
    void dayInTheLocalesStyle_data()
    {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");

        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("US English") << u"2026-03-01T09:00:00Z"_s << us << u"Mar 1, 2026"_s;
        // 17:00 UTC is noon in New York, so the day is the same in both zones. The day is written
        // unpadded: 5, not 05.
        QTest::newRow("two-digit day") << u"2026-01-05T17:00:00Z"_s << us << u"Jan 5, 2026"_s;
        QTest::newRow("British English, day first")
            << u"2026-03-01T09:00:00Z"_s << QLocale(QLocale::English, QLocale::UnitedKingdom)
            << u"1 Mar 2026"_s;
        // German's long format names the weekday first; its short March keeps the umlaut.
        QTest::newRow("German, weekday dropped")
            << u"2026-03-01T09:00:00Z"_s << QLocale(QLocale::German, QLocale::Germany)
            << u"1. M\u00e4rz 2026"_s;
        QTest::newRow("French, weekday dropped")
            << u"2026-03-01T09:00:00Z"_s << QLocale(QLocale::French, QLocale::France) << u"1 mars 2026"_s;

        // Only the local calendar day counts.
        QTest::newRow("evening, UTC already tomorrow")
            << u"2026-03-15T02:00:00Z"_s << us << u"Mar 14, 2026"_s;
        // 03:00 UTC less five hours is 22:00 on December 31, so day, month and year all step back
        // together.
        QTest::newRow("New Year's Eve, UTC already next year")
            << u"2027-01-01T03:00:00Z"_s << us << u"Dec 31, 2026"_s;
        // 05:00 UTC is exactly midnight in New York, the first moment of the local year; one
        // second earlier would still be Dec 31, 2026.
        QTest::newRow("New Year's Day, local") << u"2027-01-01T05:00:00Z"_s << us << u"Jan 1, 2027"_s;
        QTest::newRow("leap day") << u"2028-02-29T12:00:00Z"_s << us << u"Feb 29, 2028"_s;
    }

    void dayInTheLocalesStyle()
    {
        QFETCH(QString, instant);
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        const QDateTime at = QDateTime::fromString(instant, Qt::ISODate);
        // Stops at a mistyped instant here, before it can show up as a puzzling date text.
        QVERIFY(at.isValid());
        QCOMPARE(abbreviatedDate(at, locale), text);
    }

    void patternHasNoWeekdayAndShortMonths_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
        // Japanese appears only here, so its pattern is held to the general rules and no exact
        // text is fixed for it.
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
    }

    void patternHasNoWeekdayAndShortMonths()
    {
        QFETCH(QLocale, locale);
        const QString pattern = abbreviatedDatePattern(locale);
        QVERIFY2(!pattern.contains(u"dddd"_s), qPrintable(pattern));
        // In Qt's date patterns MMMM is the full month name and MMM the short one, so four in a
        // row must not remain.
        QVERIFY2(!pattern.contains(u"MMMM"_s), qPrintable(pattern));
        QVERIFY2(pattern.contains(u'y') && pattern.contains(u'd'), qPrintable(pattern));
        // Taking the weekday out can leave a blank at either end, which would show up in the
        // finished text.
        QCOMPARE(pattern, pattern.trimmed());
    }
};

ORVELLA_TEST_MAIN(TestAbbreviatedDate)
#include "tst_abbreviateddate.moc"
