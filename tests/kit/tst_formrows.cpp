#include "kit/pickers/duedaterow.h"
#include "kit/pickers/scheduleformat.h"
#include "kit/pickers/schedulehourpicker.h"
#include "manualclock.h"
#include "testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestFormRows : public QObject
{
    Q_OBJECT

private slots:
    void hourLabel_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("label");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("midnight") << 0 << us << u"12:00 AM"_s;
        QTest::newRow("morning") << 7 << us << u"7:00 AM"_s;
        QTest::newRow("noon") << 12 << us << u"12:00 PM"_s;
        QTest::newRow("one in the afternoon") << 13 << us << u"1:00 PM"_s;
        QTest::newRow("last hour") << 23 << us << u"11:00 PM"_s;
        QTest::newRow("German morning") << 7 << german << u"07:00"_s;
        QTest::newRow("German midnight") << 0 << german << u"00:00"_s;
        QTest::newRow("no such hour") << 24 << us << u"24:00"_s;
        QTest::newRow("negative") << -1 << us << u"-1:00"_s;
    }

    void hourLabel()
    {
        QFETCH(int, hour);
        QFETCH(QLocale, locale);
        QFETCH(QString, label);
        QCOMPARE(ScheduleFormat::hourLabel(hour, locale), label);
    }

    void hourPicker()
    {
        ScheduleHourPicker picker(u"Daily briefing"_s);
        auto *box = picker.findChild<QComboBox *>();
        QVERIFY(box);
        QCOMPARE(box->count(), ScheduleHourPicker::entryCount);
        QCOMPARE(box->itemText(0), u"No daily schedule"_s);
        for (int hour = 0; hour < 24; ++hour)
            QCOMPARE(box->itemText(hour + 1), ScheduleFormat::hourLabel(hour));
        QCOMPARE(picker.findChild<QLabel *>()->text(), u"Daily briefing"_s);
        QCOMPARE(picker.hour(), std::nullopt);
        QCOMPARE(box->currentIndex(), 0);

        QSignalSpy changes(&picker, &ScheduleHourPicker::hourChanged);
        picker.setHour(7);
        QCOMPARE(box->currentText(), u"7:00 AM"_s);
        picker.setHour(7);
        QCOMPARE(changes.size(), 1);

        box->setCurrentIndex(14); // as the user picks it
        QCOMPARE(picker.hour(), std::optional(13));
        QCOMPARE(changes.last().at(0).value<std::optional<int>>(), std::optional(13));
        box->setCurrentIndex(0);
        QCOMPARE(picker.hour(), std::nullopt);
        QCOMPARE(changes.size(), 3);

        picker.setHour(0);
        QCOMPARE(box->currentText(), u"12:00 AM"_s);
        picker.setHour(30);
        QCOMPARE(box->currentIndex(), -1);
    }

    void dueDateRow()
    {
        // 23:00 on 14 March in New York is already the 15th in UTC.
        ManualClock clock(QDateTime(QDate(2026, 3, 15), QTime(3, 0), QTimeZone::utc()));
        const QDate today(2026, 3, 14);
        QWidget window;
        auto *row = new DueDateRow(u"&Due"_s, clock, &window);
        window.resize(400, 40);
        row->resize(400, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *toggle = row->findChild<QCheckBox *>();
        auto *picker = row->findChild<QDateEdit *>();
        QVERIFY(toggle && picker);

        // The caption is shown as written, not as a shortcut.
        QCOMPARE(row->findChild<QLabel *>()->text(), u"&Due"_s);
        QCOMPARE(toggle->accessibleName(), u"&Due"_s);
        QCOMPARE(picker->accessibleName(), u"&Due value"_s);

        QCOMPARE(row->due(), std::nullopt);
        QVERIFY(!toggle->isChecked());
        QVERIFY(!picker->isVisible());
        const QRect pickerPlace = picker->geometry();

        QSignalSpy changes(row, &DueDateRow::dueChanged);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(toggle->height() / 2, toggle->height() / 2));
        QCOMPARE(row->due(), std::optional(today));
        QCOMPARE(changes.size(), 1);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->date(), today);
        QCOMPARE(picker->geometry(), pickerPlace);

        picker->setDate(QDate(2026, 4, 2)); // as the user picks it
        QCOMPARE(row->due(), std::optional(QDate(2026, 4, 2)));
        QCOMPARE(changes.size(), 2);

        toggle->click();
        QCOMPARE(row->due(), std::nullopt);
        QVERIFY(!picker->isVisible());
        QCOMPARE(picker->geometry(), pickerPlace);

        // On again starts from today, not from the day picked before.
        toggle->click();
        QCOMPARE(row->due(), std::optional(today));
        QCOMPARE(changes.size(), 4);

        // The caller's value is shown; an unchanged value is silent.
        row->setDue(QDate(2026, 12, 24));
        QVERIFY(toggle->isChecked());
        QCOMPARE(picker->date(), QDate(2026, 12, 24));
        row->setDue(QDate(2026, 12, 24));
        QCOMPARE(changes.size(), 5);
        row->setDue(std::nullopt);
        QVERIFY(!toggle->isChecked());
        QVERIFY(!picker->isVisible());
    }
};

ORVELLA_TEST_MAIN(TestFormRows)
#include "tst_formrows.moc"
