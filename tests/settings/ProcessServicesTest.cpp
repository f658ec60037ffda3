// Interface language, update launch, relaunch, taskbar policy, haptics and
// the edition switch.
#include "platform/TaskbarPresence.h"
#include "settings/AppSettings.h"
#include "settings/Distribution.h"
#include "settings/DockPolicy.h"
#include "settings/Haptics.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using platform::TaskbarPresence;

namespace {
// Both resets run while the temporary home exists: members are built before the constructor body
// and destroyed after the destructor body. The shared preferences are therefore dropped before
// their folder goes.
struct StandardPrefs {
    test::ScopedDataHome home;
    StandardPrefs() { Preferences::resetStandard(); }
    ~StandardPrefs() { Preferences::resetStandard(); }
    Preferences& prefs() { return Preferences::standard(); }
};
} // namespace

TEST(InterfaceLanguage, WritesTheApplicationLanguageList)
{
    StandardPrefs s;
    AppSettings::applyLanguagePreference(QStringLiteral("de"));
    EXPECT_EQ(s.prefs().stringList("quorvane.interfaceLanguages"), QStringList{"de"});
    // Following the system removes the key instead of storing the word "system" in the list.
    AppSettings::applyLanguagePreference(QStringLiteral("system"));
    EXPECT_FALSE(s.prefs().contains("quorvane.interfaceLanguages"));

    // At start the stored choice replaces whatever the list held.
    s.prefs().setValue("quorvane.interfaceLanguages", QStringList{"fr", "de"});
    s.prefs().setValue("quorvane.appLanguage", "de");
    AppSettings::applyLanguagePreferenceAtStartup();
    EXPECT_EQ(s.prefs().stringList("quorvane.interfaceLanguages"), QStringList{"de"});
    EXPECT_EQ(AppSettings::languageAtLaunch(), QStringLiteral("de"));
    AppSettings settings(s.prefs(), {});
    // A change at run time reaches the stored choice only. The language at launch stays as the
    // startup call recorded it, so the two differ here: "de" against "fr".
    settings.setAppLanguage(QStringLiteral("fr"));
    EXPECT_EQ(AppSettings::languageAtLaunch(), QStringLiteral("de"));
    EXPECT_EQ(AppSettings::storedLanguage(), QStringLiteral("fr"));
}

TEST(UpdateLaunch, RecordsVersionsAndTellsUpdates)
{
    // The values in `before` are written ahead of the check. An empty `previous` means that no
    // version had been recorded, which is true of a fresh install and also of an old one that
    // never stored its version.
    struct Step {
        const char* name;
        QVariantMap before;
        QString version;
        bool updated;
        std::optional<QString> previous;
    };
    // Each row starts from fresh preferences; rows within one list share them.
    const QList<QList<Step>> runs = {
        {{"fresh install", {}, "2.26.0", false, std::nullopt}, {"same version again", {}, "2.26.0", false, "2.26.0"}},
        {{"after update", {{"quorvane.lastLaunchedVersion", "2.25.0"}}, "2.26.0", true, "2.25.0"},
         {"next launch", {}, "2.26.0", false, "2.26.0"}},
        {{"downgrade counts", {{"quorvane.lastLaunchedVersion", "3.0"}}, "2.0", true, "3.0"}},
        {{"older install without version", {{"quorvane.grid", QVariantMap{}}}, "1.0", true, std::nullopt}},
        {{"older guide key", {{"quorvane.hasSeenGuide", false}}, "1.0", true, std::nullopt}},
    };
    // The steps of one run share `p`, so each sees the version its predecessor recorded: 2.25.0 to
    // 2.26.0 is an update, and the next launch finds 2.26.0 and is none.
    for (const auto& run : runs) {
        test::ScopedDataHome home;
        Preferences p(home.configDir() + QStringLiteral("/quorvane/defaults.json"));
        bool everUpdated = false;
        for (const Step& step : run) {
            for (auto it = step.before.begin(); it != step.before.end(); ++it)
                p.setValue(it.key(), it.value());
            // Any differing version counts, even a lower one. With no version recorded, another
            // stored key marks an older install; the guide key does so even with the value false.
            EXPECT_EQ(AppSettings::checkAndRecordUpdateLaunch(p, step.version), step.updated) << step.name;
            EXPECT_EQ(AppSettings::versionBeforeThisLaunch(), step.previous) << step.name;
            EXPECT_EQ(p.stringValue(AppSettings::lastVersionKey()), step.version) << step.name;
            // The answer of hasUpdated is lasting: once a launch was an update, later launches of
            // the same version still report true, although the check itself returns false for
            // them.
            everUpdated = everUpdated || step.updated;
            EXPECT_EQ(AppSettings::hasUpdated(p, {}), everUpdated) << step.name;
        }
        // The arguments override the record: the first forces true even after a fresh install, and
        // "--new-user" wins when both are given.
        EXPECT_TRUE(AppSettings::hasUpdated(p, {"--updated-user"}));
        EXPECT_FALSE(AppSettings::hasUpdated(p, {"--updated-user", "--new-user"}));
    }
}

// The waiting shell outlives the process it waits for, then starts the
// executable, whose path travels as an argument even with a quote in it.
TEST(Relaunch, StartsTheExecutableOnceTheOldProcessEnded)
{
    QTemporaryDir dir;
    // The folder name carries both kinds of quote and a command substitution. If a shell ever
    // evaluated it, `touch` would leave "pwned" in the working directory, which is set to
    // dir.path() below and searched for at the end.
    const QString folder = dir.path() + QStringLiteral("/it's \"here\" $(touch pwned)");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString exe = folder + QStringLiteral("/quorvane");
    {
        // The block closes the file, so the script is completely on disk before it is run.
        QFile f(exe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script leaves its mark beside itself, found through $0, so the mark also proves that
        // the path arrived intact.
        f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
    }
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Started ahead of the sleeping process, so the clock has passed 500 ms whenever that process
    // ends by itself.
    QElapsedTimer clock;
    clock.start();
    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("0.5")});
    ASSERT_TRUE(old.waitForStarted());
    QStringList command = AppSettings::relaunchCommand(exe, old.processId());
    EXPECT_EQ(command.value(0), QStringLiteral("/bin/sh"));
    EXPECT_FALSE(command.value(2).contains(exe)); // never spliced into the shell text
    const QString program = command.takeFirst();
    ASSERT_TRUE(QProcess::startDetached(program, command, dir.path()));

    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(folder + QStringLiteral("/started")); }, 8000));
    EXPECT_GE(clock.elapsed(), 500); // not before the old process ended
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/pwned")));
    old.waitForFinished(2000);
}

namespace {
// Keeps the policy of the application and that of its windows apart, so that a test can make them
// disagree. A granted request moves both; a refused one is still recorded but changes neither.
class FakePresence : public TaskbarPresence {
public:
    Policy app = Policy::regular;
    Policy windows = Policy::regular;
    QList<Policy> requests;
    int activations = 0;
    bool refuse = false;
    Policy applicationPolicy() const override { return app; }
    Policy windowPolicy() const override { return windows; }
    bool request(Policy p) override
    {
        requests << p;
        if (refuse)
            return false;
        app = p;
        windows = p;
        return true;
    }
    void activate() override { ++activations; }
};

struct PresenceScope {
    FakePresence fake;
    PresenceScope() { TaskbarPresence::setShared(&fake); }
    // Takes the pointer back before `fake` is destroyed, as the destructor body runs ahead of the
    // members' destruction.
    ~PresenceScope() { TaskbarPresence::setShared(nullptr); }
};
} // namespace

TEST(DockPolicy, AppliesAndRepairsThePolicy)
{
    using P = TaskbarPresence::Policy;
    {
        PresenceScope s;
        // Both policies already match, so the call succeeds without a request, and without
        // activating even though the second argument is true.
        EXPECT_TRUE(AppSettings::applyActivationPolicy(false, true));
        EXPECT_TRUE(s.fake.requests.isEmpty());
        EXPECT_EQ(s.fake.activations, 0);
        EXPECT_TRUE(DockPolicy::checkOnce(false, 0.6).isEmpty());
    }
    {
        PresenceScope s;
        s.fake.app = P::accessory; // the windows have not followed yet
        EXPECT_EQ(DockPolicy::checkOnce(true, 0.6), QStringLiteral("Dock policy after 0.6 s: force -> applied"));
        // With the application already at accessory and only the windows behind, the repair goes
        // through regular first and then back to accessory.
        EXPECT_EQ(s.fake.requests, (QList<P>{P::regular, P::accessory}));
        EXPECT_EQ(s.fake.activations, 0);
    }
    {
        PresenceScope s;
        s.fake.refuse = true;
        // A refusal is reported in the line, and the delay is printed with one decimal: 2 becomes
        // "2.0".
        EXPECT_EQ(DockPolicy::checkOnce(true, 2), QStringLiteral("Dock policy after 2.0 s: set -> refused"));
        EXPECT_FALSE(AppSettings::applyActivationPolicy(true, true));
    }
    {
        // Changing the preference applies the policy and activates.
        PresenceScope s;
        StandardPrefs prefs;
        AppSettings settings(prefs.prefs(), {});
        settings.setHideDockIcon(true);
        EXPECT_EQ(s.fake.app, P::accessory);
        EXPECT_EQ(s.fake.activations, 1);
        EXPECT_TRUE(AppSettings::storedHideDockIcon());
    }
    EXPECT_EQ(DockPolicy::checkDelaysMs(), (QList<int>{600, 2000, 5000}));
    EXPECT_FALSE(DockPolicy::isPinned(QStringLiteral("/usr/bin/quorvane")));
}

TEST(DockPolicy, KeepCheckingAsksAtEachCheckAndStopsWithItsContext)
{
    PresenceScope s;
    QStringList lines;
    int asked = 0;
    auto context = std::make_unique<QObject>();
    DockPolicy::keepChecking([&] { ++asked; return true; }, [&](const QString& l) { lines << l; }, context.get());
    ASSERT_TRUE(test::waitUntil([&] { return asked == 1; }, 3000));
    // The line says "set" because neither policy matched yet; "force" is for the case above, where
    // the application had moved and its windows had not.
    EXPECT_EQ(lines, QStringList{"Dock policy after 0.6 s: set -> applied"});
    // The callbacks hold references to `asked` and `lines`, so no check may run once this test has
    // returned.
    context.reset(); // the checks at 2 s and 5 s are dropped
}

TEST(Haptics, RateLimitedSharedAndSwitchable)
{
    StandardPrefs prefs;
    // The clock is moved by hand, in seconds, so the limits are tested without waiting.
    double now = 100;
    int performed = 0;
    // Reset at both ends: the hooks refer to locals of this test and must not stay installed after
    // it.
    Haptics::reset();
    Haptics::setClock([&] { return now; });
    Haptics::setPerformer([&] { ++performed; });
    Haptics::setSilencedCheck([] { return false; });

    Haptics::align();
    now += 0.03;
    Haptics::align(); // too soon
    EXPECT_EQ(performed, 1);
    now += 0.02;
    Haptics::hover(); // 0.05 s after the last feedback: too soon for a hover
    EXPECT_EQ(performed, 1);
    // Both kinds of feedback share one time of last feedback. The clock is now at 100.15, which is
    // 0.15 s after the align at 100, and the hover passes.
    now += 0.1;
    Haptics::hover();
    EXPECT_EQ(performed, 2);

    prefs.prefs().setValue(Haptics::enabledKey(), false);
    // A full second on, the rate limit cannot be the reason for silence; only the switch can.
    now += 1;
    Haptics::align();
    Haptics::hover();
    EXPECT_EQ(performed, 2);

    prefs.prefs().setValue(Haptics::enabledKey(), "no"); // not a Boolean: on
    Haptics::setSilencedCheck([] { return true; });
    // The clock is still 1 s past the last performed feedback and the text counts as on, so the
    // silenced check alone holds this one back.
    Haptics::align();
    EXPECT_EQ(performed, 2);
    Haptics::reset();
}

TEST(Distribution, DirectSaleEdition)
{
    EXPECT_EQ(Distribution::channelFromRaw("boxfair"), Distribution::Channel::boxfair);
    // An unrecognised name gives an empty result and does not fall back to a default channel.
    EXPECT_FALSE(Distribution::channelFromRaw("DirectSale"));
    EXPECT_EQ(Distribution::channel(), Distribution::Channel::directSale);
    EXPECT_TRUE(Distribution::hasOwnUpdater());
    EXPECT_TRUE(Distribution::usesUpdateFramework());
    EXPECT_TRUE(Distribution::promptsForStarterWidgets());
    EXPECT_EQ(Distribution::defaultGlassStrength(), 0.0);
}
