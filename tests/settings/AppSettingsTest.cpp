/*
 * Checks how the application settings read, write and signal their values on top of a preferences
 * file. The settings object takes its values from the preferences when it is built, so tests that
 * start from stored values write them first. Setters store to the preferences and emit a signal on
 * a real change, while reloading takes up chosen keys changed through another handle. The
 * effective energy mode is derived from the chosen mode, the power state and the auto saver
 * switch. Each test uses its own file in a scoped home.
 */
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {
// Counts emissions of one signal.
struct Count {
    int n = 0;
    // The lambda keeps this object's address and the connection lasts as long as the sender. A
    // Count must therefore not be copied or moved, and must not be gone while the sender can still
    // emit.
    template <typename Sender, typename Signal>
    Count(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, sender, [this] { ++n; });
    }
    int count() const { return n; }
};

// The home is declared first and so destroyed last, which keeps the folder in place until the
// preferences handle is closed. The handle is made in the constructor body because its path comes
// from the home.
struct Fixture {
    test::ScopedDataHome home;
    std::unique_ptr<Preferences> prefs;
    Fixture() { prefs = std::make_unique<Preferences>(home.configDir() + QStringLiteral("/quorvane/defaults.json")); }
    // A second handle on the same file, as the other process holds one.
    std::unique_ptr<Preferences> other() const { return std::make_unique<Preferences>(prefs->filePath()); }
};
} // namespace

TEST(AppSettings, DefaultsOnEmptyPreferencesWriteNothing)
{
    Fixture f;
    AppSettings s(*f.prefs, {});
    EXPECT_EQ(s.energyMode(), EnergyMode::balanced);
    EXPECT_TRUE(s.autoSaver());
    EXPECT_TRUE(s.lockScreenEnabled());
    EXPECT_EQ(s.lockScreenFPS(), 0);
    EXPECT_TRUE(s.openWindowAtLaunch());
    EXPECT_EQ(s.appLanguage(), QStringLiteral("system"));
    EXPECT_TRUE(s.hapticsEnabled());
    // Three states are possible here: yes, no, and no answer yet, which is the default.
    EXPECT_FALSE(s.keepWidgetsOnQuit().has_value());
    EXPECT_TRUE(s.configWindowVisible());
    EXPECT_FALSE(s.appActive());
    for (bool b : {s.alwaysAnimate(), s.powerConstrained(), s.hasSeenLockScreenIntro(), s.hasSeenGuide(),
                   s.hasSeenLiveWidgetsHint(), s.hideDockIcon(), s.moveNeedsShift(), s.widgetsOnlyOnShowDesktop(),
                   s.allowURLValues()})
        EXPECT_FALSE(b);
    EXPECT_EQ(s.tickIntervalMs(), 1000);
    EXPECT_EQ(s.previewPace(), AnimationPace::efficient());
    // Reading defaults must leave the file empty, so that a stored key always stands for something
    // that was written.
    EXPECT_TRUE(f.prefs->keys().isEmpty());
}

// Stored values of the wrong type or shape, and the older keys.
TEST(AppSettings, ReadsStoredValuesByTheirRules)
{
    // One start of the application: the stored keys, the command line arguments, and a check on
    // the settings that result.
    struct Case {
        const char* name;
        QVariantMap stored;
        QStringList arguments;
        std::function<bool(const AppSettings&)> expect;
    };
    // Strictness differs by key. The auto saver, haptics and keep-on-quit take real booleans only,
    // so the text "false" leaves the auto saver on and the number 0 leaves haptics on. The lock
    // screen switch does accept 0 as off, and the frame rate accepts the text "30". Newer keys win
    // by being present, whatever their value: a stored rate of 0 beats the old animated key, which
    // alone gives 8. Arguments beat stored values, and --new-user beats --updated-user.
    const QList<Case> cases = {
        {"unknown mode", {{"quorvane.energyMode", "turbo"}}, {}, [](auto& s) { return s.energyMode() == EnergyMode::balanced; }},
        {"saver mode", {{"quorvane.energyMode", "saver"}}, {}, [](auto& s) { return s.energyMode() == EnergyMode::saver && s.tickIntervalMs() == 2000; }},
        {"mode with capitals", {{"quorvane.energyMode", "High"}}, {}, [](auto& s) { return s.energyMode() == EnergyMode::balanced; }},
        {"auto saver as text", {{"quorvane.autoSaver", "false"}}, {}, [](auto& s) { return s.autoSaver(); }},
        {"auto saver off", {{"quorvane.autoSaver", false}}, {}, [](auto& s) { return !s.autoSaver(); }},
        {"old animated key", {{"quorvane.lockScreenAnimated", true}}, {}, [](auto& s) { return s.lockScreenFPS() == 8; }},
        {"fps wins over old key", {{"quorvane.lockScreenAnimated", true}, {"quorvane.lockScreenFPS", 0}}, {}, [](auto& s) { return s.lockScreenFPS() == 0; }},
        {"fps as numeric text", {{"quorvane.lockScreenFPS", "30"}}, {}, [](auto& s) { return s.lockScreenFPS() == 30; }},
        {"lock screen stored off", {{"quorvane.lockScreenEnabled", 0}}, {}, [](auto& s) { return !s.lockScreenEnabled(); }},
        {"keep on quit as text", {{"quorvane.keepWidgetsOnQuit", "yes"}}, {}, [](auto& s) { return !s.keepWidgetsOnQuit(); }},
        {"keep on quit false", {{"quorvane.keepWidgetsOnQuit", false}}, {}, [](auto& s) { return s.keepWidgetsOnQuit() == std::optional<bool>(false); }},
        {"haptics as number", {{"quorvane.haptics", 0}}, {}, [](auto& s) { return s.hapticsEnabled(); }},
        {"haptics off", {{"quorvane.haptics", false}}, {}, [](auto& s) { return !s.hapticsEnabled(); }},
        {"language as list", {{"quorvane.appLanguage", QStringList{"de"}}}, {}, [](auto& s) { return s.appLanguage() == "system"; }},
        {"guide from old key", {{"quorvane.hasSeenGuide", true}}, {}, [](auto& s) { return s.hasSeenGuide(); }},
        {"guide new key wins", {{"quorvane.hasSeenGuide", true}, {"quorvane.hasSeenGuide.v225", false}}, {}, [](auto& s) { return !s.hasSeenGuide(); }},
        {"new user wins", {{"quorvane.hasSeenGuide.v225", true}}, {"--new-user", "--updated-user"}, [](auto& s) { return !s.hasSeenGuide(); }},
        {"update preview", {}, {"--update-preview"}, [](auto& s) { return s.hasSeenGuide(); }},
        {"arguments match whole", {}, {"--update-previewx"}, [](auto& s) { return !s.hasSeenGuide(); }},
    };
    for (const Case& c : cases) {
        // A new fixture for each row keeps one row's keys out of the next, and the keys are stored
        // before the settings object exists because it reads them on construction.
        Fixture f;
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            f.prefs->setValue(it.key(), it.value());
        AppSettings s(*f.prefs, c.arguments);
        EXPECT_TRUE(c.expect(s)) << c.name;
    }
}

TEST(AppSettings, WriteRules)
{
    Fixture f;
    AppSettings s(*f.prefs, {});
    Count modeSpy(&s, &AppSettings::energyModeChanged);

    s.setEnergyMode(EnergyMode::balanced); // unchanged, but still stored
    EXPECT_EQ(f.prefs->object("quorvane.energyMode").toString(), QStringLiteral("balanced"));
    EXPECT_EQ(modeSpy.count(), 0);

    s.setHideDockIcon(false); // unchanged: nothing written
    EXPECT_FALSE(f.prefs->contains("quorvane.hideDockIcon"));

    s.setKeepWidgetsOnQuit(true);
    EXPECT_EQ(f.prefs->object("quorvane.keepWidgetsOnQuit"), QVariant(true));
    // Taking the answer back removes the key, since a stored false would mean a definite no.
    s.setKeepWidgetsOnQuit(std::nullopt);
    EXPECT_FALSE(f.prefs->contains("quorvane.keepWidgetsOnQuit"));

    // Only the newer key is written. The older one is read as a fallback but never created here.
    s.setHasSeenGuide(true);
    EXPECT_TRUE(f.prefs->holdsBool("quorvane.hasSeenGuide.v225"));
    EXPECT_FALSE(f.prefs->contains("quorvane.hasSeenGuide"));

    // Not-a-number is dropped before it reaches the file; the valid rate after it is stored as
    // usual.
    s.setLockScreenFPS(std::nan(""));
    EXPECT_FALSE(f.prefs->contains("quorvane.lockScreenFPS"));
    s.setLockScreenFPS(15);
    EXPECT_EQ(f.prefs->doubleValue("quorvane.lockScreenFPS"), 15);

    bool watcher = false;
    // The switch is static and outlives this settings object, while the lambda refers to a local
    // variable. It is therefore cleared again before the test returns.
    AppSettings::setShowDesktopSwitch([&](bool on) { watcher = on; });
    s.setWidgetsOnlyOnShowDesktop(true);
    EXPECT_TRUE(watcher);
    AppSettings::setShowDesktopSwitch({});

    s.setAppLanguage(QStringLiteral("de"));
    // Choosing a language also writes it as a one-entry list under a second key. Going back to
    // "system" removes that list, so no old choice stays in force.
    EXPECT_EQ(f.prefs->stringList("quorvane.interfaceLanguages"), QStringList{"de"});
    s.setAppLanguage(QStringLiteral("system"));
    EXPECT_FALSE(f.prefs->contains("quorvane.interfaceLanguages"));

    Count visibleSpy(&s, &AppSettings::configWindowVisibleChanged);
    s.setConfigWindowVisible(true);
    EXPECT_EQ(visibleSpy.count(), 0);
    s.setConfigWindowVisible(false);
    EXPECT_EQ(visibleSpy.count(), 1);

    // Everything written survives a restart with its type.
    f.prefs->sync();
    // The second handle reads the file itself, so the sync before it is what makes the values
    // visible there.
    auto reread = f.other();
    EXPECT_TRUE(reread->holdsBool("quorvane.hasSeenGuide.v225"));
    EXPECT_EQ(reread->object("quorvane.energyMode").typeId(), QMetaType::QString);
}

TEST(AppSettings, EffectiveModeFollowsPowerAndAutoSaver)
{
    Fixture f;
    AppSettings s(*f.prefs, {});
    Count effective(&s, &AppSettings::effectiveEnergyModeChanged);
    s.setEnergyMode(EnergyMode::high);
    s.setAlwaysAnimate(true);
    EXPECT_TRUE(s.animatesWhenCovered());
    // Only the step from balanced to high counts. Switching on constant animation leaves the
    // effective mode alone and must not signal.
    ASSERT_EQ(effective.count(), 1);

    // With the auto saver on by default, constrained power turns the effective mode from high to
    // saver. The slower tick of 2000 ms, the paused preview and the end of covered animation all
    // follow from that, although constant animation is still switched on.
    s.setPowerConstrained(true);
    EXPECT_EQ(s.effectiveEnergyMode(), EnergyMode::saver);
    EXPECT_FALSE(s.animatesWhenCovered());
    EXPECT_EQ(s.tickIntervalMs(), 2000);
    EXPECT_EQ(s.previewPace(), AnimationPace::paused());
    EXPECT_EQ(effective.count(), 2);
    EXPECT_FALSE(f.prefs->keys().contains("powerConstrained"));

    // Power is still constrained here. Without the auto saver that no longer matters, and the
    // chosen mode, high, comes back with a third signal.
    s.setAutoSaver(false);
    EXPECT_EQ(s.effectiveEnergyMode(), EnergyMode::high);
    EXPECT_TRUE(s.animatesWhenCovered());
    EXPECT_EQ(effective.count(), 3);
}

TEST(AppSettings, ReloadTakesTheOtherProcessChanges)
{
    Fixture f;
    // False is the opposite of this key's default, so the last check can tell a kept value from
    // one that fell back to the default.
    f.prefs->setValue("quorvane.openWindowAtLaunch", false);
    f.prefs->setValue("quorvane.alwaysAnimate", false);
    f.prefs->sync();
    AppSettings s(*f.prefs, {});
    Count modeSpy(&s, &AppSettings::energyModeChanged);

    auto other = f.other();
    other->setValue("quorvane.energyMode", "saver");
    other->setValue("quorvane.keepWidgetsOnQuit", true);
    other->setValue("quorvane.alwaysAnimate", true); // not re-read
    other->remove("quorvane.openWindowAtLaunch");    // absent: the value here stays
    other->sync();

    // The order matters: syncing first brings the other handle's changes into this one, and only
    // then can the reload find them.
    f.prefs->sync();
    s.reloadFromOtherProcess();
    EXPECT_EQ(s.energyMode(), EnergyMode::saver);
    EXPECT_EQ(modeSpy.count(), 1);
    EXPECT_EQ(s.keepWidgetsOnQuit(), std::optional<bool>(true));
    EXPECT_FALSE(s.alwaysAnimate());
    // The key is gone from the file, yet the value stays false instead of returning to the default
    // true.
    EXPECT_FALSE(s.openWindowAtLaunch());
}

TEST(EnergyMode, Table)
{
    EXPECT_EQ(EnergyModes::all(), (QList<EnergyMode>{EnergyMode::high, EnergyMode::balanced, EnergyMode::saver}));
    // Every mode must be found again by the raw value it is stored under, or a saved choice would
    // be lost at the next start.
    for (EnergyMode m : EnergyModes::all())
        EXPECT_EQ(EnergyModes::fromRaw(EnergyModes::rawValue(m)), m);
    EXPECT_FALSE(EnergyModes::fromRaw(QStringLiteral("turbo")));
    EXPECT_EQ(EnergyModes::title(EnergyMode::saver), QStringLiteral("Energy Saver"));
    EXPECT_EQ(EnergyModes::symbol(EnergyMode::balanced), QStringLiteral("gauge.medium"));
    EXPECT_FALSE(EnergyModes::allowsRichAnimation(EnergyMode::saver));
    EXPECT_EQ(EnergyModes::previewPace(EnergyMode::high), AnimationPace::smooth());
}
