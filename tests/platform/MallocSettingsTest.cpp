#include "platform/MallocSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace qv::platform;

namespace {

// Whether `p` lies in the main heap (brk), where allocations below the mmap
// threshold go; a block above it is mapped on its own, outside.
bool inMainHeap(const void* p)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const auto at = reinterpret_cast<quintptr>(p);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.endsWith("[heap]"))
            continue;
        const QByteArray span = line.left(line.indexOf(' '));
        const quintptr from = span.left(span.indexOf('-')).toULongLong(nullptr, 16);
        const quintptr to = span.mid(span.indexOf('-') + 1).toULongLong(nullptr, 16);
        if (at >= from && at < to)
            return true;
    }
    return false;
}

} // namespace

// In a process of its own (run by the test below): a heap that already holds
// free room for a block serves it from there, whatever the threshold.
// A large block freed leaves the threshold where it was: a block above it is
// still mapped on its own (and so goes back whole when freed), not carved out
// of the heap where its hole would stay resident; smaller ones stay in the heap.
TEST(MallocSettings, DISABLED_ALargeBlockFreedLeavesLargeBlocksMappedOnTheirOwn)
{
    MallocSettings::apply();
    void* large = std::malloc(24 << 20);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, 4096);
    std::free(large); // unfixed, glibc would raise its mmap threshold to 24 MiB here
    for (const size_t size : {size_t(MallocSettings::mmapThreshold) + 4096, size_t(4) << 20}) {
        SCOPED_TRACE(size);
        void* block = std::malloc(size);
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(inMainHeap(block));
        std::free(block);
    }
    // A tile's content made at every paint reuses the heap.
    for (const size_t size : {size_t(4000), size_t(MallocSettings::mmapThreshold) / 4}) {
        SCOPED_TRACE(size);
        void* block = std::malloc(size);
        EXPECT_TRUE(inMainHeap(block));
        std::free(block);
    }
}

TEST(MallocSettings, ALargeBlockFreedLeavesLargeBlocksMappedOnTheirOwn)
{
    QProcess fresh;
    fresh.setProcessChannelMode(QProcess::MergedChannels);
    fresh.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=MallocSettings.DISABLED_ALargeBlockFreedLeavesLargeBlocksMappedOnTheirOwn")});
    ASSERT_TRUE(fresh.waitForFinished(30000));
    const QString out = QString::fromUtf8(fresh.readAll());
    EXPECT_EQ(fresh.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}
