// Deleting the selected task in the window as the program builds it: the
// row that takes its place is the one selected, and a task brought back by
// the toast's Undo is selected and scrolled into view wherever the list was.

#include "toolbartesting.h"
#include "app/editing/itemdetail.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/listsnapshot.h"
#include "app/window/undotoast.h"
#include "app/window/windowoverlays.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Each test seeds tasks on the fixture's service, signs a store in, shows the main window and
// reads the row order before anything is deleted. Ids taken from that order then name both the
// task to delete and the one expected to be selected. The deletion goes through the row menu or
// the editor, and through the confirmation either of them raises. Since the store, the list view
// and the editor follow on later turns of the event loop, the tests wait for the item to go before
// they compare selections.
enum class DeletedFrom { RowMenu, Editor };

} // namespace

Q_DECLARE_METATYPE(DeletedFrom)

class TestWindowDeleteUndo : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    // Dereferences without a check, as column() does, so showMainWindow must have filled `built`
    // first.
    ItemListColumn &list() { return *built->findChild<ItemListColumn *>(); }
    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }

    // The item rows' ids, top to bottom, as the list shows them.
    QStringList shownOrder()
    {
        QStringList ids;
        const ItemListModel &model = *list().model();
        // Rows without an item, such as headings, are skipped, so a position in the result is not
        // a row number of the model.
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.row(row).item)
                ids << model.row(row).key();
        return ids;
    }

    // The whole row must lie inside the viewport: one cut off at an edge counts as out of view, as
    // does an id with no row.
    bool rowInView(const QString &id)
    {
        const int row = list().model()->rowOf(id);
        if (row < 0)
            return false;
        const QRect shown = list().listView()->visualRect(list().model()->index(row));
        return list().listView()->viewport()->rect().contains(shown);
    }

    // Only the menu path uses `item`; the editor path deletes whatever task the editor shows, so
    // the caller selects it first. A failed check returns from this helper alone, which is why
    // callers go on to wait for the item to disappear.
    void deleteFrom(DeletedFrom from, const Item &item)
    {
        if (from == DeletedFrom::RowMenu) {
            QMenu *menu = list().rowMenu(item);
            const QList<QAction *> actions = menu->actions();
            const auto remove = std::find_if(actions.cbegin(), actions.cend(),
                                             [](const QAction *action) { return action->text() == u"Delete"_s; });
            QVERIFY(remove != actions.cend());
            (*remove)->trigger();
            menu->deleteLater();
            // It asks first, as the editor's Delete does.
            QPushButton *confirm = nullptr;
            // The condition is evaluated again until it holds, so `confirm` is assigned inside it
            // and keeps the button found by the attempt that succeeded.
            QTRY_VERIFY(list().deleteConfirmation() &&
                        (confirm = list().deleteConfirmation()->findChild<QPushButton *>(u"confirmDelete"_s)));
            confirm->click();
            return;
        }
        QTRY_VERIFY(column().itemDetail());
        column().itemDetail()->confirmDelete();
        QTRY_VERIFY(column().itemDetail()->deleteConfirmation());
        column().itemDetail()->deleteConfirmation()->findChild<QPushButton *>(u"confirmDelete"_s)->click();
    }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup()
    {
        fixture.window = built;
        fixture.finishWindow();
        // Released after finishWindow, as the window was shown with this snapshot.
        snapshot.reset();
    }

    // Both numbers index the order before the deletion. With rows 0 to 4, deleting 2 expects old
    // row 3, which moves up into its place; deleting 4 leaves nothing below, so 3 is expected
    // again.
    void theRowInTheDeletedOnesPlaceIsSelected_data()
    {
        QTest::addColumn<DeletedFrom>("from");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expected");
        QTest::newRow("middle row, from its menu") << DeletedFrom::RowMenu << 2 << 3;
        QTest::newRow("middle row, from the editor") << DeletedFrom::Editor << 2 << 3;
        QTest::newRow("first row, from the editor") << DeletedFrom::Editor << 0 << 1;
        QTest::newRow("last row: the one above") << DeletedFrom::Editor << 4 << 3;
    }

    void theRowInTheDeletedOnesPlaceIsSelected()
    {
        QFETCH(DeletedFrom, from);
        QFETCH(int, position);
        QFETCH(int, expected);
        for (int i = 0; i < 5; ++i)
            fixture.service->list().seedItem({{u"title"_s, u"Task %1"_s.arg(i)}});
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built);
        const QStringList order = shownOrder();
        // Exactly five also proves that the prepared fixture brought no tasks of its own, which
        // would shift the positions.
        QCOMPARE(order.size(), 5);
        store.listView().setSelection(order.at(position));
        deleteFrom(from, *store.item(order.at(position)));
        QTRY_VERIFY(!store.item(order.at(position)));
        QTRY_COMPARE(store.listView().selection(), std::optional(order.at(expected)));
        // The view keeps a selection of its own, so a correct store with a stale highlight would
        // still fail here.
        const QModelIndexList selected = list().listView()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(list().model()->row(selected.first().row()).key(), order.at(expected));
        QTRY_VERIFY(column().itemDetail());
        QCOMPARE(column().itemDetail()->item()->id(), order.at(expected));
        QTRY_VERIFY(built->undo().offer());
    }

    // A row deleted that was not selected leaves the selection alone.
    void deletingAnotherRowKeepsTheSelection()
    {
        for (int i = 0; i < 3; ++i)
            fixture.service->list().seedItem({{u"title"_s, u"Task %1"_s.arg(i)}});
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built);
        const QStringList order = shownOrder();
        store.listView().setSelection(order.at(0));
        deleteFrom(DeletedFrom::RowMenu, *store.item(order.at(1)));
        QTRY_VERIFY(!store.item(order.at(1)));
        QTRY_VERIFY(built->undo().offer());
        QCOMPARE(store.listView().selection(), std::optional(order.at(0)));
    }

    // Undo brings the row back above the part of the list in view, with the
    // selection elsewhere: the row is scrolled to and selected.
    void whatUndoBringsBackIsSeenAndSelected()
    {
        // Enough rows to overflow the viewport, which the scroll bar check below relies on.
        // Numbers are padded to two digits, 7 giving "Task 07", so titles sort in number order.
        for (int i = 0; i < 60; ++i)
            fixture.service->list().seedItem({{u"title"_s, u"Task %1"_s.arg(i, 2, 10, QChar(u'0'))}});
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built);
        const QStringList order = shownOrder();
        const QString deleted = order.at(1);
        deleteFrom(DeletedFrom::RowMenu, *store.item(deleted));
        QTRY_VERIFY(built->undo().offer());
        // The user goes on at the foot of the list.
        store.listView().setSelection(order.constLast());
        QScrollBar *bar = list().listView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(bar->value() > 0);
        // The deleted task has no row now and would count as out of view anyway, so its former
        // neighbour at the top shows that the place it returns to is hidden.
        QVERIFY(!rowInView(order.at(0)));

        built->overlays()->toast()->undoButton()->click();
        QTRY_VERIFY(store.item(deleted));
        QTRY_COMPARE(store.listView().selection(), std::optional(deleted));
        QTRY_VERIFY(rowInView(deleted));
        const QModelIndexList selected = list().listView()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(list().model()->row(selected.first().row()).key(), deleted);
    }
};

ORVELLA_TEST_MAIN(TestWindowDeleteUndo)
#include "tst_windowdeleteundo.moc"
