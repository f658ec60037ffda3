#include "services/energy/AppEnergyMeter.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A meter over a clock and a processor counter the test moves.
struct MeterFixture {
    double cpu = 100;
    double now = 1000;
    std::optional<qint64> bytes = qint64(211.5 * 1024 * 1024);
    AppEnergyMeter meter{{[this] { return cpu; }, [this] { return bytes; }, [this] { return now; }}};
};

TEST(AppEnergyMeter, ClosedSpansCountFromTwentySeconds)
{
    MeterFixture f;
    f.meter.windowOpened(f.now);
    f.meter.windowClosed(f.now);
    f.now += 10;
    f.cpu += 5;
    f.meter.windowOpened(f.now);
    EXPECT_EQ(f.meter.closedAverage(), std::nullopt) << "a 10 s span is not kept";

    f.meter.windowClosed(f.now);
    f.now += 60;
    f.cpu += 1.2;
    f.meter.windowOpened(f.now);
    ASSERT_TRUE(f.meter.closedAverage());
    EXPECT_NEAR(f.meter.closedAverage()->cpuPercent, 2.0, 1e-9);
    EXPECT_EQ(f.meter.closedAverage()->seconds, 60);

    // A second opening without a closing keeps the average; a counter that
    // went back reads 0, never negative.
    f.meter.windowOpened(f.now + 100);
    EXPECT_NEAR(f.meter.closedAverage()->cpuPercent, 2.0, 1e-9);
    f.meter.windowClosed(f.now);
    f.now += 30;
    f.cpu -= 1;
    f.meter.windowOpened(f.now);
    EXPECT_EQ(f.meter.closedAverage()->cpuPercent, 0);
}

TEST(AppEnergyMeter, LiveSampling)
{
    MeterFixture f;
    f.meter.windowOpened(f.now);
    f.meter.startLive();
    f.meter.startLive();
    EXPECT_EQ(f.meter.timerCount(), 1) << "a second start makes no second timer";
    EXPECT_NEAR(f.meter.memoryMB(), 211.5, 1e-9);

    f.now += 2;
    f.cpu += 0.5;
    f.meter.sample();
    EXPECT_NEAR(f.meter.live(), 25, 1e-9);
    // A tick under 0.5 s publishes nothing but moves the base.
    f.now += 0.3;
    f.cpu += 1;
    f.meter.sample();
    EXPECT_EQ(f.meter.liveHistory().size(), 1);
    f.now += 2;
    f.cpu += 0.2;
    f.meter.sample();
    EXPECT_NEAR(f.meter.live(), 10, 1e-9);

    for (int i = 0; i < 46; ++i) {
        f.now += 2;
        f.cpu += 0.02 * i;
        f.meter.sample();
    }
    EXPECT_EQ(f.meter.liveHistory().size(), AppEnergyMeter::historyLimit);
    EXPECT_NEAR(f.meter.liveHistory().first(), 0.02 * 1 / 2 * 100, 1e-9) << "the oldest readings are dropped";

    // Closing stops sampling and keeps the values; opening empties the history.
    const double last = f.meter.live();
    f.meter.windowClosed(f.now);
    EXPECT_FALSE(f.meter.isLive());
    EXPECT_EQ(f.meter.live(), last);
    EXPECT_EQ(f.meter.liveHistory().size(), AppEnergyMeter::historyLimit);
    f.meter.windowOpened(f.now + 1);
    EXPECT_TRUE(f.meter.liveHistory().isEmpty());

    // A memory reading the kernel refuses reads 0.
    f.bytes.reset();
    f.meter.startLive();
    EXPECT_EQ(f.meter.memoryMB(), 0);
}

} // namespace
} // namespace qv
