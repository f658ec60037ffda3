#include "time/MoonMath.h"

#include <gtest/gtest.h>

using qv::MoonMath;

namespace {

QDateTime moonInstant(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }

} // namespace

TEST(MoonMath, PhasesOfKnownMoons)
{
    // Published instants of January 2024's principal phases.
    const struct {
        QDateTime at;
        double phase;
        double fraction;
    } cases[] = {
        {moonInstant(2024, 1, 11, 11, 57), 0.0, 0.0},  // new
        {moonInstant(2024, 1, 18, 3, 53), 0.25, 0.5},  // first quarter
        {moonInstant(2024, 1, 25, 17, 54), 0.5, 1.0},  // full
        {moonInstant(2024, 2, 2, 23, 18), 0.75, 0.5},  // last quarter
    };
    for (const auto& c : cases) {
        const MoonMath::Illumination light = MoonMath::illumination(c.at);
        const double offset = light.phase - c.phase;
        EXPECT_NEAR(offset - std::round(offset), 0, 0.01) << qPrintable(c.at.toString(Qt::ISODate));
        EXPECT_NEAR(light.fraction, c.fraction, 0.02) << qPrintable(c.at.toString(Qt::ISODate));
    }
}

TEST(MoonMath, PhaseStaysInsideOneCycleAndFractionInsideTheDisc)
{
    const QDateTime start = moonInstant(1999, 12, 1, 0, 0);
    for (int hour = 0; hour < 24 * 400; hour += 7) {
        const MoonMath::Illumination light = MoonMath::illumination(start.addSecs(hour * 3600LL));
        ASSERT_GE(light.phase, 0);
        ASSERT_LT(light.phase, 1);
        ASSERT_GE(light.fraction, 0);
        ASSERT_LE(light.fraction, 1);
        ASSERT_TRUE(std::isfinite(light.angle));
    }
}
