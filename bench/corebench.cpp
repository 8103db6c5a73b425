// Benchmarks of the core: reading the list the service sends, the list queries,
// writing the offline snapshot and rebuilding the list from it; and the list
// column's answer to a keystroke and to a change of one item. Ends with one
// line per headline figure, each the median of several repetitions.

#include "api/keychain.h"
#include "documentgenerator.h"
#include "fakesecretstore.h"
#include "figurereporter.h"
#include "listbench.h"
#include "manualclock.h"
#include "model/document.h"
#include "model/wirecompat.h"
#include "model/wirejson.h"
#include "storefixture.h"
#include "testenvironment.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace orvella;
using namespace orvella::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int queuedEdits = 20;

// A store over a generated list, its baseline adopted and edits queued, with
// nothing that could reach a network or the user's keyring or files.
class BenchStore
{
public:
    BenchStore(const WireDocument &wire, const QList<PendingOp> &edits)
        : m_keychain(m_secrets)
        , m_clock(QDateTime(generatedToday(), QTime(15, 0), QTimeZone::utc()))
    {
        auto client = std::make_unique<APIClient>(QUrl(u"http://127.0.0.1:9"_s), u"token"_s, &m_session);
        store = std::make_unique<Store>(std::move(client), m_keychain, OfflineDisk(m_folder.path()), m_clock);
        const QByteArray bytes = encodeRecordBytes(wire);
        StoreTestAccess::adopt(*store, {Document::fromWire(wire), bytes, 42});
        StoreTestAccess::setQueue(*store, edits);
    }

    // A second store started on the first one's data folder, as the program
    // starts on the snapshot of the last run.
    std::unique_ptr<Store> startAgain()
    {
        auto client = std::make_unique<APIClient>(QUrl(u"http://127.0.0.1:9"_s), u"token"_s, &m_session);
        return std::make_unique<Store>(std::move(client), m_keychain, OfflineDisk(m_folder.path()), m_clock);
    }

    std::unique_ptr<Store> store;

private:
    QNetworkAccessManager m_session;
    testsupport::FakeSecretStore m_secrets;
    Keychain m_keychain;
    QTemporaryDir m_folder;
    testsupport::ManualClock m_clock;
};

struct Lists
{
    WireDocument small = generateDocument({.items = 1000});
    WireDocument large = generateDocument({.items = 10000});
    QByteArray smallBytes = encodeRecordBytes(small);
    QByteArray largeBytes = encodeRecordBytes(large);
};

void registerAll(const Lists &lists, std::vector<std::unique_ptr<BenchStore>> &stores)
{
    const auto add = [](const QString &name, std::function<void(benchmark::State &)> body) {
        benchmark::RegisterBenchmark(name.toStdString().c_str(),
                                     [body](benchmark::State &state) { body(state); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };

    for (const auto &[size, bytes] :
         {std::pair {1000, &lists.smallBytes}, std::pair {10000, &lists.largeBytes}}) {
        const QString suffix = u'/' + QString::number(size);
        add(u"load/bare_parse"_s + suffix, [bytes](benchmark::State &state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(QJsonDocument::fromJson(*bytes));
        });
        // What loading the list for a sync does after the reply has arrived.
        add(u"load/for_sync"_s + suffix, [bytes](benchmark::State &state) {
            for (auto _ : state) {
                const WireDocument wire = decodeRecordBytes<WireDocument>(*bytes);
                benchmark::DoNotOptimize(encodeRecordBytes(wire));
                benchmark::DoNotOptimize(Document::fromWire(wire));
            }
        });
    }

    // The parts of the sync load on their own, to see where its time goes.
    add(u"load/part/parse_and_decode/10000"_s, [&lists](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(decodeRecordBytes<WireDocument>(lists.largeBytes));
    });
    add(u"load/part/encode/10000"_s, [&lists](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(encodeRecordBytes(lists.large));
    });
    add(u"load/part/to_document/10000"_s, [&lists](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(Document::fromWire(lists.large));
    });

    stores.push_back(std::make_unique<BenchStore>(lists.large, generateEdits(lists.large, queuedEdits)));
    Store *store = stores.back()->store.get();

    // One change of the list or the filters: the list, the chips and the due count.
    const auto queries = [store](benchmark::State &state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(store->visibleItems());
            benchmark::DoNotOptimize(store->sectionCounts());
            benchmark::DoNotOptimize(store->dueCount());
        }
    };
    add(u"queries/grouped/10000"_s, [store, queries](benchmark::State &state) {
        store->listView().clearFilters();
        store->listView().setSortField(SortField::Due);
        queries(state);
    });
    add(u"queries/search/10000"_s, [store, queries](benchmark::State &state) {
        store->listView().setSearch(u"review"_s);
        store->listView().setSortField(SortField::Due);
        queries(state);
        store->listView().clearFilters();
    });
    add(u"queries/by_name/10000"_s, [store, queries](benchmark::State &state) {
        store->listView().clearFilters();
        store->listView().setSortField(SortField::Title);
        queries(state);
        store->listView().setSortField(SortField::Due);
    });

    // One edit more or less in the queue each time, made durable.
    add(u"persist/10000"_s, [store](benchmark::State &state) {
        const QList<PendingOp> edits = StoreTestAccess::queue(*store);
        QList<PendingOp> longer = edits;
        longer.append(edits.first());
        bool grown = false;
        for (auto _ : state) {
            grown = !grown;
            StoreTestAccess::setQueue(*store, grown ? longer : edits);
            StoreTestAccess::persist(*store);
        }
        StoreTestAccess::setQueue(*store, edits);
    });
    // Rolling back a refused edit: the baseline as loaded, with the queue applied.
    add(u"rebuild/10000"_s, [store](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(StoreTestAccess::rebuiltFromBaseline(*store));
    });
    // The whole of a store's start on its snapshot file: reading the file, the
    // snapshot and its baseline, and the list rebuilt with the queue applied.
    add(u"rebuild/store_start/10000"_s, [bench = stores.back().get(), store](benchmark::State &state) {
        StoreTestAccess::persist(*store);
        for (auto _ : state)
            benchmark::DoNotOptimize(bench->startAgain());
    });
    // The same from the saved bytes alone, as when the store starts from its snapshot.
    add(u"rebuild/from_snapshot_bytes/10000"_s, [&lists](benchmark::State &state) {
        const QList<PendingOp> edits = generateEdits(lists.large, queuedEdits);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (auto _ : state) {
            Document document = Document::fromWire(*WireCompat::decodeDocument(lists.largeBytes));
            for (const PendingOp &op : edits)
                apply(op, document, now);
            benchmark::DoNotOptimize(document);
        }
    });
}

// The bytes this process has handed to write calls so far.
std::optional<qint64> bytesWritten()
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

// A queued edit's cost on disk at 10,000 items: ticks made offline, each
// durable before its call returns, the bytes written divided by their number.
std::optional<double> editBytesWritten(const WireDocument &wire)
{
    constexpr int edits = 200;
    BenchStore bench(wire, {});
    Store &store = *bench.store;
    StoreTestAccess::setOffline(store, true);
    const QString id = store.document().items.at(store.document().items.size() / 2).id();
    // The first edit after the load is measured with the rest: nothing is warmed.
    const std::optional<qint64> before = bytesWritten();
    for (int i = 0; i < edits; ++i)
        (void)store.toggle(*store.item(id));
    const std::optional<qint64> after = bytesWritten();
    if (!before || !after || store.queuedEdits() != edits)
        return std::nullopt;
    return double(*after - *before) / edits;
}

void printFigure(const char *label, std::optional<double> value)
{
    if (value)
        std::printf("%s: %.2f\n", label, *value);
    else
        std::printf("%s: n/a\n", label);
}

std::optional<double> larger(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return std::nullopt;
    return std::max(*a, *b);
}

} // namespace

int main(int argc, char **argv)
{
    testsupport::prepareEnvironment();
    // Widgets for the list benchmarks, on the offscreen platform the test environment picks.
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Medians of nine repetitions unless the command line asks otherwise
    // (flags given later win).
    std::vector<char *> args {argv[0], const_cast<char *>("--benchmark_repetitions=9"),
                              const_cast<char *>("--benchmark_report_aggregates_only=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());

    const Lists lists;
    std::fprintf(stderr, "Generated lists: %lld bytes (1,000 items), %lld bytes (10,000 items)\n",
                 static_cast<long long>(lists.smallBytes.size()),
                 static_cast<long long>(lists.largeBytes.size()));
    std::vector<std::unique_ptr<BenchStore>> stores;
    registerAll(lists, stores);
    ListBenchSlot listBench;
    registerListBenchmarks(lists.large, listBench);

    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fflush(stdout);
    const auto load = reporter.median("load/for_sync/10000");
    const auto bare = reporter.median("load/bare_parse/10000");
    printFigure("load_ratio_vs_parse", load && bare ? std::optional(*load / *bare) : std::nullopt);
    printFigure("queries_10k_ms",
                larger(reporter.median("queries/grouped/10000"), reporter.median("queries/search/10000")));
    printFigure("persist_10k_ms", reporter.median("persist/10000"));
    printFigure("rebuild_10k_ms", reporter.median("rebuild/10000"));
    printFigure("search_keystroke_10k_ms", reporter.median("list/search_keystroke/10000"));
    printFigure("toggle_repaint_10k_ms", reporter.median("list/toggle_repaint/10000"));
    printFigure("snapshot_rebuild_10k_ms", reporter.median("rebuild/from_snapshot_bytes/10000"));
    printFigure("sort_by_title_10k_ms", reporter.median("queries/by_name/10000"));
    printFigure("tick_10k_ms", reporter.median("window/tick/10000"));
    printFigure("long_title_paint_ms", reporter.median("window/long_title_paint"));
    printFigure("long_title_click_ms", reporter.median("window/long_title_click"));
    printFigure("edit_bytes_written_10k", editBytesWritten(lists.large));
    return 0;
}
