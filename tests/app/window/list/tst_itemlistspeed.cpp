// The item list over ten thousand items, as the user meets it: opening the
// column, a keystroke in the search field, ticking a row off, a change of
// filter and a sync that changes one item, each until the list has
// repainted. Every action must fit in a frame. The checks count what the
// list does (queries run, rows painted and measured, the model's kind of
// change), which no load on the machine changes; the times are printed for
// the record, and the bench holds them against their goals.

#include "app/window/list/itemrowdelegate.h"
#include "app/window/list/searchrow.h"
#include "builders.h"
#include "listfixture.h"
#include "store/pendingop.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <time.h>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

constexpr int itemCount = 10000;
constexpr int runs = 7;

// Forwards to the column's delegate and counts the rows it paints and measures.
class CountingDelegate : public QAbstractItemDelegate
{
public:
    explicit CountingDelegate(QAbstractItemDelegate &inner, QObject *parent)
        : QAbstractItemDelegate(parent)
        , m_inner(inner)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++painted;
        m_inner.paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return m_inner.sizeHint(option, index);
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        return m_inner.editorEvent(event, model, option, index);
    }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        return m_inner.helpEvent(event, view, option, index);
    }

    void reset() { painted = measured = 0; }

    mutable int painted = 0;
    mutable int measured = 0;

private:
    QAbstractItemDelegate &m_inner;
};

// Lists shaped like the ones people keep, from a fixed seed.
QList<Item> generatedItems(QDate today)
{
    static const QStringList words = {
        u"review"_s,  u"budget"_s,  u"call"_s,     u"invoice"_s, u"venue"_s,    u"draft"_s,
        u"plan"_s,    u"team"_s,    u"report"_s,   u"slides"_s,  u"contract"_s, u"travel"_s,
        u"book"_s,    u"send"_s,    u"update"_s,   u"check"_s,   u"order"_s,    u"meeting"_s,
        u"quarter"_s, u"design"_s,  u"hiring"_s,   u"notes"_s,   u"agenda"_s,   u"follow"_s,
        u"sign"_s,    u"approve"_s, u"schedule"_s, u"fix"_s,     u"launch"_s,   u"wiki"_s,
    };
    static const QStringList people = {u"Ana Lopes"_s, u"Ben Okafor"_s, u"Chen Wei"_s, u"Dana Kim"_s,
                                       u"Émile Roux"_s};
    QRandomGenerator random(20260314);
    const auto pick = [&](const QStringList &from) {
        return from.at(random.bounded(int(from.size())));
    };
    const Channel channels[] = {Channel::Self, Channel::Teams, Channel::Email, Channel::Meeting,
                                Channel::Other};
    QList<Item> items;
    items.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        QStringList title;
        for (int w = 2 + random.bounded(5); w > 0; --w)
            title.append(pick(words));
        title.first()[0] = title.first().at(0).toUpper();
        Item item = makeItem(u"g%1"_s.arg(i), title.join(u' '));
        item.section = Section(random.bounded(3));
        item.channel = channels[random.bounded(5)];
        item.priority = Priority(random.bounded(3));
        if (random.bounded(4) != 0)
            item.due = today.addDays(random.bounded(90) - 30);
        if (random.bounded(5) < 3)
            item.note =
                u"About the %1 and the %2, before the %3."_s.arg(pick(words), pick(words), pick(words));
        if (random.bounded(5) < 2)
            item.links.append({u"Doc %1"_s.arg(i), QUrl(u"https://example.com/d/%1"_s.arg(i))});
        if (random.bounded(2) == 0)
            item.source = pick(people);
        if (random.bounded(3) == 0) {
            item.status = ItemStatus::Done;
            item.completedAt = QDateTime(today.addDays(-random.bounded(30)), QTime(9, 0), QTimeZone::utc());
        }
        item.flagged = random.bounded(11) == 0;
        item.origin = random.bounded(9) == 0 ? Origin::Ai : Origin::User;
        items.append(item);
    }
    return items;
}

// Milliseconds on the clock and of the GUI thread's processor time.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Timing median(const QList<Timing> &timings)
{
    QList<double> wall;
    QList<double> cpu;
    for (const Timing &timing : timings) {
        wall.append(timing.wall);
        cpu.append(timing.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall.at(wall.size() / 2), cpu.at(cpu.size() / 2)};
}

} // namespace

class TestItemListSpeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(fixture.startWindow());
        fixture.clock.set(QDateTime(QDate(2026, 3, 14), QTime(15, 0), QTimeZone::utc()));
        fixture.makeStore();
        Document document;
        document.items = generatedItems(fixture.today());
        StoreTestAccess::adopt(*fixture.store, {document, QByteArray("{}"), 1});
        fixture.snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        QList<Timing> times;
        for (int run = 0; run < 3; ++run) {
            fixture.column.reset();
            times.append(timedOpen([this] {
                fixture.column = std::make_unique<ItemListColumn>(fixture.context(), *fixture.snapshot);
                fixture.column->resize(640, 760);
                fixture.column->show();
                repaint();
            }));
        }
        report("open", median(times), itemCount);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.column.get()));
        counting = new CountingDelegate(*fixture.column->delegate(), fixture.column.get());
        view()->setItemDelegate(counting);
        repaint();
        QCOMPARE(fixture.column->model()->rowCount(), itemCount + 4);
    }

    void cleanupTestCase()
    {
        fixture.column.reset();
        fixture.snapshot.reset();
        fixture.stopWindow();
    }

    void init()
    {
        fixture.store->listView().clearFilters();
        fixture.store->listView().setSortField(SortField::Due);
        fixture.store->listView().setSortAscending(true);
        fixture.settle();
        view()->verticalScrollBar()->setValue(0);
        repaint();
    }

    // The first letter typed into an empty search leaves a fraction of the
    // list; taking it back brings every row back. Rows come and go, so the
    // view lays them out again, once.
    void firstSearchKeystroke()
    {
        QLineEdit *field = fixture.column->searchRow()->searchField();
        field->setFocus();
        QList<Timing> typing;
        QList<Timing> erasing;
        const int everyRow = itemCount + 4 + 2 * rowsThatFit();
        int narrowed = 0;
        for (int run = 0; run < runs; ++run) {
            typing.append(
                measured([&] { QTest::keyClick(field, Qt::Key_R); }, "first search keystroke", everyRow));
            narrowed = fixture.column->model()->rowCount();
            erasing.append(
                measured([&] { QTest::keyClick(field, Qt::Key_Backspace); }, "search erased", everyRow));
        }
        QVERIFY(narrowed > 0 && narrowed < itemCount);
        // The titles were measured in the first run, and the rows are of the
        // same list: no title is looked up again.
        QCOMPARE(lastTitlesShaped, 0);
        QCOMPARE(lastTitlesLookedUp, 0);
        report("search_keystroke", median(typing), narrowed);
        report("search_erased", median(erasing), itemCount);
        QVERIFY(fixture.store->listView().search().isEmpty());
        QCOMPARE(fixture.column->model()->rowCount(), itemCount + 4);
    }

    // Further into a word a few rows come and go.
    void nextSearchKeystrokes()
    {
        QLineEdit *field = fixture.column->searchRow()->searchField();
        field->setFocus();
        QTest::keyClicks(field, u"revie"_s);
        repaint();
        const int shown = fixture.column->model()->rowCount();
        QVERIFY(shown > 100 && shown < itemCount / 2);
        QList<Timing> times;
        for (int run = 0; run < runs; ++run) {
            times.append(measured([&] { QTest::keyClick(field, Qt::Key_W); }, "next search keystroke",
                                  shown + 2 * rowsThatFit()));
            times.append(measured([&] { QTest::keyClick(field, Qt::Key_Backspace); }, "next search keystroke",
                                  shown + 2 * rowsThatFit()));
        }
        // The titles were measured in the first run.
        QCOMPARE(lastTitlesShaped, 0);
        QCOMPARE(lastTitlesLookedUp, 0);
        report("search_next_keystroke", median(times), shown);
    }

    // A tick moves the row among the done items of its group and back. The
    // rows keep their heights, so nothing is laid out again: the rows between
    // the two places are repainted, and the selection follows the row. One
    // item changed: the list is not sorted, looked through, hashed or
    // measured again for it, only that item is.
    void tickAndUntick()
    {
        Store &store = *fixture.store;
        ItemListModel *model = fixture.column->model();
        const Item item = model->row(3).item.value();
        QVERIFY(!item.isDone());
        store.listView().setSelection(item.id());
        repaint();
        QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
        QList<Timing> times;
        bool done = false;
        for (int run = 0; run < runs; ++run) {
            done = !done;
            const ListQueryCache::Work queriesBefore = StoreTestAccess::listQueryWork(store);
            const int hashedBefore = model->keysHashed();
            times.append(measured(
                [&] {
                    StoreTestAccess::applyLocally(store, PendingOp {PendingOp::SetDone {item.id(), done}});
                },
                "tick", 3 * rowsThatFit()));
            const ListQueryCache::Work &queries = StoreTestAccess::listQueryWork(store);
            QCOMPARE(queries.sorted - queriesBefore.sorted, 0);
            QCOMPARE(queries.examined - queriesBefore.examined, 0);
            QCOMPARE(model->keysHashed() - hashedBefore, 0);
            QVERIFY2(lastTitlesLookedUp <= 1, qPrintable(QString::number(lastTitlesLookedUp)));
            const int row = model->rowOf(item.id());
            QCOMPARE(row == 3, !done);
            QCOMPARE(view()->currentIndex().row(), row);
            QCOMPARE(view()->selectionModel()->selectedIndexes(), QModelIndexList {model->index(row)});
        }
        QCOMPARE(moved.size() + removed.size() + layouts.size(), 0);
        QCOMPARE(store.listView().selection(), std::optional(item.id()));
        // The titles were measured in the first run.
        QCOMPARE(lastTitlesShaped, 0);
        report("toggle", median(times), itemCount);
    }

    void filterChange()
    {
        Store &store = *fixture.store;
        QList<Timing> times;
        for (int run = 0; run < runs; ++run) {
            const int everyRow = itemCount + 4 + 2 * rowsThatFit();
            times.append(
                measured([&] { store.listView().setFlaggedFilter(true); }, "filter change", everyRow));
            times.append(
                measured([&] { store.listView().setFlaggedFilter(false); }, "filter change", everyRow));
        }
        // The titles were measured in the first run.
        QCOMPARE(lastTitlesShaped, 0);
        QCOMPARE(lastTitlesLookedUp, 0);
        report("filter_change", median(times), itemCount);
    }

    // A sync brings the list back with one item's title changed: that row
    // alone is repainted, nothing moves or is laid out again.
    void syncChangingOneItem()
    {
        Store &store = *fixture.store;
        Document document = store.document();
        const QString id = fixture.column->model()->row(5).key();
        QSignalSpy changed(fixture.column->model(), &QAbstractItemModel::dataChanged);
        QList<Timing> times;
        for (int run = 0; run < runs; ++run) {
            const auto found = std::find_if(document.items.cbegin(), document.items.cend(),
                                            [&](const Item &item) { return item.id() == id; });
            document.items[found - document.items.cbegin()].title = u"Renamed %1"_s.arg(run);
            times.append(measured(
                [&] {
                    StoreTestAccess::adopt(store, {document, QByteArray("{}"), 2 + run});
                },
                "sync of one item", 3 * rowsThatFit()));
            QVERIFY(lastPainted <= 2);
        }
        QCOMPARE(changed.size(), runs);
        for (const QList<QVariant> &signal : std::as_const(changed)) {
            QCOMPARE(signal.at(0).toModelIndex().row(), 5);
            QCOMPARE(signal.at(1).toModelIndex().row(), 5);
        }
        QCOMPARE(fixture.column->model()->row(5).item->title, u"Renamed %1"_s.arg(runs - 1));
        // The renamed title at most.
        QVERIFY(lastTitlesShaped <= 1);
        report("sync_one_item", median(times), itemCount);
    }

    // Scrolling the whole list paints the rows that come into view, and lays
    // nothing out again.
    void scrollingPaintsOnlyVisibleRows()
    {
        QScrollBar *bar = view()->verticalScrollBar();
        QVERIFY(bar->maximum() > 100 * bar->pageStep() / 2);
        for (int page = 0; page < 5; ++page) {
            counting->reset();
            bar->setValue(bar->value() + bar->pageStep());
            repaint();
            QVERIFY(counting->painted > 0);
            QVERIFY2(counting->painted <= rowsThatFit(), qPrintable(QString::number(counting->painted)));
            QVERIFY2(counting->measured <= 3 * rowsThatFit(),
                     qPrintable(QString::number(counting->measured)));
        }
    }

private:
    ItemListView *view() const { return fixture.column->listView(); }
    // Headers are the shortest rows.
    int rowsThatFit() const { return view()->viewport()->height() / 30 + 2; }

    // Everything the change set off, the repaint of what it changed included:
    // a change of the filters shows or hides the summary line and so resizes
    // the list, which lays out and paints on later turns of the event loop.
    static void repaint()
    {
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
    }

    // Apart, so that a profiler can count each kind on its own.
    Q_NEVER_INLINE Timing timedOpen(const std::function<void()> &action) { return timing(action); }
    Q_NEVER_INLINE Timing timedAction(const std::function<void()> &action)
    {
        ++actionsTimed;
        return timing(action);
    }

    static Timing timing(const std::function<void()> &action)
    {
        QElapsedTimer timer;
        const double cpuBefore = threadCpuMs();
        timer.start();
        action();
        return {double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpuBefore};
    }

    // Times one action to the repaint and checks how the list took it: one
    // run of the list queries, no reset of the model, no row painted more
    // than twice (a new summary line resizes the list), no more rows
    // measured than `maxMeasured`. The titles it shaped are kept for the
    // caller: the widest title is looked for whenever rows change, and a
    // title measured once is not shaped again.
    Timing measured(const std::function<void()> &action, const char *what, int maxMeasured)
    {
        ItemListModel *model = fixture.column->model();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        const quint64 revision = fixture.snapshot->revision();
        const int titlesBefore = fixture.column->delegate()->titlesMeasured();
        const int lookedUpBefore = fixture.column->delegate()->titlesLookedUp();
        counting->reset();
        const Timing ms = timedAction([&] {
            action();
            repaint();
        });
        lastPainted = counting->painted;
        const int titlesShaped = fixture.column->delegate()->titlesMeasured() - titlesBefore;
        const QString facts = u"%1: %2 rows painted, %3 measured, %4 titles shaped"_s.arg(QLatin1StringView(what))
                                  .arg(counting->painted)
                                  .arg(counting->measured)
                                  .arg(titlesShaped);
        [&] {
            QVERIFY2(resets.isEmpty(), what);
            QVERIFY2(fixture.snapshot->revision() == revision + 1, what);
            QVERIFY2(counting->painted <= 2 * rowsThatFit(), qPrintable(facts));
            QVERIFY2(counting->measured <= maxMeasured, qPrintable(facts));
        }();
        lastFacts = facts;
        lastTitlesShaped = titlesShaped;
        lastTitlesLookedUp = fixture.column->delegate()->titlesLookedUp() - lookedUpBefore;
        return ms;
    }

    void report(const char *name, Timing ms, int rows)
    {
        qInfo("%s_10k_ms: %.2f (processor %.2f; %d rows shown; %d actions timed so far; last run %s)", name,
              ms.wall, ms.cpu, rows, actionsTimed, qPrintable(lastFacts));
    }

    ListFixture fixture;
    CountingDelegate *counting = nullptr;
    int lastPainted = 0;
    int lastTitlesShaped = 0;
    int lastTitlesLookedUp = 0;
    QString lastFacts;
    int actionsTimed = 0;
};

ORVELLA_TEST_MAIN(TestItemListSpeed)
#include "tst_itemlistspeed.moc"
