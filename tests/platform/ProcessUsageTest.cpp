#include "platform/ProcessUsage.h"

#include <gtest/gtest.h>

namespace qv::platform {
namespace {

TEST(ProcessUsage, ReadsResidentMemory)
{
    struct Case {
        const char* status;
        std::optional<qint64> bytes;
    };
    const Case cases[] = {
        {"Name:\tquorvane\nVmRSS:\t  216576 kB\nVmData:\t 1 kB\n", qint64(216576) * 1024},
        {"VmRSS:\t0 kB\n", 0},
        {"Name:\tquorvane\n", std::nullopt},
        {"VmRSS:\t12 MB\n", std::nullopt},
        {"VmRSS:\tlots kB\n", std::nullopt},
        {"VmRSS:\t-5 kB\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessUsage::residentBytesFrom(QByteArray(c.status)), c.bytes) << c.status;
    // This process: some memory and a counter that never runs backwards.
    EXPECT_GT(ProcessUsage::residentBytes().value_or(0), 0);
    const double before = ProcessUsage::cpuSeconds();
    volatile double sink = 0;
    for (int i = 0; i < 2000000; ++i)
        sink = sink + i;
    EXPECT_GE(ProcessUsage::cpuSeconds(), before);
}

// The footprint is what only this process holds: dirty private pages and swap.
TEST(ProcessUsage, ReadsTheFootprint)
{
    const QByteArray rollup = "55d0-7ffe ---p 00000000 00:00 0  [rollup]\nRss:  300000 kB\nPrivate_Clean:  1000 kB\n"
                              "Private_Dirty:  120000 kB\nSwap:  2048 kB\nSwapPss:  2048 kB\n";
    EXPECT_EQ(ProcessUsage::footprintBytesFrom(rollup), qint64(120000 + 2048) * 1024);
    EXPECT_EQ(ProcessUsage::footprintBytesFrom("Private_Dirty:  12 kB\n"), std::nullopt); // no swap line
    EXPECT_EQ(ProcessUsage::footprintBytesFrom("Private_Dirty:  x kB\nSwap: 0 kB\n"), std::nullopt);
    // This process, and this thread's processor time, which never runs backwards.
    EXPECT_GT(ProcessUsage::footprintBytes().value_or(0), 0);
    const double before = ProcessUsage::threadCpuSeconds();
    volatile double sink = 0;
    for (int i = 0; i < 2000000; ++i)
        sink = sink + i;
    EXPECT_GT(ProcessUsage::threadCpuSeconds(), before);
}

} // namespace
} // namespace qv::platform
