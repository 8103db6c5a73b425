/*
 * Exercises the schedule and due date controls of a form through real widgets: hour labels, the
 * combo box that offers them, the row that switches a date on and off, and the calendar it pops
 * up. The widgets are found with findChild and driven by clicks or setters, then checked by value,
 * by count of change signals and, for the calendar, by geometry and grabbed pixels. Time comes
 * from a ManualClock, so what counts as today is fixed by each test. The calendar tests must show
 * the window and open the popup before they measure anything, because sizes and colours are read
 * from the widgets as laid out and drawn.
 */
#include "kit/pickers/duecalendar.h"
#include "kit/pickers/duedaterow.h"
#include "kit/pickers/scheduleformat.h"
#include "kit/pickers/schedulehourpicker.h"
#include "kit/theme/theme.h"
#include "manualclock.h"
#include "testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QApplication>
#include <QScopeGuard>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

// The macro has to stand at global scope, outside any namespace, which is why the type is named in
// full despite the using directive above.
Q_DECLARE_METATYPE(orvella::ColorScheme)

namespace {

// The opaque pixels of a button's symbol, as drawn.
QList<QColor> symbolPixels(const QToolButton &button)
{
    // Only pixels with an alpha above 230 are kept, so the soft, half-covered edge of a symbol is
    // not judged: 231 counts, 230 does not. A button without an icon gives a null image, the loops
    // do not run and the list comes back empty, so callers must check for that.
    QList<QColor> pixels;
    const QImage image = button.icon().pixmap(button.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 230)
                pixels.append(image.pixelColor(x, y));
    return pixels;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the test named before the suffix. The class has no fields, so each test builds what it needs
// and none depends on another having run.
class TestFormRows : public QObject
{
    Q_OBJECT

private slots:
    // The locale is a column of its own, so these results do not hang on the locale of the
    // machine. The English rows pin the turns of the 12-hour clock: 0 and 12 both read as 12, and
    // 13 starts again at 1. German keeps 24 hours with a leading zero.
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
        // Hours outside 0 to 23 still give a text: the bare number followed by ":00", with neither
        // AM or PM nor padding, even in a 12-hour locale.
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

    // Entry 0 stands for no schedule and hour h sits at index h + 1, so the box position and the
    // hour always differ by one. The labels are compared through hourLabel without a locale, while
    // the literal "7:00 AM" needs the default locale to be a 12-hour English one.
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
        // Setting the hour it already has must stay silent, so the two calls together give one
        // signal.
        picker.setHour(7);
        QCOMPARE(changes.size(), 1);

        // Index 14 less the one entry for no schedule is hour 13. This is the second signal, and
        // going back to index 0 below is the third.
        box->setCurrentIndex(14); // as the user picks it
        QCOMPARE(picker.hour(), std::optional(13));
        QCOMPARE(changes.last().at(0).value<std::optional<int>>(), std::optional(13));
        box->setCurrentIndex(0);
        QCOMPARE(picker.hour(), std::nullopt);
        QCOMPARE(changes.size(), 3);

        // Hour 0 is a real choice, midnight at index 1, and must not be taken for no schedule.
        picker.setHour(0);
        QCOMPARE(box->currentText(), u"12:00 AM"_s);
        // An hour without an entry leaves the box with nothing selected instead of falling back to
        // the first entry, which would read as no schedule.
        picker.setHour(30);
        QCOMPARE(box->currentIndex(), -1);
    }

    void dueDateRow()
    {
        // 23:00 on 14 March in New York is already the 15th in UTC.
        ManualClock clock(QDateTime(QDate(2026, 3, 15), QTime(3, 0), QTimeZone::utc()));
        // The day before the clock's UTC date, so a row that took today from UTC would show the
        // 15th and fail.
        const QDate today(2026, 3, 14);
        QWidget window;
        // The window owns the row and, being declared after the clock, is destroyed first, so the
        // clock outlives the row.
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
        // Taken while the picker is still hidden. Comparing it after switching on and off proves
        // that the space is kept free and the row does not jump.
        const QRect pickerPlace = picker->geometry();

        QSignalSpy changes(row, &DueDateRow::dueChanged);
        // The click lands half the height in from the left, on the box itself. A click in the
        // middle of a wide, textless check box could miss the part that reacts.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(toggle->height() / 2, toggle->height() / 2));
        QCOMPARE(row->due(), std::optional(today));
        QCOMPARE(changes.size(), 1);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->date(), today);
        QCOMPARE(picker->geometry(), pickerPlace);

        picker->setDate(QDate(2026, 4, 2)); // as the user picks it
        QCOMPARE(row->due(), std::optional(QDate(2026, 4, 2)));
        QCOMPARE(changes.size(), 2);

        // Switching off emits the third signal and switching on again the fourth, which is the
        // count checked below.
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

    // The popup shows every week of a month that needs six, each row as tall
    // as its text, in a form's font and in the desktop's.
    void dueCalendarShowsSixWeeks_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("desktop font") << 0;
        QTest::newRow("13 pt") << 13;
        QTest::newRow("16 pt") << 16;
    }

    void dueCalendarShowsSixWeeks()
    {
        QFETCH(int, pointSize);
        ManualClock clock(QDateTime(QDate(2026, 12, 15), QTime(12, 0), QTimeZone::utc()));
        QWidget window;
        // Size 0 leaves the window's font alone and so stands for the desktop's own.
        if (pointSize > 0) {
            QFont font = window.font();
            font.setPointSize(pointSize);
            window.setFont(font);
        }
        auto *row = new DueDateRow(u"Due"_s, clock, &window);
        row->resize(400, 40);
        window.resize(400, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        row->setDue(QDate(2026, 12, 16));
        auto *picker = row->findChild<QDateEdit *>();
        QVERIFY(picker && picker->isVisible());
        // Six pixels in from the right edge is the drop-down arrow; a click further left would
        // land in the date text and open nothing.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        // The cast gives null for a stock QCalendarWidget, so this also proves that the row
        // installed its own calendar.
        auto *calendar = qobject_cast<DueCalendar *>(picker->calendarWidget());
        QVERIFY(calendar);
        QTRY_VERIFY(calendar->isVisible());
        // Visible does not yet mean laid out; pending events are handled before any row position
        // is read.
        QApplication::processEvents();
        auto *grid = calendar->findChild<QTableView *>();
        QVERIFY(grid);
        // The day names and six weeks.
        QCOMPARE(grid->model()->rowCount(), 7);
        const int text = QFontMetrics(grid->font()).height();
        for (int week = 0; week < 7; ++week) {
            const int top = grid->rowViewportPosition(week);
            // The visible part of a row is its height or what is left of the viewport below its
            // top, whichever is less. A 20 px row starting at 150 in a 160 px viewport shows 10 px
            // and fails for 15 px text; a row wholly below the viewport gives zero or less and
            // fails too.
            const int shown = std::min(grid->rowHeight(week), grid->viewport()->height() - top);
            QVERIFY2(shown >= text, qPrintable(u"row %1 shows %2 px of %3 (grid %4 px high, popup %5, calendar hint %6)"_s
                                                   .arg(week).arg(shown).arg(text).arg(grid->viewport()->height())
                                                   .arg(calendar->window()->height()).arg(calendar->sizeHint().height())));
        }
        // The popup holds the whole calendar.
        QVERIFY(calendar->window()->rect().contains(QRect(calendar->mapTo(calendar->window(), QPoint(0, 0)), calendar->size())));
        // A calendar squeezed to fit would pass the containment check above, so its height is held
        // to its own minimum as well.
        QVERIFY2(calendar->height() >= calendar->minimumSizeHint().height(),
                 qPrintable(u"%1 of %2"_s.arg(calendar->height()).arg(calendar->minimumSizeHint().height())));
        calendar->window()->close();
    }

    // The calendar the picker opens is drawn in the program's colours: days
    // (weekends too) in the text colour, no red anywhere, the month bar on
    // the sunken ground with arrows in the accent, and an edge round it all.
    void dueCalendarInBothSchemes_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::Light;
        QTest::newRow("dark") << ColorScheme::Dark;
    }

    void dueCalendarInBothSchemes()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        // The palette belongs to the whole application, and a failed check returns from the test
        // early. The guard puts the old palette back on every way out, after the window below it
        // has been destroyed.
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        QApplication::setPalette(qtPalette(scheme));
        const Palette &colours = Palette::of(scheme);

        ManualClock clock(QDateTime(QDate(2026, 3, 15), QTime(12, 0), QTimeZone::utc()));
        QWidget window;
        auto *row = new DueDateRow(u"Due"_s, clock, &window);
        row->resize(400, 40);
        window.resize(400, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        row->setDue(QDate(2026, 3, 14));
        auto *picker = row->findChild<QDateEdit *>();
        QVERIFY(picker && picker->isVisible());
        // Opened as the user opens it: a click on the arrow.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        auto *calendar = qobject_cast<DueCalendar *>(picker->calendarWidget());
        QVERIFY(calendar);
        QTRY_VERIFY(calendar->isVisible());
        QApplication::processEvents();

        for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
            QCOMPARE(calendar->weekdayTextFormat(Qt::DayOfWeek(day)).foreground().color(), colours.text);

        // Widget coordinates are used as pixel coordinates in this image from here on, which holds
        // at a device pixel ratio of 1.
        const QImage grab = calendar->grab().toImage();
        // The edge: the outermost pixels, halfway along each side.
        const QPoint edges[] = {{grab.width() / 2, 0}, {grab.width() / 2, grab.height() - 1},
                                {0, grab.height() / 2}, {grab.width() - 1, grab.height() / 2}};
        for (const QPoint &at : edges)
            QVERIFY2(contrastRatio(grab.pixelColor(at), colours.surface) >= 3.0,
                     qPrintable(grab.pixelColor(at).name()));
        // Nothing red: neither weekends nor anything else of the stock look.
        auto *grid = calendar->findChild<QTableView *>();
        QVERIFY(grid);
        const QRect gridArea(grid->mapTo(calendar, QPoint(0, 0)), grid->size());
        for (int y = gridArea.top(); y <= gridArea.bottom(); ++y)
            for (int x = gridArea.left(); x <= gridArea.right(); ++x) {
                const QColor pixel = grab.pixelColor(x, y).toHsv();
                // Red lies at both ends of the hue circle, so 350 and 10 both count while an
                // orange at 30 does not. QColor gives a grey the hue -1, which is below 20, so it
                // is the saturation test that keeps greys out; the value test does the same for
                // near-black pixels.
                const bool red = pixel.hsvSaturationF() > 0.4f && pixel.valueF() > 0.3f &&
                    (pixel.hsvHue() < 20 || pixel.hsvHue() > 340);
                QVERIFY2(!red, qPrintable(u"%1 at %2,%3"_s.arg(pixel.name()).arg(x).arg(y)));
            }

        QWidget *bar = calendar->navigationBar();
        QVERIFY(bar && bar->isVisible());
        const QRect barArea(bar->mapTo(calendar, QPoint(0, 0)), bar->size());
        // An exact match, alpha included: rgb() is always opaque, so the bar must be painted solid
        // here.
        QCOMPARE(grab.pixel(barArea.left() + barArea.width() / 2, barArea.top() + 1), colours.surfaceSunk.rgb());
        for (QToolButton *arrow : {calendar->previousMonthButton(), calendar->nextMonthButton()}) {
            QVERIFY(arrow);
            const QList<QColor> pixels = symbolPixels(*arrow);
            // Without this check an arrow that draws nothing would pass, since the loop below
            // would have no pixel to test.
            QVERIFY(!pixels.isEmpty());
            for (const QColor &pixel : pixels) {
                QVERIFY2(contrastRatio(pixel, colours.accent) < 1.1, qPrintable(pixel.name()));
                QVERIFY(contrastRatio(pixel, colours.surfaceSunk) >= 3.0);
            }
        }
    }
};

ORVELLA_TEST_MAIN(TestFormRows)
#include "tst_formrows.moc"
