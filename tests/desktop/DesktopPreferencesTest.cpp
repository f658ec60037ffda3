/*
 * Runs the three Boolean switches behind desktop and lock screen placement through the same five
 * stored states, by way of a table that pairs each key with its reader. It then builds a lock
 * screen context from the stored values.
 */
#include "model/DesktopSnap.h"
#include "model/LockScreenContext.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

// Every placement switch reads "absent or not a Boolean" as on, and is read afresh on each call.
TEST(DesktopPreferences, SwitchesAreOnUnlessStoredFalse)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    struct Switch {
        QString key;
        std::function<bool()> read;
    };
    const Switch switches[] = {
        {DesktopSnap::enabledKey, &DesktopSnap::isEnabled},
        {LockScreenContext::snapKey, &LockScreenContext::snapsToGrid},
        {LockScreenContext::keepClearKey, &LockScreenContext::keepsSystemAreasClear},
    };
    // The reference is taken after the reset above and is not used again after the one at the end.
    Preferences& prefs = Preferences::standard();
    for (const Switch& s : switches) {
        prefs.remove(s.key);
        EXPECT_TRUE(s.read()) << qPrintable(s.key) << " absent";
        // QVariant::toBool would turn this text, and the 0 below, into false, so both cases tell a
        // type check from a conversion.
        prefs.setValue(s.key, QStringLiteral("false"));
        EXPECT_TRUE(s.read()) << qPrintable(s.key) << " holding a text";
        prefs.setValue(s.key, 0);
        EXPECT_TRUE(s.read()) << qPrintable(s.key) << " holding a number";
        prefs.setValue(s.key, false);
        EXPECT_FALSE(s.read()) << qPrintable(s.key) << " holding false";
        prefs.setValue(s.key, true);
        EXPECT_TRUE(s.read()) << qPrintable(s.key) << " holding true";
    }

    // The loop left both keys true, so false here shows that the context took the stored values.
    prefs.setValue(LockScreenContext::snapKey, false);
    prefs.setValue(LockScreenContext::keepClearKey, false);
    const LockScreenContext context = LockScreenContext::fromPreferences({QRectF(0, 0, 800, 600)});
    EXPECT_FALSE(context.snapToGrid);
    EXPECT_FALSE(context.keepSystemAreasClear);
    EXPECT_EQ(context.screens.size(), 1);
    Preferences::resetStandard();
}
