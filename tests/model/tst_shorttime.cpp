// Times of day as hours and minutes in every locale, the C and POSIX ones
// (whose short form carries seconds) included.

#include "model/briefingdays.h"
#include "model/shorttime.h"
#include "testenvironment.h"

#include <QTimeZone>

using namespace orvella;
using namespace Qt::StringLiterals;

// Each locale is given 07:39:10 and must write it without the seconds. The fixed expectations are
// spelled out; the US English and Korean ones are asked of QLocale, because their short form comes
// from Qt's locale data.
class TestShortTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hoursAndMinutesOnly_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C") << QLocale::c() << u"07:39"_s;
        QTest::newRow("POSIX") << QLocale(u"POSIX"_s) << u"07:39"_s;
        QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                    << QLocale(QLocale::English, QLocale::UnitedStates)
                                           .toString(QTime(7, 39), QLocale::ShortFormat);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << u"07:39"_s;
        QTest::newRow("Korean") << QLocale(QLocale::Korean, QLocale::SouthKorea)
                                << QLocale(QLocale::Korean, QLocale::SouthKorea)
                                       .toString(QTime(7, 39), QLocale::ShortFormat);
    }

    void hoursAndMinutesOnly()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        const QString written = shortTime(locale, QTime(7, 39, 10));
        QCOMPARE(written, expected);
        // "10" does not occur in 07:39, so finding it could only mean that the seconds were
        // written.
        QVERIFY(!written.contains(u"10"_s));
        // The pattern is checked as well as the output; a lower-case s is the seconds field in
        // Qt's time formats.
        QVERIFY(!shortTimePattern(locale).contains(u's'));
    }

    // The briefing's stamp, read in the C locale.
    void aStampInTheCLocale()
    {
        const QTimeZone zone("America/New_York");
        const QDateTime at(QDate(2026, 3, 14), QTime(7, 39, 10), zone);
        // Now is 600 seconds after the stamp, 07:49:10 on the same New York day, hence "Today".
        QCOMPARE(BriefingDays::stamp(at, at.addSecs(600), zone, QLocale::c()), u"Today at 07:39"_s);
    }
};

ORVELLA_TEST_MAIN(TestShortTime)
#include "tst_shorttime.moc"
