/*
 * Pins down which settings page is shown and who may change it. A tab does not move the page
 * directly: it stores the page's id under one preference key, and the model or pane follows that
 * key whoever wrote it. A page forced on a capture outranks the key, although a tab still stores
 * its choice. The last test ties this to the shared energy meter, which runs only while the App
 * page is visible.
 */
#include "services/energy/AppEnergyMeter.h"
#include "settings/AppSettings.h"
#include "support/TestEnv.h"
#include "settings/Preferences.h"
#include "ui/design/SettingsPane.h"
#include "ui/kit/PaneTabBar.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using P = SettingsPage;

TEST(SettingsPages, WhichPageIsShown)
{
    struct Case {
        bool live;
        std::optional<P> forced, variable;
        const char* stored;
        P shown;
    };
    // Outside the live window the forced page wins over the variable, and the variable over the
    // stored page; the live window ignores the first two. A stored text that names no page, such
    // as "general" or an empty one, leads to look.
    const Case cases[] = {
        {true, std::nullopt, std::nullopt, "", P::look},
        {true, std::nullopt, std::nullopt, "general", P::look},
        {true, std::nullopt, std::nullopt, "LOOK", P::look},
        {true, std::nullopt, std::nullopt, "more", P::more},
        {true, P::layouts, P::app, "more", P::more}, // the live window follows the stored page only
        {false, std::nullopt, P::layouts, "more", P::layouts},
        {false, P::look, P::layouts, "more", P::look},
        {false, std::nullopt, std::nullopt, "app", P::app},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsPages::shown(c.live, c.forced, c.variable, QString::fromLatin1(c.stored)), c.shown) << c.stored;
    EXPECT_EQ(SettingsPages::overrideFrom(QStringLiteral("layouts")), P::layouts);
    // Text is matched as it stands, without trimming, so a leading space makes it unknown.
    EXPECT_EQ(SettingsPages::overrideFrom(QStringLiteral(" layouts")), std::nullopt);
    EXPECT_EQ(SettingsPages::fromRaw(QString(10000, QLatin1Char('x'))), std::nullopt);
}

// Whoever writes the key, the pane shows that page at once; a tab stores its page.
TEST(SettingsPane, FollowsTheStoredPage)
{
    // No settings are handed to the pane here, so it follows the standard preferences, and the
    // test writes to those.
    Preferences& prefs = Preferences::standard();
    prefs.setValue(SettingsPages::pageKey, QStringLiteral("app"));
    GeneralEnvironment env;
    env.live = false;
    SettingsPane pane(env, Theme::windowChrome(false, false), true);
    EXPECT_EQ(pane.page(), P::app);
    EXPECT_NE(pane.half(), nullptr);
    // The page is checked right after the write without running the event loop, so the pane has to
    // react within setValue itself.
    prefs.setValue(SettingsPages::pageKey, QStringLiteral("more"));
    EXPECT_EQ(pane.page(), P::more);
    EXPECT_EQ(pane.half(), nullptr);
    EXPECT_EQ(pane.findChild<PaneTabBar*>()->selected(), QStringLiteral("more"));
    pane.select(P::desktop);
    EXPECT_EQ(prefs.stringValue(SettingsPages::pageKey), QStringLiteral("desktop"));
    EXPECT_EQ(pane.page(), P::desktop);
}

// Without a view: a tab stores its page, any writer of the key moves the page,
// an unknown tab id stores nothing, and a forced page stays.
TEST(SettingsPaneModel, ATabStoresItsPageAndTheStoreDecides)
{
    test::ScopedDataHome home;
    Preferences prefs(home.path() + QStringLiteral("/prefs.json"));
    SettingsPaneModel live(prefs, true, std::nullopt);
    // Both models share one set of preferences, so each write reaches both and only the forced
    // page keeps this one in place.
    SettingsPaneModel capture(prefs, false, P::layouts);
    int moved = 0;
    QObject::connect(&live, &SettingsPaneModel::pageChanged, &live, [&] { ++moved; });
    EXPECT_EQ(live.page(), P::look);
    EXPECT_TRUE(live.select(QStringLiteral("app")));
    EXPECT_EQ(prefs.stringValue(SettingsPages::pageKey), QStringLiteral("app"));
    EXPECT_EQ(live.page(), P::app);
    EXPECT_EQ(capture.page(), P::layouts);
    prefs.setValue(SettingsPages::pageKey, QStringLiteral("more"));
    EXPECT_EQ(live.page(), P::more);
    // "general" is not a tab id: select returns false and leaves the key at "more".
    EXPECT_FALSE(live.select(QStringLiteral("general")));
    EXPECT_EQ(prefs.stringValue(SettingsPages::pageKey), QStringLiteral("more"));
    // One move from look to app by the tab and one from app to more by the direct write; the
    // rejected id adds none.
    EXPECT_EQ(moved, 2);
    QStringList ids;
    for (const SettingsPaneModel::Tab& t : SettingsPaneModel::tabs())
        ids << t.id;
    // The order is part of the check, not just the set of ids.
    EXPECT_EQ(ids, (QStringList{"look", "desktop", "layouts", "app", "more"}));
}

// A capture with a forced page keeps it when another tab is chosen.
TEST(SettingsPane, AForcedPageStays)
{
    GeneralEnvironment env;
    env.live = false;
    SettingsPane pane(env, Theme::windowChrome(true, false), false, P::layouts);
    EXPECT_EQ(pane.page(), P::layouts);
    pane.select(P::app);
    EXPECT_EQ(pane.page(), P::layouts);
    // The choice is stored even though this pane does not move, so a pane without a forced page
    // would open on app.
    EXPECT_EQ(Preferences::standard().stringValue(SettingsPages::pageKey), QStringLiteral("app"));
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The App page's energy figures sample only while that page is on screen.
TEST(SettingsPane, EnergySamplingFollowsTheAppPage)
{
    test::ScopedDataHome home;
    Preferences prefs(home.path() + QStringLiteral("/prefs.json"));
    AppSettings settings(prefs, {});
    prefs.setValue(SettingsPages::pageKey, QStringLiteral("app"));
    GeneralEnvironment env;
    // Through these settings the pane follows the private preferences instead of the standard
    // ones.
    env.settings = &settings;
    env.live = false;
    SettingsPane pane(env, Theme::windowChrome(false, false), true);
    pane.resize(900, 900);
    pane.show();
    // The pane takes no meter as an argument and uses this shared one, so its state is visible
    // here and must be stopped again before the test ends.
    AppEnergyMeter& meter = AppEnergyMeter::shared();
    EXPECT_TRUE(meter.isLive());
    prefs.setValue(SettingsPages::pageKey, QStringLiteral("more"));
    // The key changes the page at once, but work posted while the widgets are swapped has to run
    // before the meter is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(meter.isLive());
    prefs.setValue(SettingsPages::pageKey, QStringLiteral("app"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(meter.isLive());
    // Coming back to the page must restart sampling without leaving a second timer behind.
    EXPECT_EQ(meter.timerCount(), 1);
    pane.hide();
    EXPECT_FALSE(meter.isLive());
}

} // namespace
} // namespace qv
