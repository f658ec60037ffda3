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

} // namespace
} // namespace qv::platform
