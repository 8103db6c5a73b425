/*
 * Checks the zone catalogue and the picker dialog built on it, using the zones installed on the
 * machine that runs the tests. The catalogue is one list shared by the whole process, so what the
 * first function sets up decides what every later one sees. The later functions test the list and
 * its name filter, then the search, and last the dialog, whose rows are compared with the
 * catalogue itself. Expected results are exact for a few well-known zones and loose for counts,
 * since zone databases differ.
 */
#include "kit/pickers/timezonecatalog.h"
#include "kit/pickers/timezonepickerview.h"
#include "testenvironment.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimeZone>

#include <ctime>

#include <algorithm>

using namespace orvella;
using namespace Qt::StringLiterals;

class TestTimeZones : public QObject
{
    Q_OBJECT

private slots:
    // The catalogue is built once, here on a device set to Etc/UTC, a zone the
    // system's own list leaves out.
    void initTestCase()
    {
        qputenv("TZ", "Etc/UTC");
        // Changing the environment is not enough: tzset() makes the C library read TZ again.
        tzset();
        // Guards the premise. With another system zone in force, the next check would prove
        // nothing about adding the device's own zone.
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Etc/UTC"));
        QVERIFY(TimeZoneCatalog::identifiers().contains(u"Etc/UTC"_s));
        // The remaining tests run in the usual test zone. The list is already built by now, so
        // Etc/UTC stays in it.
        qputenv("TZ", testsupport::testTimeZone);
        tzset();
    }

    void catalogue()
    {
        const QStringList &ids = TimeZoneCatalog::identifiers();
        QVERIFY(ids.size() > 300);
        QVERIFY(ids.contains(u"Europe/Paris"_s));
        QVERIFY(ids.contains(u"America/New_York"_s));
        QVERIFY(std::is_sorted(ids.begin(), ids.end()));
        // A sorted list may still hold equal neighbours. Because the order was checked first,
        // looking at neighbours is enough to find any duplicate.
        QVERIFY(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
        QVERIFY(ids.indexOf(u"America/New_York"_s) < ids.indexOf(u"Europe/Paris"_s));
        // Compares addresses, not contents: a second call must hand out the same list object, not
        // a rebuilt copy.
        QCOMPARE(&TimeZoneCatalog::identifiers(), &ids);
    }

    // Only the time-zone database's names are offered: Qt's own names for
    // fixed offsets, which it lists beside them, the service does not know.
    void onlyDatabaseNamesAreOffered()
    {
        const QList<QByteArray> system = QTimeZone::availableTimeZoneIds();
        // Makes sure Qt does list such a name here. Otherwise its absence from the catalogue would
        // not show that the filter works.
        QVERIFY(system.contains("UTC+05:30"));
        const QStringList &ids = TimeZoneCatalog::identifiers();
        QVERIFY(!ids.contains(u"UTC+05:30"_s));
        QVERIFY(ids.contains(u"Asia/Kolkata"_s));
        for (const QString &id : ids)
            QVERIFY2(!id.contains(u':'), qPrintable(id));
        // A search for the offset must not bring the filtered names back either.
        QVERIFY(TimeZoneCatalog::matching(u"+05:30"_s).isEmpty());
    }

    void databaseNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("databaseName");
        QTest::newRow("area and place") << u"America/Argentina/Buenos_Aires"_s << true;
        // Signs and digits are allowed within a name, so the filter cannot simply refuse whatever
        // looks like an offset.
        QTest::newRow("a sign in the name") << u"Etc/GMT-14"_s << true;
        QTest::newRow("one word") << u"UTC"_s << true;
        QTest::newRow("Qt's fixed offset") << u"UTC-08:00"_s << false;
        QTest::newRow("a rule the TZ variable spells") << u"<+0530>-5:30"_s << false;
        QTest::newRow("a path") << u":/etc/localtime"_s << false;
        QTest::newRow("an empty part") << u"Europe//Paris"_s << false;
        // The name is judged as given, without trimming, so one trailing space is enough to refuse
        // it.
        QTest::newRow("a space") << u"Europe/Paris "_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void databaseNames()
    {
        QFETCH(QString, id);
        QFETCH(bool, databaseName);
        QCOMPARE(TimeZoneCatalog::isDatabaseName(id), databaseName);
    }

    void matching_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found"); // empty with `everything` set: the whole catalogue
        QTest::addColumn<bool>("everything");
        QTest::newRow("empty") << QString() << QStringList() << true;
        // Blank input counts as no search at all and gives the full list, not an empty one.
        QTest::newRow("spaces and tabs") << u"  \t "_s << QStringList() << true;
        QTest::newRow("lower case") << u"paris"_s << QStringList {u"Europe/Paris"_s} << false;
        QTest::newRow("upper case") << u"PARIS"_s << QStringList {u"Europe/Paris"_s} << false;
        QTest::newRow("spaces around") << u"  Paris\t"_s << QStringList {u"Europe/Paris"_s} << false;
        // Only spaces and tabs are stripped from the ends. QString::trimmed() would drop the line
        // feed too and wrongly find Europe/Paris.
        QTest::newRow("a line break is searched for") << u"\nParis"_s << QStringList() << false;
        QTest::newRow("spaces for underscores") << u"new york"_s << QStringList {u"America/New_York"_s} << false;
        QTest::newRow("as the row reads") << u"America/New York"_s << QStringList {u"America/New_York"_s} << false;
        QTest::newRow("part of a name") << u"york"_s << QStringList {u"America/New_York"_s} << false;
        // Underscore and space are interchangeable in a query, so both the stored name and the
        // displayed one can be typed.
        QTest::newRow("with its underscore") << u"NEW_york"_s << QStringList {u"America/New_York"_s} << false;
        QTest::newRow("nothing") << u"zzzz"_s << QStringList() << false;
    }

    void matching()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QFETCH(bool, everything);
        const QStringList result = TimeZoneCatalog::matching(query);
        QCOMPARE(result, everything ? TimeZoneCatalog::identifiers() : found);
    }

    void manyMatchesKeepCatalogueOrder()
    {
        const QStringList europe = TimeZoneCatalog::matching(u"europe/"_s);
        QVERIFY(europe.size() > 30);
        QVERIFY(std::is_sorted(europe.begin(), europe.end()));
        for (const QString &id : europe)
            QVERIFY(id.contains(u"Europe/"_s, Qt::CaseInsensitive));
    }

    void marksOnlyTheZoneInUse_data()
    {
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<QString>("marked");
        QTest::newRow("none") << std::optional<QString>() << QString();
        QTest::newRow("listed") << std::optional(u"Europe/Paris"_s) << u"Europe/Paris"_s;
        QTest::newRow("not in the catalogue") << std::optional(u"Mars/Olympus_Mons"_s) << QString();
        // Marking compares the identifier exactly, unlike the search, which ignores case.
        QTest::newRow("different case") << std::optional(u"europe/paris"_s) << QString();
    }

    void marksOnlyTheZoneInUse()
    {
        QFETCH(std::optional<QString>, selected);
        QFETCH(QString, marked);
        TimeZonePickerView view(selected);
        // Holds for the unlisted zone as well: it is not added to the rows to have something to
        // mark.
        QCOMPARE(view.shownIdentifiers(), TimeZoneCatalog::identifiers());
        const int row = view.markedRow();
        // A negative row means that nothing is marked. Turning it into an empty string lets one
        // column describe both outcomes.
        QCOMPARE(row < 0 ? QString() : view.shownIdentifiers().at(row), marked);
    }

    void searchingAndPicking()
    {
        TimeZonePickerView view(u"America/New_York"_s);
        QCOMPARE(view.windowTitle(), u"Time Zone"_s);
        auto *search = view.findChild<QLineEdit *>();
        auto *list = view.findChild<QListWidget *>();
        QCOMPARE(search->placeholderText(), u"Search time zones"_s);
        view.show();
        // The row's rectangle and the click further down need a window that is laid out and on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QTest::keyClicks(search, u"york"_s);
        QCOMPARE(view.query(), u"york"_s);
        QCOMPARE(view.shownIdentifiers(), QStringList {u"America/New_York"_s});
        QCOMPARE(list->item(0)->text(), u"America/New York"_s);
        // The marked row counts within the filtered rows: with one match left, New York moves from
        // its place in the full list to row 0.
        QCOMPARE(view.markedRow(), 0);

        bool visibleWhenPicked = false;
        QSignalSpy picked(&view, &TimeZonePickerView::picked);
        // Visibility has to be noted while the signal is being delivered, because the dialog is
        // hidden again once the click returns. This pins the order: picked first, closing second.
        connect(&view, &TimeZonePickerView::picked, this, [&] { visibleWhenPicked = view.isVisible(); });
        const QRect rowRect = list->visualItemRect(list->item(0));
        // An item view takes mouse events on its viewport, and visualItemRect() answers in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect.center());
        QCOMPARE(picked.size(), 1);
        // The signal carries the identifier with its underscore, not the text of the row.
        QCOMPARE(picked.at(0).at(0).toString(), u"America/New_York"_s);
        QVERIFY(visibleWhenPicked);
        QVERIFY(!view.isVisible());
        QCOMPARE(view.result(), int(QDialog::Accepted));

        // A fresh picker starts with an empty search.
        TimeZonePickerView again(u"America/New_York"_s);
        QVERIFY(again.query().isEmpty());
    }

    void displayName()
    {
        // Two underscores, so replacing only the first would fail. The slash stays.
        QCOMPARE(TimeZonePickerView::displayName(u"America/Port_of_Spain"_s), u"America/Port of Spain"_s);
        QCOMPARE(TimeZonePickerView::displayName(u"UTC"_s), u"UTC"_s);
    }
};

ORVELLA_TEST_MAIN(TestTimeZones)
#include "tst_timezones.moc"
