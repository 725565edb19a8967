#include "common/heap_footprint.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
long residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : -1;
}
} // namespace

class TestHeapFootprint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
#if !defined(__GLIBC__)
        QSKIP("the heap controls exist only on the GNU C library");
#endif
        // Before this process starts any thread of its own.
        configureHeap();
    }

    // 64 MiB of small blocks freed in one run, with a live block after them so that the heap
    // cannot simply shrink from its top: the allocator keeps those pages until released.
    void releasedBlocksLeaveTheResidentSet() {
        constexpr std::size_t blockSize = 4000;
        std::vector<char*> blocks(16 * 1024);
        for (char*& block : blocks) {
            block = static_cast<char*>(std::malloc(blockSize));
            std::memset(block, 1, blockSize);
        }
        char* const keeper = static_cast<char*>(std::malloc(blockSize));
        std::memset(keeper, 1, blockSize);
        for (char* block : blocks)
            std::free(block);
        const long held = residentBytes();

        releaseFreedMemory();

        const long released = held - residentBytes();
        std::free(keeper);
        QVERIFY2(released > 32L * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 bytes released").arg(released)));
    }

    // A large block freed does not raise the size from which blocks get pages of their own:
    // the next large block is again mapped apart, not carved out of the heap.
    void largeBlocksKeepPagesOfTheirOwn() {
#if defined(__GLIBC__)
        void* const big = std::malloc(4 * 1024 * 1024);
        QVERIFY(big);
        std::free(big);
        const int mappedBefore = mallinfo2().hblks;
        void* const large = std::malloc(512 * 1024);
        QVERIFY(large);
        const int mappedWhileHeld = mallinfo2().hblks;
        std::free(large);
        QCOMPARE(mappedWhileHeld, mappedBefore + 1);
#endif
    }

    // Eight threads allocating at once still share at most two arenas.
    void busyThreadsShareTwoArenas() {
#if defined(__GLIBC__)
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([] {
                std::vector<void*> blocks;
                for (int i = 0; i < 20000; ++i)
                    blocks.push_back(std::malloc(64 + i % 512));
                for (void* block : blocks)
                    std::free(block);
            });
        }
        for (std::thread& thread : threads)
            thread.join();

        char* report = nullptr;
        std::size_t reportSize = 0;
        FILE* stream = open_memstream(&report, &reportSize);
        QVERIFY(stream);
        malloc_info(0, stream);
        std::fclose(stream);
        const QByteArray info(report, static_cast<qsizetype>(reportSize));
        std::free(report);
        QVERIFY2(info.count("<heap nr=") <= 2, info.constData());
#endif
    }
};

QTEST_GUILESS_MAIN(TestHeapFootprint)
#include "tst_heap_footprint.moc"
