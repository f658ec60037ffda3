/*
 * Checks which sample widgets the lock picture places, in order, for the policy's choice and for
 * the full set, and how their positions are written.
 */
#include "model/LockScreenLayout.h"
#include "tools/LockPicture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace qv;

TEST(LockPicture, ShowsThePolicysSamplesOrAllSeven)
{
    QStringList kinds;
    for (const WidgetInstance& i : Snapshot::placedLockSamples(false))
        kinds << i.kind;
    EXPECT_EQ(kinds, (QStringList{"weather", "battery", "system", "worldclock"}));

    const QList<WidgetInstance> all = Snapshot::placedLockSamples(true);
    ASSERT_EQ(all.size(), 7);
    // Positions are text with exactly four decimals: "0.5000" matches, "0.5" does not, and a
    // missing setting falls back to empty text and fails.
    static const QRegularExpression fourPlaces(QStringLiteral("^0\\.\\d{4}$"));
    for (const WidgetInstance& i : all) {
        EXPECT_TRUE(fourPlaces.match(i.setting(LockScreenLayout::xKey).value_or("")).hasMatch()) << i.kind.toStdString();
        EXPECT_TRUE(fourPlaces.match(i.setting(LockScreenLayout::yKey).value_or("")).hasMatch()) << i.kind.toStdString();
    }
}
