// The list column as the user meets it, over ten thousand items: from a
// keystroke in the search field, and from one item's change in the store, to
// the list's repaint. The list queries, the merge into the shown rows, the
// view's layout and the painting of the visible rows all count.

#include "listbench.h"

#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/searchrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "documentgenerator.h"
#include "model/document.h"
#include "model/wirejson.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace orvella::bench {

// The column over the stand-in's store, the generated list adopted as if loaded.
struct ListBench
{
    testsupport::WindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    std::unique_ptr<ItemListColumn> column;

    explicit ListBench(const WireDocument &document)
    {
        fixture.clock.set(QDateTime(generatedToday(), QTime(15, 0), QTimeZone::utc()));
        if (!fixture.startWindow())
            qFatal("the stand-in service did not start");
        fixture.makeStore();
        StoreTestAccess::adopt(*fixture.store,
                               {Document::fromWire(document), encodeRecordBytes(document), 42});
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        column = std::make_unique<ItemListColumn>(fixture.context(), *snapshot);
        column->resize(640, 760);
        column->show();
        repaint();
    }

    ~ListBench()
    {
        column.reset();
        snapshot.reset();
        fixture.stopWindow();
    }

    // Everything the change set off, then the list's own repaint.
    void repaint()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        column->listView()->viewport()->repaint();
    }
};

void ListBenchDeleter::operator()(ListBench *bench) const
{
    delete bench;
}

// The whole main window over the same list, at its default size, its store
// offline: every tick is queued and made durable before the call returns.
struct WindowBench
{
    testsupport::WindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    std::unique_ptr<QWidget> window;

    explicit WindowBench(const WireDocument &document)
    {
        fixture.clock.set(QDateTime(generatedToday(), QTime(15, 0), QTimeZone::utc()));
        if (!fixture.startWindow())
            qFatal("the stand-in service did not start");
        fixture.makeStore();
        StoreTestAccess::adopt(*fixture.store,
                               {Document::fromWire(document), encodeRecordBytes(document), 42});
        StoreTestAccess::setOffline(*fixture.store, true);
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        window.reset(createMainWindow(fixture.appContext(), *snapshot));
        window->resize(940, 600);
        window->show();
        repaint();
    }

    ~WindowBench()
    {
        window.reset();
        snapshot.reset();
        fixture.stopWindow();
    }

    void repaint()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        window->repaint();
    }
};

void registerListBenchmarks(const WireDocument &document, ListBenchSlot &slot)
{
    // A tick as the user makes it: through the store's edit, its durable
    // write and the whole window's repaint. Its own window, made and gone
    // within the run.
    benchmark::RegisterBenchmark("window/tick/10000",
                                 [&document](benchmark::State &state) {
                                     WindowBench bench(document);
                                     Store &store = *bench.fixture.store;
                                     const QList<Item> shown = store.visibleItems();
                                     const QString id = shown.at(shown.size() / 3).id();
                                     for (auto _ : state) {
                                         // Offline, the edit ends before its call returns.
                                         (void)store.toggle(*store.item(id));
                                         bench.repaint();
                                     }
                                     state.counters["queued"] = double(store.queuedEdits());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // A title, a note and a source of a million characters each, as the
    // service may send them, in the whole window among a screenful of
    // ordinary rows: a paint of the window, and a click on that row (its
    // selection, the detail column it fills, the repaint).
    const auto longItemDocument = [&document] {
        WireDocument small = document;
        small.items = document.items.mid(0, 40);
        const QString million = u"A title the service kept whole. "_s.repeated(31250);
        small.items.first().title = million;
        small.items.first().note = million;
        small.items.first().source = million;
        return small;
    };
    benchmark::RegisterBenchmark("window/long_title_paint",
                                 [longItemDocument](benchmark::State &state) {
                                     WindowBench bench(longItemDocument());
                                     for (auto _ : state)
                                         bench.window->repaint();
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        "window/long_title_click",
        [longItemDocument](benchmark::State &state) {
            const WireDocument longOne = longItemDocument();
            WindowBench bench(longOne);
            auto *view = bench.window->findChild<ItemListView *>();
            auto *model = view ? qobject_cast<ItemListModel *>(view->model()) : nullptr;
            if (!model) {
                state.SkipWithError("no list in the window");
                return;
            }
            const int longRow = model->rowOf(longOne.items.first().id);
            const int otherRow = model->rowOf(longOne.items.at(1).id);
            bool onLong = false;
            for (auto _ : state) {
                onLong = !onLong;
                const QRect row = view->visualRect(model->index(onLong ? longRow : otherRow));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center() + QPoint(row.width() / 4, 0));
                bench.repaint();
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // Made on first use, inside the run, and kept for the next benchmark.
    const auto bench = [&slot, &document]() -> ListBench & {
        if (!slot)
            slot.reset(new ListBench(document));
        return *slot;
    };
    const auto add = [](const char *name, std::function<void(benchmark::State &)> body) {
        benchmark::RegisterBenchmark(name, [body](benchmark::State &state) { body(state); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };

    // Typing the first letter into an empty search (ten thousand rows to a
    // few hundred) and taking it back again, turn about.
    add("list/search_keystroke/10000", [bench](benchmark::State &state) {
        ListBench &list = bench();
        QLineEdit *field = list.column->searchRow()->searchField();
        field->setFocus();
        bool typed = false;
        for (auto _ : state) {
            if (typed)
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClick(field, Qt::Key_R);
            typed = !typed;
            list.repaint();
        }
        if (typed)
            QTest::keyClick(field, Qt::Key_Backspace);
        list.repaint();
        state.counters["rows"] = double(list.column->model()->rowCount());
    });
    // A keystroke further into a word: a few rows come and go.
    add("list/search_keystroke_narrowing/10000", [bench](benchmark::State &state) {
        ListBench &list = bench();
        QLineEdit *field = list.column->searchRow()->searchField();
        field->setFocus();
        QTest::keyClicks(field, u"revie"_s);
        list.repaint();
        bool typed = false;
        for (auto _ : state) {
            if (typed)
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClick(field, Qt::Key_W);
            typed = !typed;
            list.repaint();
        }
        list.fixture.store->listView().setSearch(QString());
        list.repaint();
    });
    // Ticking an item off in the grouped list and back: it leaves its place
    // for the done items of its group and returns.
    add("list/toggle_repaint/10000", [bench](benchmark::State &state) {
        ListBench &list = bench();
        Store &store = *list.fixture.store;
        const Item item = store.visibleItems().at(store.visibleItems().size() / 3);
        bool done = item.isDone();
        for (auto _ : state) {
            done = !done;
            StoreTestAccess::applyLocally(store, PendingOp {PendingOp::SetDone {item.id(), done}});
            list.repaint();
        }
    });
}

} // namespace orvella::bench
