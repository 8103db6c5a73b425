// The item list in its column: the controls of a row each make exactly one
// store call, the flag shows on hover, outside text stays text, the selection
// and the scroll position survive changes of other rows and a row that moves,
// the row menu acts on its item, and the column renders in both schemes with
// a few items and with ten thousand.

#include "app/context/alertdialog.h"
#include "app/window/list/emptystateview.h"
#include "app/window/list/itemrowdelegate.h"
#include "app/window/list/itemrowpainter.h"
#include "builders.h"
#include "kit/theme/palette.h"
#include "listfixture.h"
#include "renders.h"
#include "testenvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>

#include <functional>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestItemListColumn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row, so no store, column or recorded request carries
    // over; when the window cannot start, the test itself does not run.
    void init() { QVERIFY(fixture.startWindow()); }
    // Runs after a failed test too. It waits for outstanding requests first and then drops the
    // column before the snapshot the column was built on; a test that has already reset either one
    // is no problem, as resetting an empty pointer does nothing.
    void cleanup() { fixture.close(); }

    // An empty procedure marks a control whose click has to leave the store endpoint alone and
    // open a link instead.
    void rowControlsMakeOneStoreCallEach_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("procedure");
        QTest::newRow("check") << u"check"_s << u"setItemStatus"_s;
        QTest::newRow("flag of an unflagged row") << u"flag"_s << u"updateItem"_s;
        QTest::newRow("link chip") << u"link"_s << QString();
    }

    // A row always shows its title: where the row is narrow, the who column
    // narrows and goes before the title is squeezed, then the due label does;
    // in a roomy row both keep their widths.
    void titleComesFirstInANarrowRow()
    {
        // The long source fills the who column and the due date gives the due label something to
        // show, so both compete with the title for room.
        seed(u"a"_s, {{u"title"_s, u"Buy milk"_s}, {u"source"_s, u"Alexandra Montgomery"_s},
                      {u"due"_s, QDate::currentDate().addDays(3).toString(Qt::ISODate)}});
        QVERIFY(fixture.open());
        const Item item = fixture.column->model()->row(fixture.rowOf(u"a"_s)).item.value();
        // The style is worked out once, without hover, and the painter then lays the same item out
        // at bare widths, so the window never has to be resized. Only the height comes from the
        // real row.
        const ItemRowStyle style = ItemRowStyle::of(item, false, false, fixture.today(), Palette::light());
        const qreal height = fixture.rectOf(u"a"_s).height();
        // The checks in the loop also pass when the who column is missing, so these two flags
        // gather over all widths whether it was seen narrowed and seen gone.
        bool whoNarrowed = false;
        bool whoGone = false;
        for (const int width : {900, 600, 480, 420, 380, 340, 300, 260}) {
            const QString at = u"at %1 px"_s.arg(width);
            const ItemRowGeometry g = ItemRowPainter(*view()).layout(item, style, QRectF(0, 0, width, height));
            QVERIFY2(g.titleLines == QStringList {u"Buy milk"_s}, qPrintable(at + g.titleLines.join(u'|')));
            if (width == 900) {
                QCOMPARE(g.who.width(), 130.0);
                // Its width, or the widest of its labels where that is more.
                QVERIFY2(g.due.width() >= 76.0, qPrintable(QString::number(g.due.width())));
            }
            // The who column is either absent or between 48 and 130 pixels wide: 90 would pass, a
            // sliver of 30 would fail.
            QVERIFY2(g.who.isEmpty() || (g.who.width() >= 48 && g.who.width() <= 130), qPrintable(at));
            // The who column goes before the due label does.
            QVERIFY2(!g.due.isEmpty() || g.who.isEmpty(), qPrintable(at));
            // An empty column has no width and would count as narrowed too, so it is ruled out
            // here and counted on the next line instead.
            whoNarrowed = whoNarrowed || (!g.who.isEmpty() && g.who.width() < 130);
            whoGone = whoGone || g.who.isEmpty();
            // Whichever of the three is shown has to start at or beyond the title's right edge;
            // one that has gone has no place to check.
            for (const QRectF &after : {g.who, g.due, g.pill})
                QVERIFY2(after.isEmpty() || after.left() >= g.title.right(), qPrintable(at));
        }
        // Without this, a layout that kept the column at full width throughout, or dropped it in
        // one step, would pass.
        QVERIFY(whoNarrowed && whoGone);
    }

    void rowControlsMakeOneStoreCallEach()
    {
        QFETCH(QString, control);
        QFETCH(QString, procedure);
        // Two links, so the link case also shows that the chip opens the first of them.
        seed(u"a"_s,
             {{u"title"_s, u"Book the venue"_s},
              {u"links"_s,
               QJsonArray {link(u"Venues"_s, u"https://example.com/v"_s),
                           link(u"Map"_s, u"https://example.com/m"_s)}}});
        seed(u"b"_s, {{u"title"_s, u"Other"_s}});
        QVERIFY(fixture.open());
        fixture.store->listView().setSelection(u"b"_s);
        // Loading the store made requests of its own; they are dropped so that the counts below
        // start from nothing.
        fixture.service->clearRequests();

        // Laid out as hovered, because the flag of an unflagged row has no area otherwise.
        const ItemRowGeometry g = geometryOf(u"a"_s, true);
        const QRectF area = control == u"check" ? g.check : control == u"flag" ? g.flag : g.link;
        QVERIFY(!area.isEmpty());
        // The pointer moves first so that the row is really hovered when the click lands, as the
        // layout above assumed.
        QTest::mouseMove(view()->viewport(), area.center().toPoint());
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, area.center().toPoint());

        if (procedure.isEmpty()) {
            QCOMPARE(fixture.links.launched, QList<QUrl> {QUrl(u"https://example.com/v"_s)});
            // An absence cannot be waited for, so a stray request gets 50 ms to turn up before the
            // count is read.
            QTest::qWait(50);
            QCOMPARE(fixture.service->requests().size(), 0);
        } else {
            // Waits for the first call, then for the store to finish, then a little longer, so
            // that a second call sent late is still counted.
            QTRY_COMPARE(fixture.calls(procedure), 1);
            QTRY_VERIFY(!fixture.store->isLoading());
            QTest::qWait(50);
            QCOMPARE(fixture.calls(procedure), 1);
            // The sum rules out the other edit as well: a tick has to give 1 + 0, a flag 0 + 1.
            QCOMPARE(fixture.calls(u"setItemStatus"_s) + fixture.calls(u"updateItem"_s), 1);
        }
        // A control's click is not a row click: the selection stays.
        QCOMPARE(fixture.store->listView().selection(), std::optional(u"b"_s));
    }

    // A link with a file address still gets a chip in the layout, but clicking it must not reach
    // the launcher, which records what it is asked to open.
    void linkChipOpensOnlyWebLinks()
    {
        QVERIFY(fixture.open());
        fixture.links.launched.clear();
        Item item = makeItem(u"x"_s, u"Odd link"_s);
        item.links = {ItemLink {u"passwords"_s, QUrl(u"file:///etc/passwd"_s)}};
        // The item is put into the store directly, past the service, so the row is built from
        // exactly this link. The rest of the document is kept from the loaded one.
        Document document = fixture.store->document();
        document.items = {item};
        StoreTestAccess::adopt(*fixture.store, {document, QByteArray("{}"), 99});
        fixture.settle();
        const ItemRowGeometry g = geometryOf(u"x"_s, true);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, g.link.center().toPoint());
        QVERIFY(fixture.links.launched.isEmpty());
    }

    // Checks the flag in three places: the style decides whether it shows, the layout gives it an
    // area, and the pixels prove that the view passes its hover on to both.
    void theFlagShowsOnHover()
    {
        seed(u"a"_s, {{u"title"_s, u"Unflagged"_s}});
        seed(u"f"_s, {{u"title"_s, u"Flagged"_s}, {u"flagged"_s, true}});
        QVERIFY(fixture.open());
        const Palette &palette = Palette::light();
        const Item unflagged = *fixture.store->item(u"a"_s);
        QVERIFY(!ItemRowStyle::of(unflagged, false, false, fixture.today(), palette).showsFlag);
        QVERIFY(geometryOf(u"a"_s, false).flag.isEmpty());
        const ItemRowStyle flagged =
            ItemRowStyle::of(*fixture.store->item(u"f"_s), false, false, fixture.today(), palette);
        QVERIFY(flagged.showsFlag);
        QCOMPARE(flagged.flagSymbol, u"flag.fill"_s);
        QCOMPARE(flagged.flagColour, palette.accent);

        // And on screen: the pointer over the row draws the flag.
        const QRect flagArea = geometryOf(u"a"_s, true).flag.toAlignedRect();
        // The pointer rests on the other row first, so the picture taken for comparison shows row
        // "a" without hover. The area comes from the hovered layout, since the plain one has none.
        QTest::mouseMove(view()->viewport(), fixture.rectOf(u"f"_s).center());
        fixture.settle();
        const QImage away = view()->viewport()->grab(flagArea).toImage();
        QTest::mouseMove(view()->viewport(), fixture.rectOf(u"a"_s).center());
        // The repaint arrives through the event loop, so the area is grabbed again and again until
        // it differs.
        QTRY_VERIFY(view()->viewport()->grab(flagArea).toImage() != away);
    }

    // The thin section stripe names its section when the pointer rests on it.
    void theStripeNamesTheSection()
    {
        // One item for each section, as the label has to come from the item's own section.
        seed(u"a"_s, {{u"title"_s, u"Pay rent"_s}, {u"section"_s, u"action"_s}});
        seed(u"w"_s, {{u"title"_s, u"Hear from Sam"_s}, {u"section"_s, u"waiting"_s}});
        seed(u"n"_s, {{u"title"_s, u"Gift ideas"_s}, {u"section"_s, u"note"_s}});
        QVERIFY(fixture.open());
        const std::pair<QString, QString> expected[] = {
            {u"a"_s, u"Action"_s}, {u"w"_s, u"Waiting"_s}, {u"n"_s, u"Note"_s}};
        for (const auto &[id, label] : expected) {
            const ItemRowGeometry g = geometryOf(id, false);
            QVERIFY(!g.stripe.isEmpty());
            const ListRow &row = fixture.column->model()->row(fixture.rowOf(id));
            // Asks the delegate directly, with the row's rectangle and a point in viewport
            // coordinates, so no tooltip delay is involved.
            QCOMPARE(fixture.column->delegate()->toolTipAt(*view(), row, QRectF(fixture.rectOf(id)),
                                                           g.stripe.center()),
                     label);
        }
        // The title beside it keeps its own tip.
        const ItemRowGeometry g = geometryOf(u"a"_s, false);
        // The same row and rectangle with another point give another text, so the tip depends on
        // where the pointer is and not on the row alone.
        const ListRow &row = fixture.column->model()->row(fixture.rowOf(u"a"_s));
        QCOMPARE(fixture.column->delegate()->toolTipAt(*view(), row, QRectF(fixture.rectOf(u"a"_s)),
                                                       g.title.center()),
                 u"Pay rent"_s);
    }

    void outsideTextStaysText()
    {
        // Both titles hold the same four letters. Were the tags read as markup, the first would
        // draw about as wide as the second; drawn as text, its seven extra characters push the ink
        // well past the 20 pixel margin.
        seed(u"m"_s, {{u"title"_s, u"<b>WWWW</b>"_s}, {u"source"_s, u"<i>Sam</i> & co"_s}});
        seed(u"p"_s, {{u"title"_s, u"WWWW"_s}});
        QVERIFY(fixture.open());

        // Drawn literally: the tags take room, so the markup title is far wider in ink.
        QVERIFY2(inkWidth(u"m"_s) > inkWidth(u"p"_s) + 20, "the title was read as markup");

        const ItemRowGeometry g = geometryOf(u"m"_s, true);
        const ListRow &row = fixture.column->model()->row(fixture.rowOf(u"m"_s));
        // The delegate returns the text as it stands; escaping it is left to the step that shows
        // the tip, which the events below go through.
        QCOMPARE(fixture.column->delegate()->toolTipAt(*view(), row, QRectF(fixture.rectOf(u"m"_s)),
                                                       g.title.center()),
                 u"<b>WWWW</b>"_s);
        // A real help event is sent because QToolTip renders text that looks like markup as rich
        // text. The tip therefore has to carry the title escaped, or the tags would vanish from
        // it.
        QHelpEvent help(QEvent::ToolTip, g.title.center().toPoint(),
                        view()->viewport()->mapToGlobal(g.title.center().toPoint()));
        QCoreApplication::sendEvent(view()->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(u"&lt;b&gt;WWWW&lt;/b&gt;"_s), qPrintable(QToolTip::text()));
        QHelpEvent who(QEvent::ToolTip, g.who.center().toPoint(),
                       view()->viewport()->mapToGlobal(g.who.center().toPoint()));
        QCoreApplication::sendEvent(view()->viewport(), &who);
        // The title's tip may still be up, so this waits for the new text and not for a tip to be
        // visible.
        QTRY_VERIFY(QToolTip::text().contains(u"&lt;i&gt;Sam&lt;/i&gt; &amp; co"_s));
        // The tooltip belongs to the whole application and would otherwise stay up into the next
        // test.
        QToolTip::hideText();
    }

    void selectionAndScrollSurviveChangesOfOtherRows()
    {
        // Numbers are padded to two digits, n00 to n59, so the ids sort as text in the same order
        // as their numbers.
        for (int i = 0; i < 60; ++i)
            seed(u"n%1"_s.arg(i, 2, 10, QChar(u'0')), {{u"title"_s, u"Task %1"_s.arg(i)}});
        QVERIFY(fixture.open(QSize(560, 420)));
        fixture.store->listView().setSelection(u"n30"_s);
        fixture.settle();
        // Scrolled only after the selection has settled, so that anything the view does about the
        // new selection is over before the position is measured.
        view()->scrollTo(fixture.column->model()->index(fixture.rowOf(u"n30"_s)),
                         QAbstractItemView::PositionAtTop);
        const int topBefore = fixture.rectOf(u"n30"_s).top();
        // The spies start after the setup, so they count only what the refresh causes.
        QSignalSpy selectionWrites(&fixture.store->listView(), &ListViewState::selectionChanged);
        QSignalSpy resets(fixture.column->model(), &QAbstractItemModel::modelReset);

        // Another client adds and finishes items above and below, and renames one.
        fixture.service->list().seedItem({{u"id"_s, u"n00a"_s}, {u"title"_s, u"New early"_s}});
        fixture.service->list().findItem(u"n02"_s)->insert(u"status"_s, u"done"_s);
        fixture.service->list().findItem(u"n40"_s)->insert(u"title"_s, u"Renamed"_s);
        fixture.service->list().bump();
        finish(fixture.store->refresh());
        fixture.settle();

        QCOMPARE(fixture.store->listView().selection(), std::optional(u"n30"_s));
        // The selection has to stay put without being written again; clearing it and setting it
        // back would end in the same value but show up here.
        QCOMPARE(selectionWrites.size(), 0);
        // A model reset makes a view drop its selection and current row, so the changes have to
        // come in some finer way.
        QCOMPARE(resets.size(), 0);
        const QModelIndexList selected = view()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(fixture.column->model()->row(selected.first().row()).key(), u"n30"_s);
        QCOMPARE(fixture.rectOf(u"n30"_s).top(), topBefore);
        QCOMPARE(fixture.column->model()->row(fixture.rowOf(u"n40"_s)).item->title, u"Renamed"_s);
    }

    // A list at its top stays at its top when the order changes under it:
    // the heading a new order brings back above the first task is in sight.
    void aListAtItsTopStaysThereAsItsOrderChanges()
    {
        for (int i = 0; i < 60; ++i)
            seed(u"n%1"_s.arg(i, 2, 10, QChar(u'0')), {{u"title"_s, u"Task %1"_s.arg(i)}});
        QVERIFY(fixture.open(QSize(560, 420)));
        ListViewState &listView = fixture.store->listView();
        // The test needs a sort that differs from priority, or the first change below would change
        // nothing.
        QVERIFY(listView.sortField() != SortField::Priority);
        const SortField first = listView.sortField();
        ItemListModel *model = fixture.column->model();
        // Row 0 has to be a heading; headings are told apart by not being enabled.
        QVERIFY(!(model->flags(model->index(0)) & Qt::ItemIsEnabled));
        // Selects the first task, the row under the heading, so a view that only kept the selected
        // row in sight could leave the heading scrolled off.
        listView.setSelection(model->row(1).key());
        fixture.settle();
        QCOMPARE(view()->verticalScrollBar()->value(), view()->verticalScrollBar()->minimum());
        listView.setSortField(SortField::Priority);
        // Settles between the two changes so that the view lays out the priority order too; back
        // to back, it might see only the final order, which equals the first.
        fixture.settle();
        listView.setSortField(first);
        fixture.settle();
        QVERIFY(!(model->flags(model->index(0)) & Qt::ItemIsEnabled));
        QCOMPARE(view()->verticalScrollBar()->value(), view()->verticalScrollBar()->minimum());
        QVERIFY(view()->viewport()->rect().contains(view()->visualRect(model->index(0))));
    }

    // The rows show the store's own items, not copies: after a tick the
    // ticked row shows the store's new item and every other row still holds
    // the item the store holds.
    void rowsHoldTheStoresOwnItems()
    {
        // Collected in ascending order, so it can be compared directly with the sorted ids that
        // the lambda returns.
        QStringList all;
        for (int i = 0; i < 6; ++i) {
            all.append(u"s%1"_s.arg(i));
            seed(all.last(), {{u"title"_s, u"Task %1"_s.arg(i)}});
        }
        QVERIFY(fixture.open());
        // Returns the ids of the rows whose item is the very object in the store's document. It
        // looks the document up on each call, because an edit may replace it.
        const auto heldByTheStore = [&] {
            QStringList ids;
            const ItemList &items = fixture.store->document().items;
            const ItemListModel &model = *fixture.column->model();
            for (int row = 0; row < model.rowCount(); ++row) {
                const ListRow &shown = model.row(row);
                // Headings carry no item.
                if (!shown.item)
                    continue;
                const auto found = std::find_if(items.cbegin(), items.cend(),
                                                [&](const Item &item) { return item.id() == shown.key(); });
                // Compares addresses and not values, so an equal copy does not count.
                if (found != items.cend() && &*found == &*shown.item)
                    ids.append(shown.key());
            }
            // A ticked item moves to the end, so after the tick the rows may read s0, s1, s3, s4,
            // s5, s2; sorting makes both calls comparable.
            ids.sort();
            return ids;
        };
        QCOMPARE(heldByTheStore(), all);

        // Taken by value, since the toggle changes the store's item while this one is still being
        // passed to it.
        const Item ticked = *fixture.store->item(u"s2"_s);
        finish(fixture.store->toggle(ticked));
        fixture.settle();
        QCOMPARE(fixture.column->model()->row(fixture.rowOf(u"s2"_s)).item->status, ItemStatus::Done);
        QCOMPARE(heldByTheStore(), all);
    }

    // Ticking off a row above the selected one moves it among the done items
    // at the end: the selection stays on its item, the row at the top of the
    // list stays where it was, and the view is told of no move or new layout.
    void selectionAndScrollSurviveATickAbove()
    {
        for (int i = 0; i < 60; ++i)
            seed(u"n%1"_s.arg(i, 2, 10, QChar(u'0')), {{u"title"_s, u"Task %1"_s.arg(i)}});
        QVERIFY(fixture.open(QSize(560, 420)));
        fixture.store->listView().setSelection(u"n30"_s);
        fixture.settle();
        view()->scrollTo(fixture.column->model()->index(fixture.rowOf(u"n20"_s)),
                         QAbstractItemView::PositionAtTop);
        const int topBefore = fixture.rectOf(u"n20"_s).top();
        const int selectedBefore = fixture.rowOf(u"n30"_s);
        // The row to tick has to lie below the row at the top and above the selected one, so that
        // it leaves a gap between the two.
        QVERIFY(fixture.rowOf(u"n25"_s) > fixture.rowOf(u"n20"_s) &&
                fixture.rowOf(u"n25"_s) < selectedBefore);
        ItemListModel *model = fixture.column->model();
        QSignalSpy selectionWrites(&fixture.store->listView(), &ListViewState::selectionChanged);
        QSignalSpy moves(model, &QAbstractItemModel::rowsMoved);
        QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
        QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);

        finish(fixture.store->toggle(*fixture.store->item(u"n25"_s)));
        fixture.settle();

        QCOMPARE(fixture.store->item(u"n25"_s)->status, ItemStatus::Done);
        QCOMPARE(fixture.rowOf(u"n25"_s), model->rowCount() - 1);
        // One row left from above, so the selected item is now one row higher: from row 31 it
        // would go to row 30.
        QCOMPARE(fixture.rowOf(u"n30"_s), selectedBefore - 1);
        // The view's own selection has to follow the item to its new row, apart from the store,
        // which knows it only by id.
        QCOMPARE(view()->selectionModel()->selectedIndexes(),
                 QModelIndexList {model->index(selectedBefore - 1)});
        QCOMPARE(view()->currentIndex().row(), selectedBefore - 1);
        QCOMPARE(selectionWrites.size(), 0);
        QCOMPARE(fixture.rectOf(u"n20"_s).top(), topBefore);
        // The sum is zero only when each of the three is.
        QCOMPARE(moves.size() + layouts.size() + removals.size(), 0);
    }

    // The store's view decides the list's form: grouped under headers by
    // default (a search of blanks is no search), flat otherwise, with the
    // stripes dimmed only under a section filter.
    void viewsAreGroupedOrFlat_data()
    {
        // Each case changes a different property of the view, so the column holds a function to
        // run on the store.
        QTest::addColumn<std::function<void(Store &)>>("choose");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("default") << std::function<void(Store &)>([](Store &) {}) << true << false;
        // The lambdas are wrapped in std::function by hand, because test data has to have exactly
        // the type its column was declared with.
        QTest::newRow("search of blanks")
            << std::function<void(Store &)>([](Store &s) { s.listView().setSearch(u"  \t "_s); }) << true
            << false;
        QTest::newRow("search") << std::function<void(Store &)>([](Store &s) {
            s.listView().setSearch(u"x"_s);
        }) << false << false;
        QTest::newRow("today view") << std::function<void(Store &)>([](Store &s) {
            s.listView().setShowAll(false);
        }) << false << false;
        QTest::newRow("by name") << std::function<void(Store &)>([](Store &s) {
            s.listView().setSortField(SortField::Title);
        }) << false << false;
        QTest::newRow("descending") << std::function<void(Store &)>([](Store &s) {
            s.listView().setSortAscending(false);
        }) << false << false;
        QTest::newRow("priority filter")
            << std::function<void(Store &)>([](Store &s) { s.listView().setPriorityFilter(Priority::High); })
            << false << false;
        // Every remaining row is in the one section, so the stripes tell nothing new; this is the
        // only case that expects them dimmed.
        QTest::newRow("section filter")
            << std::function<void(Store &)>([](Store &s) { s.listView().setSectionFilter(Section::Action); })
            << false << true;
    }

    void viewsAreGroupedOrFlat()
    {
        QFETCH(std::function<void(Store &)>, choose);
        QFETCH(bool, grouped);
        QFETCH(bool, dimmed);
        // The items are made to outlast the choices: both titles contain the searched "x", both
        // have high priority, and one was due yesterday, so the today view has something to show.
        seed(u"late"_s, {{u"title"_s, u"Fix x"_s}, {u"priority"_s, u"high"_s}, {u"due"_s, fixture.day(-1)}});
        seed(u"later"_s, {{u"title"_s, u"Box x"_s}, {u"priority"_s, u"high"_s}});
        QVERIFY(fixture.open());
        choose(*fixture.store);
        fixture.settle();
        ItemListModel *model = fixture.column->model();
        // An empty model has no row 0 to ask, and the loop below would pass without checking
        // anything.
        QVERIFY(model->rowCount() > 0);
        QCOMPARE(model->row(0).isHeader(), grouped);
        for (const ListRow &row : model->rows()) {
            // Whether stripes are dimmed is checked only in a flat list; a grouped one mixes
            // headings with items.
            if (grouped)
                continue;
            QVERIFY(!row.isHeader());
            QCOMPARE(row.sectionRedundant, dimmed);
        }
    }

    void clickingARowSelectsIt()
    {
        seed(u"a"_s, {{u"title"_s, u"First"_s}});
        seed(u"b"_s, {{u"title"_s, u"Second"_s}});
        QVERIFY(fixture.open());
        // Counts writes from here on, so that one click, a press and a release, is seen to write
        // the selection once.
        QSignalSpy writes(&fixture.store->listView(), &ListViewState::selectionChanged);
        const QRect rect = fixture.rectOf(u"b"_s);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          QPoint(rect.center().x() - 40, rect.center().y()));
        QCOMPARE(fixture.store->listView().selection(), std::optional(u"b"_s));
        QCOMPARE(writes.size(), 1);
        // Headers take no selection.
        QCOMPARE(fixture.column->model()->flags(fixture.column->model()->index(0)), Qt::NoItemFlags);
    }

    void rowMenuActsOnItsItem()
    {
        // The ampersand matters for "Copy title": menu texts treat it as a shortcut mark, while
        // the clipboard has to receive the title unchanged.
        seed(u"d"_s, {{u"title"_s, u"Done & flagged"_s}, {u"status"_s, u"done"_s}, {u"flagged"_s, true}});
        seed(u"o"_s, {{u"title"_s, u"Open"_s}});
        QVERIFY(fixture.open());
        const Item done = *fixture.store->item(u"d"_s);
        // The test holds the menu and deletes it; nothing here shows it, its actions are triggered
        // directly.
        std::unique_ptr<QMenu> menu(fixture.column->rowMenu(done));
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? u"-"_s : action->text());
        // The positions used below follow this order: 0 marks, 1 flags, 2 copies, 3 is the
        // separator and 4 deletes.
        QCOMPARE(texts,
                 (QStringList {u"Mark as not done"_s, u"Unflag"_s, u"Copy title"_s, u"-"_s, u"Delete"_s}));
        std::unique_ptr<QMenu> open(fixture.column->rowMenu(*fixture.store->item(u"o"_s)));
        QCOMPARE(open->actions().at(0)->text(), u"Mark as done"_s);
        QCOMPARE(open->actions().at(1)->text(), u"Flag as urgent"_s);

        menu->actions().at(2)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"Done & flagged"_s);

        // Delete asks "Delete this task?" first: Keep deletes nothing, Delete the row's item.
        QSignalSpy deletes(fixture.column.get(), &ItemListColumn::deleteRequested);
        // Triggers Delete, waits for the question, presses the button with the given object name
        // and waits until the question is gone or hidden, so the next round does not find the old
        // one.
        const auto answer = [&](const QString &button) {
            menu->actions().at(4)->trigger();
            QPushButton *pressed = nullptr;
            QTRY_VERIFY(fixture.column->deleteConfirmation() &&
                        (pressed = fixture.column->deleteConfirmation()->findChild<QPushButton *>(button)));
            const auto *question = qobject_cast<AlertDialog *>(fixture.column->deleteConfirmation());
            QVERIFY(question);
            QCOMPARE(question->title(), u"Delete this task?"_s);
            pressed->click();
            QTRY_VERIFY(!fixture.column->deleteConfirmation() || !fixture.column->deleteConfirmation()->isVisible());
        };
        answer(u"keep"_s);
        QCOMPARE(deletes.size(), 0);
        answer(u"confirmDelete"_s);
        QCOMPARE(deletes.size(), 1);
        // The signal's argument is read straight from the variant's storage, which holds only as
        // long as the signal carries an Item by value.
        QCOMPARE(static_cast<const Item *>(deletes.first().at(0).constData())->id(), u"d"_s);
        // The column only announces the deletion; carrying it out is up to whoever listens, and
        // nobody does here.
        QCOMPARE(fixture.calls(u"softDelete"_s), 0);

        fixture.service->clearRequests();
        menu->actions().at(0)->trigger();
        QTRY_COMPARE(fixture.calls(u"setItemStatus"_s), 1);
        // The second argument is the new state: false, because the item was done.
        QCOMPARE(fixture.argsOf(u"setItemStatus"_s).at(1).toBool(), false);
        // The first edit has to end before the menu starts the next one.
        QTRY_VERIFY(!fixture.store->isLoading());
        menu->actions().at(1)->trigger();
        QTRY_COMPARE(fixture.calls(u"updateItem"_s), 1);
    }

    void emptyStateFollowsTheFilters()
    {
        // Due in three days, so it shows in the full list and drops out of the today view, with or
        // without the flag filter.
        seed(u"a"_s, {{u"title"_s, u"Later"_s}, {u"due"_s, fixture.day(3)}});
        QVERIFY(fixture.open());
        QVERIFY(!view()->isEmptyShown());
        fixture.store->listView().setShowAll(false);
        fixture.store->listView().setFlaggedFilter(true);
        fixture.settle();
        QVERIFY(view()->isEmptyShown());
        // With a filter set, the message blames the filter and offers the button that clears it.
        QCOMPARE(view()->emptyState()->state().title, u"Nothing matches"_s);
        QTest::mouseClick(view()->emptyState()->clearButton(), Qt::LeftButton);
        fixture.settle();
        QVERIFY(!fixture.store->listView().flaggedFilter());
        // Clearing takes away the filters but leaves the today view as chosen. The list therefore
        // stays empty, now for another reason, and the title has to change with it.
        QVERIFY(!fixture.store->listView().showAll());
        QCOMPARE(view()->emptyState()->state().title, u"Nothing due now"_s);
        render(u"empty"_s);
    }

    void closingWhileAToggleRunsIsSafe()
    {
        seed(u"a"_s, {{u"title"_s, u"Slow"_s}});
        QVERIFY(fixture.open());
        // The answer is held back for 200 ms so that the column is gone before it arrives.
        fixture.service->scriptProcedure(u"setItemStatus"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(200)));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          geometryOf(u"a"_s, true).check.center().toPoint());
        // Dropped in the order the fixture uses: the column first, then the snapshot it was built
        // on.
        fixture.column.reset();
        fixture.snapshot.reset();
        // The edit belongs to the store and has to run to its end with no column left to see it.
        QTRY_COMPARE(fixture.calls(u"setItemStatus"_s), 1);
        QTRY_VERIFY(!fixture.store->isLoading());
        QCOMPARE(fixture.store->item(u"a"_s)->status, ItemStatus::Done);
    }

    void rendersDemoData()
    {
        // The clock is set before the list opens, because the fixture counts its days from it.
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        fixture.service->list().seedDemo();
        QVERIFY(fixture.open(QSize(600, 560)));
        fixture.store->listView().setSelection(fixture.store->visibleItems().at(1).id());
        fixture.settle();
        render(u"demo"_s);
    }

    // The items go into the store in one step, past the service, so the time is spent on the model
    // and the view and not on requests.
    void rendersTenThousandItems()
    {
        QVERIFY(fixture.open(QSize(600, 560)));
        Document document = fixture.store->document();
        document.items.clear();
        const Channel channels[] = {Channel::Self, Channel::Teams, Channel::Email, Channel::Meeting,
                                    Channel::Other};
        // The fields repeat at different intervals (3, 4, 5, 6, 7, 9, 11), so neighbouring rows
        // mix their features in many ways.
        for (int i = 0; i < 10000; ++i) {
            Item item = makeItem(u"g%1"_s.arg(i), u"Generated task %1 with a longer title to cut"_s.arg(i));
            item.section = Section(i % 3);
            item.channel = channels[i % 5];
            item.priority = Priority(i % 3);
            // Every fourth item has no date. The others run from 9 days ago to 29 days ahead: item
            // 1 gives 1 - 10 = -9 and item 39 gives 39 - 10 = 29; a remainder of 0, which would
            // give -10, falls only on items without a date.
            if (i % 4 != 0)
                item.due = fixture.today().addDays(i % 40 - 10);
            if (i % 5 == 0)
                item.note = u"A note about task %1"_s.arg(i);
            if (i % 7 == 0)
                item.source = u"Person %1"_s.arg(i % 13);
            if (i % 6 == 0)
                item.status = ItemStatus::Done;
            item.flagged = i % 11 == 0;
            item.origin = i % 9 == 0 ? Origin::Ai : Origin::User;
            document.items.append(item);
        }
        StoreTestAccess::adopt(*fixture.store, {document, QByteArray("{}"), 99});
        fixture.settle();
        // Ten thousand items and four headings, as the default view is grouped.
        QCOMPARE(fixture.column->model()->rowCount(), 10004);
        render(u"10k"_s);
        // Jumps to the middle, so rows are drawn that were not on screen before.
        view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum() / 2);
        fixture.settle();
        render(u"10k-middle"_s);
    }

private:
    static QJsonObject link(const QString &label, const QString &url)
    {
        return {{u"label"_s, label}, {u"url"_s, url}};
    }

    // The id replaces any in the fields. A record added after the list has opened stays unknown to
    // the store until a refresh.
    void seed(const QString &id, QJsonObject fields)
    {
        fields.insert(u"id"_s, id);
        fixture.service->list().seedItem(fields);
    }

    // Valid only between opening the list and dropping the column, since the column does not exist
    // outside that time.
    ItemListView *view() const { return fixture.column->listView(); }

    // Lays the row out with the same painter and in its real rectangle, so the areas are in
    // viewport coordinates and can be clicked or grabbed directly. The hover state is the caller's
    // claim and does not move the pointer.
    ItemRowGeometry geometryOf(const QString &id, bool hovering) const
    {
        const Item item = fixture.column->model()->row(fixture.rowOf(id)).item.value();
        const ItemRowStyle style = ItemRowStyle::of(item, false, hovering, fixture.today(), Palette::light());
        return ItemRowPainter(*view()).layout(item, style, QRectF(fixture.rectOf(id)));
    }

    // How far right the title's ink reaches in the row's title area.
    int inkWidth(const QString &id) const
    {
        const ItemRowGeometry g = geometryOf(id, false);
        // Reaches from the title's left edge to 20 pixels short of the pill, so that the pill's
        // own ink is not measured.
        const QRect area(g.title.topLeft().toPoint(),
                         QSize(int(g.pill.left() - g.title.left()) - 20, int(g.title.height())));
        const QImage image = view()->viewport()->grab(area).toImage();
        // The top right corner stands for the row's ground, as text seldom reaches it.
        const QRgb background = image.pixel(image.width() - 1, 0);
        int reach = 0;
        // A pixel counts as ink when it is more than 40 grey levels darker than the ground: on a
        // ground of 255, anything below 215. This suits dark text on light only. With no ink the
        // result is 0.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) + 40 < qGray(background))
                    reach = std::max(reach, x);
        return reach;
    }

    // Saves the column once in each scheme: the name "demo" gives list-demo-light.png and
    // list-demo-dark.png.
    void render(const QString &name)
    {
        // Parks the pointer in the column's corner, so a row left hovered by an earlier step is
        // not drawn that way.
        QTest::mouseMove(fixture.column.get(), QPoint(1, 1));
        for (const auto &[scheme, suffix] :
             {std::pair {ColorScheme::Light, u"light"_s}, std::pair {ColorScheme::Dark, u"dark"_s}}) {
            fixture.setScheme(scheme);
            // The new palette has to reach the view before the picture is taken.
            fixture.settle();
            QVERIFY(fixture.column->grab().save(testsupport::renderPath(u"list-%1-%2.png"_s.arg(name, suffix))));
        }
        // Back to light, the palette that the layout helper and the ink measure count on.
        fixture.setScheme(ColorScheme::Light);
    }

    // One fixture serves all tests in turn; the setup and cleanup around each test fill and empty
    // it.
    ListFixture fixture;
};

ORVELLA_TEST_MAIN(TestItemListColumn)
#include "tst_itemlistcolumn.moc"
