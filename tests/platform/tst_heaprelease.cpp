#include "platform/heaprelease.h"
#include "testenvironment.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace orvella;

namespace {

[[maybe_unused]] std::optional<qint64> residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

class TestHeapRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a burst of work freed below memory still in use goes back to the
    // system, and what is in use keeps its contents.
    void freedPagesLeaveWhatIsKeptIntact()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("only the C library's own allocator hands freed pages back");
#else
        constexpr size_t blockSize = 16 * 1024;
        constexpr size_t blocks = 2048;
        std::vector<unsigned char *> burst;
        burst.reserve(blocks);
        for (size_t i = 0; i < blocks; ++i) {
            auto *block = static_cast<unsigned char *>(std::malloc(blockSize));
            QVERIFY(block);
            std::memset(block, int(i % 251) + 1, blockSize);
            burst.push_back(block);
        }
        // Every 64th block stays in use, the last one too, so the freed
        // memory lies between blocks in use and is never simply cut off the
        // top of the heap.
        std::vector<unsigned char *> kept;
        for (size_t i = 0; i < blocks; ++i) {
            if (i % 64 == 63)
                kept.push_back(burst[i]);
            else
                std::free(burst[i]);
        }

        const auto before = residentBytes();
        QVERIFY(before);
        releaseFreedHeap();
        const auto after = residentBytes();
        QVERIFY(after);
        // About 31 MB were freed; most of it must leave.
        QVERIFY2(*before - *after > 20 * 1024 * 1024,
                 qPrintable(QStringLiteral("resident %1 MB before, %2 MB after")
                                .arg(double(*before) / 1048576.0)
                                .arg(double(*after) / 1048576.0)));

        for (size_t k = 0; k < kept.size(); ++k) {
            const size_t i = k * 64 + 63;
            const unsigned char expected = static_cast<unsigned char>(i % 251 + 1);
            QCOMPARE(kept[k][0], expected);
            QCOMPARE(kept[k][blockSize / 2], expected);
            QCOMPARE(kept[k][blockSize - 1], expected);
            std::free(kept[k]);
        }
#endif
    }
};

ORVELLA_TEST_MAIN(TestHeapRelease)
#include "tst_heaprelease.moc"
