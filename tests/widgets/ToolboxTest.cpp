/*
 * Checks the toolbox tile at three levels: static helpers that read the tool list and the time
 * left, the tile view, and the settings page that writes the list. Small helpers build tile
 * instances from key and value strings, and flags on a ViewEnvironment pick how a view runs: as a
 * still picture, as a film seeded through underscore keys, or as a live tile on a ToolboxService.
 * That service takes its platform parts by injection, so a fake inhibitor or a fake desktop
 * decides what it can do. Services and fakes are declared ahead of the views that point to them
 * and so outlive them.
 */
#include "widgets/toolbox/ToolboxSettingsView.h"
#include "widgets/toolbox/ToolboxView.h"
#include "widgets/toolbox/ToolboxWidget.h"

#include "TileInstance.h"
#include "support/TestEnv.h"
#include "services/toolbox/DesktopTools.h"
#include "services/toolbox/ToolboxService.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "platform/AwakeInhibitor.h"
#include "ui/kit/SettingsToggle.h"

#include <QLabel>
#include <QTimeZone>
#include <algorithm>
#include "kit/AnimatedValue.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using TbW = ToolboxWidget;
using T = ToolboxTool;

// Order and duplicates survive the conversion, so comparing two results checks both, and a failed
// comparison prints ids instead of enum numbers.
QStringList toolNames(const QList<ToolboxTool>& list)
{
    QStringList out;
    for (ToolboxTool t : list)
        out << ToolboxTools::id(t);
    return out;
}

// Returns by value because the instance being dereferenced is a temporary that ends with the
// statement.
WidgetSettings toolSettings(std::initializer_list<std::pair<const char*, QString>> values)
{
    return *test::tileInstance(QStringLiteral("toolbox"), WidgetSize::wide, values).settings;
}

// With no pairs given, the tile has no "tools" key and shows the default list.
ViewEnvironment toolboxPicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("toolbox"), size, settings);
    return env;
}

QSize toolboxPoints(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {170, 170};
    case WidgetSize::large: return {354, 354};
    case WidgetSize::banner: return {538, 170};
    case WidgetSize::wideTall: return {538, 354};
    // Wide lands here, along with any size that has no case of its own.
    default: return {354, 170};
    }
}

// Grants every hold at once.
struct GrantingInhibitor : platform::AwakeInhibitor {
    // Hold numbers start at 1 and are not reused, so a release that comes late cannot hit a newer
    // hold.
    int next = 0;
    // Holds granted and not yet released; more than one entry after a restart would mean a leaked
    // hold.
    QList<int> held;
    // The hold is recorded before the callback runs, so a callback that releases it at once still
    // finds it. The callback runs inside acquire, which lets a test check the result right after
    // the call without an event loop.
    void acquire(bool, std::function<void(int)> done) override { held << ++next; done(next); }
    void release(int hold) override { held.removeAll(hold); }
};

} // namespace

TEST(ToolboxWidget, ToolListsAndTheirToggles)
{
    // The default list leaves out hiddenFiles, which is why the toggle checks below use that tool
    // for the append case.
    const QStringList defaults{"keepAwake", "darkMode", "desktopIcons", "mute", "eject", "displaySleep", "screenSaver", "screenshot"};
    // A null pointer and settings without a "tools" key both fall back to the same eight tools.
    EXPECT_EQ(toolNames(TbW::tools(nullptr)), defaults);
    const WidgetSettings empty;
    EXPECT_EQ(toolNames(TbW::tools(&empty)), defaults);
    // Reading drops what it does not know but neither sorts nor removes duplicates:
    // "mute,,bogus,mute" loses the blank and "bogus" and keeps both mutes, and
    // "screenshot,keepAwake" keeps its stored order.
    const struct {
        const char* stored;
        QStringList tools;
    } reads[] = {
        {"", {}},
        {"mute,,bogus,mute", {"mute", "mute"}},
        {"Mute, mute", {}}, // exact names only, nothing trimmed
        {"screenshot,keepAwake", {"screenshot", "keepAwake"}},
    };
    for (const auto& r : reads) {
        const WidgetSettings s = toolSettings({{"tools", QString::fromUtf8(r.stored)}});
        EXPECT_EQ(toolNames(TbW::tools(&s)), r.tools) << r.stored;
    }

    // On: appended and sorted into canonical order; already listed: nothing written.
    EXPECT_EQ(TbW::toggled(nullptr, T::hiddenFiles, true),
              "keepAwake,darkMode,desktopIcons,hiddenFiles,mute,eject,displaySleep,screenSaver,screenshot");
    // nullopt tells the caller that there is nothing to store, which differs from returning an
    // unchanged list.
    EXPECT_EQ(TbW::toggled(nullptr, T::mute, true), std::nullopt);
    // Switching on normalises the rest too: "bogus" is lost in reading, darkMode is added, and
    // screenshot moves from first to last.
    const WidgetSettings unordered = toolSettings({{"tools", "screenshot,keepAwake,bogus"}});
    EXPECT_EQ(TbW::toggled(&unordered, T::darkMode, true), "keepAwake,darkMode,screenshot");
    // Off: every copy goes; an absent tool still rewrites the list without unknown names.
    const WidgetSettings twice = toolSettings({{"tools", "mute,bogus,mute,eject"}});
    EXPECT_EQ(TbW::toggled(&twice, T::mute, false), "eject");
    // Duplicates of other tools stay, and the result is a value even though darkMode was not
    // listed, unlike switching on a tool that is already there.
    EXPECT_EQ(TbW::toggled(&twice, T::darkMode, false), "mute,mute,eject");
}

TEST(ToolboxWidget, DurationsAndTheTimeLeft)
{
    for (const auto& [key, label] : {std::pair{"15", "15 min"}, {"30", "30 min"}, {"60", "1 h"}, {"120", "2 h"}, {"300", "5 h"},
                                     {"inf", "∞"}, {"45", "∞"}, {"", "∞"}})
        EXPECT_EQ(TbW::durationLabel(QString::fromUtf8(key)), QString::fromUtf8(label)) << key;
    // An unlisted key has no minutes, which matches its ∞ label above.
    EXPECT_EQ(TbW::minutes(QStringLiteral("45")), std::nullopt); // starts without an end

    // A fixed moment in UTC keeps the cases free of the real clock and of daylight saving changes.
    const QDateTime now(QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc());
    // Text rounds up to whole minutes while the fraction uses exact seconds: 61 s left of an hour
    // reads "2 min" but fills 61/3600. Both ends are clamped, so -30 s gives 0, and 7200 s against
    // a 30 minute choice gives 1 instead of 4.
    const struct {
        qint64 left;
        const char* key;
        const char* text;
        double fraction;
    } cases[] = {
        {125 * 60, "300", "2 h 5 min", 125.0 / 300},
        {60 * 60, "60", "1 h 0 min", 1.0},
        {30 * 60, "60", "30 min", 0.5},
        {61, "60", "2 min", 61.0 / 3600},
        {-30, "60", "0 min", 0.0},
        {7200, "30", "2 h 0 min", 1.0}, // the ring stays full past the chosen whole
        {1800, "bogus", "30 min", 0.5},  // an unlisted key measures against an hour
    };
    for (const auto& c : cases) {
        // The flag is false here, yet the time is still shown: a known end takes priority over the
        // flag.
        const auto r = TbW::remaining(now, now.addSecs(c.left), false, QString::fromLatin1(c.key));
        EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.left;
        EXPECT_NEAR(r.fraction, c.fraction, 1e-9) << c.left;
    }
    // Without an end the flag decides: true gives a full ring and "Until off", false gives no text
    // and an empty ring.
    EXPECT_EQ(TbW::remaining(now, std::nullopt, true, QStringLiteral("60")), (TbW::Remaining{"Until off", 1}));
    EXPECT_EQ(TbW::remaining(now, std::nullopt, false, QStringLiteral("60")), (TbW::Remaining{QString(), 0}));
}

TEST(ToolboxView, PicturesShowTheDemoAndEachSizeItsShare)
{
    // Going through the metadata means a newly allowed size is tested as well, and has to match
    // the fallback values used in this loop.
    for (WidgetSize size : TbW::metadata().allowedSizes) {
        ToolboxView view(size, toolboxPicture(size));
        view.resize(toolboxPoints(size));
        view.show();
        EXPECT_TRUE(view.demo());
        EXPECT_TRUE(view.showsAwake());
        // The demo shows a set text and fraction, the same at every size and not derived from a
        // running hold.
        EXPECT_EQ(view.remaining(), (TbW::Remaining{"47 min", 0.62}));
        EXPECT_TRUE(view.partFrame("awake")) << int(size);
        int tools = 0;
        // Counting stops at the first missing index, so it relies on the grid numbering its tools
        // from 0 without gaps.
        while (view.partFrame(QStringLiteral("tool-%1").arg(tools)))
            ++tools;
        // The default list has seven tools besides keepAwake, so 7 means that all of them fit.
        // Wide and banner cut the grid at 4 and 6, and small gives its room to the awake part.
        const int expected = size == WidgetSize::small ? 0 : size == WidgetSize::wide ? 4 : size == WidgetSize::banner ? 6 : 7;
        EXPECT_EQ(tools, expected) << int(size);
        EXPECT_EQ(view.partFrame("chip-30").has_value(), size == WidgetSize::wideTall);
        if (size == WidgetSize::wide || size == WidgetSize::banner) {
            // The hero keeps its width; the grid takes the rest.
            EXPECT_NEAR(view.partFrame("awake")->width(), size == WidgetSize::wide ? 118 : 150, 1);
            EXPECT_GT(view.partFrame("tool-0")->width(), size == WidgetSize::wide ? 90 : 100);
        }
        EXPECT_FALSE(view.partFrame("notice"));
        // The steam stands still in pictures.
        EXPECT_TRUE(view.pacedTimeline()->paused());
    }
    // Without keeping awake a small tile is all grid; with only it, the grid is empty.
    ToolboxView grid(WidgetSize::small, toolboxPicture(WidgetSize::small, {{"tools", "mute,eject,screenshot"}}));
    grid.resize(170, 170);
    EXPECT_FALSE(grid.partFrame("awake"));
    // Indexes start at 0, so "tool-2" being there means that all three listed tools found a place.
    EXPECT_TRUE(grid.partFrame("tool-2"));
    ToolboxView alone(WidgetSize::large, toolboxPicture(WidgetSize::large, {{"tools", "keepAwake"}}));
    alone.resize(354, 354);
    EXPECT_TRUE(alone.partFrame("awake"));
    EXPECT_FALSE(alone.partFrame("tool-0"));
}

TEST(ToolboxView, FilmSeedsLightOnlySwitches)
{
    // The seed names one switch and one action; only the switch may light up, and mute shows that
    // an unnamed tool stays dark.
    ViewEnvironment env = toolboxPicture(WidgetSize::large, {{"_on", "darkMode,displaySleep"}});
    env.interactionDemo = true;
    ToolboxView view(WidgetSize::large, env);
    EXPECT_TRUE(view.toolOn(T::darkMode));
    EXPECT_FALSE(view.toolOn(T::displaySleep)); // an action is never lit
    EXPECT_FALSE(view.toolOn(T::mute));
    EXPECT_FALSE(view.showsAwake()); // no "_awake" seed
}

// A film presses the control it clicks, and while it plays a tool and the
// awake button ease to their new state (0.2 s and 0.25 s).
TEST(ToolboxView, AFilmPressesWhatItClicksAndEasesTheSwitches)
{
    // The seed names the pressed part by tool id, "tool-darkMode", and not by its grid index.
    ViewEnvironment env = toolboxPicture(WidgetSize::large, {{"_press", "tool-darkMode"}});
    env.snapshotMode = false;
    env.interactionDemo = true;
    ToolboxView view(WidgetSize::large, env);
    double t = 0;
    // The animations read this clock, so moving t forward steps them without waiting in real time.
    view.motion().setClockForTesting([&] { return t; });
    view.resize(354, 354);
    // Gives null when no animation has that id or when it has another type, so the assertion below
    // must come before the first dereference.
    const auto value = [&](const QString& id) { return std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(id)); };
    ASSERT_TRUE(value("filmPress.tool-darkMode") && value("filmPress.awake"));
    // The target is checked instead of the value, as the press may still be easing: 0.9 is the
    // pressed state, and the awake button, which was not clicked, rests at 1.
    EXPECT_DOUBLE_EQ(value("filmPress.tool-darkMode")->target(), 0.9);
    EXPECT_DOUBLE_EQ(value("filmPress.awake")->target(), 1);
    EXPECT_TRUE(view.partFrame("tool-darkMode"));

    // The new seeds reach the view that already exists, so both switches ease from off at t = 0; a
    // view built with these seeds would have no earlier state to ease from.
    env.widgetInstance = test::tileInstance(ToolboxWidget::kind, WidgetSize::large, {{"_on", "darkMode"}, {"_awake", "1"}});
    view.setEnvironment(env);
    // Halfway through the tool's 0.2 s and less than halfway through the awake button's 0.25 s, so
    // neither may have arrived.
    t = 0.1;
    EXPECT_GT(value("tool.lit.darkMode")->value(), 0);
    EXPECT_LT(value("tool.lit.darkMode")->value(), 1);
    EXPECT_LT(value("awake.lit")->value(), 1);
    // Just past the longer of the two durations, so both must rest exactly at 1.
    t = 0.26;
    EXPECT_DOUBLE_EQ(value("tool.lit.darkMode")->value(), 1);
    EXPECT_DOUBLE_EQ(value("awake.lit")->value(), 1);
}

TEST(ToolboxView, ALiveTileRunsTheServiceAndItsChipsRestartKeepingAwake)
{
    GrantingInhibitor inhibitor;
    ToolboxService::Parts parts;
    // The service gets a plain pointer, so the test keeps ownership and the inhibitor must outlive
    // the service.
    parts.inhibitor = &inhibitor;
    ToolboxService service(std::move(parts));
    ViewEnvironment env;
    env.isLiveSurface = true;
    // Set explicitly because the timeline checks below expect movement while awake.
    env.reduceMotion = false;
    env.services.toolbox = &service;
    env.widgetInstance = test::tileInstance(QStringLiteral("toolbox"), WidgetSize::wideTall, {{"awake", "120"}, {"display", "yes"}});
    ToolboxView view(WidgetSize::wideTall, env);
    view.resize(538, 354);
    view.show();
    EXPECT_FALSE(view.demo());
    // Showing the tile takes a use of the service and hiding it gives the use back, as the end of
    // this test checks.
    EXPECT_TRUE(view.holdsServiceUse());
    EXPECT_FALSE(view.keepDisplay()); // "yes" counts as off
    EXPECT_FALSE(view.showsAwake());
    EXPECT_TRUE(view.pacedTimeline()->paused());

    view.toggleAwake();
    EXPECT_TRUE(service.isAwake());
    // The stored "120" gives two hours, and rounding up hides the moment that passes between the
    // click and this check.
    EXPECT_EQ(view.bodyLayout().textLines("awakeTitle").join(' '), "2 h 0 min");
    EXPECT_FALSE(view.pacedTimeline()->paused()); // steams only while awake

    // Choosing a duration while awake restarts the countdown at once, without a second toggle.
    view.chooseDuration(QStringLiteral("30"));
    EXPECT_TRUE(service.isAwake());
    EXPECT_EQ(view.durationKey(), "30");
    EXPECT_EQ(view.bodyLayout().textLines("awakeTitle").join(' '), "30 min");
    // One hold after the restart: the earlier one was not left behind next to a new one.
    EXPECT_EQ(inhibitor.held.size(), 1);

    view.toggleAwake();
    EXPECT_FALSE(service.isAwake());
    EXPECT_TRUE(inhibitor.held.isEmpty());
    EXPECT_TRUE(view.pacedTimeline()->paused());
    view.hide();
    EXPECT_FALSE(view.holdsServiceUse());
}

TEST(ToolboxSettings, SwitchesWriteTheToolList)
{
    // This variable plays the part of the app's storage. The binding's getter and setter capture
    // it by reference, so it must outlive the settings view.
    WidgetInstance stored = test::tileInstance(QStringLiteral("toolbox"), WidgetSize::wide);
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    ToolboxSettingsView view(binding);
    ASSERT_TRUE(view.toolToggle(T::hiddenFiles));
    EXPECT_FALSE(view.toolToggle(T::hiddenFiles)->isChecked());
    EXPECT_TRUE(view.toolToggle(T::mute)->isChecked());
    view.toolToggle(T::hiddenFiles)->click();
    // No list was stored before, so the first click writes out the defaults in full with
    // hiddenFiles put in its canonical place.
    EXPECT_EQ(stored.settings->value("tools"), "keepAwake,darkMode,desktopIcons,hiddenFiles,mute,eject,displaySleep,screenSaver,screenshot");
    view.toolToggle(T::keepAwake)->click();
    EXPECT_EQ(stored.settings->value("tools"), "darkMode,desktopIcons,hiddenFiles,mute,eject,displaySleep,screenSaver,screenshot");
    EXPECT_FALSE(view.toolToggle(T::keepAwake)->isChecked());
    EXPECT_EQ(view.selectors().size(), 2);
}

TEST(ToolboxSettings, WhatThisDesktopCannotDoIsShownDisabled)
{
    GrantingInhibitor inhibitor;
    ToolboxService::Parts parts;
    parts.inhibitor = &inhibitor; // keeping awake only: no desktop tools, no sound server
    ToolboxService service(std::move(parts));
    WidgetInstance stored = test::tileInstance(QStringLiteral("toolbox"), WidgetSize::wide);
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    binding.services.toolbox = &service;
    ToolboxSettingsView view(binding);
    EXPECT_TRUE(view.toolToggle(T::keepAwake)->isEnabled());
    EXPECT_TRUE(view.toolToggle(T::keepAwake)->isChecked());
    // Listed, but this desktop cannot do them: off and disabled.
    for (T tool : {T::darkMode, T::mute, T::desktopIcons}) {
        // The stored settings have no list, so the defaults name all three tools; a toggle that
        // followed the list alone would be checked, as mute is in the test before.
        EXPECT_FALSE(view.toolToggle(tool)->isEnabled()) << ToolboxTools::id(tool).toStdString();
        EXPECT_FALSE(view.toolToggle(tool)->isChecked()) << ToolboxTools::id(tool).toStdString();
    }
    // The hint is looked up by its exact text among all child labels, so rewording it in the view
    // means changing it here.
    const auto hints = view.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(hints.begin(), hints.end(), [](QLabel* l) { return l->text() == "Not available on this desktop"; }));

    // The tile leaves them out without rewriting the list.
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.services.toolbox = &service;
    env.widgetInstance = stored;
    ToolboxView tile(WidgetSize::large, env);
    // Every default tool except keepAwake is unavailable here, so nothing is left for the grid.
    EXPECT_TRUE(tile.others().isEmpty());
    EXPECT_TRUE(tile.hasAwake());
    // The key stays absent, so this instance keeps following the default list instead of being
    // frozen to what one desktop supports.
    EXPECT_FALSE(stored.settings->contains("tools"));
}

namespace {

// A desktop that switches Dark Mode and reads a left-over icons setting it cannot act on.
struct NoIconsDesktop : DesktopTools {
    // Availability and readings disagree on purpose: icons are reported as hidden below although
    // this says the tool cannot be used.
    bool isAvailable(ToolboxTool tool) const override { return tool == T::darkMode; }
    std::optional<bool> darkMode() override { return true; }
    // Reports success without changing anything, since the reading above is fixed.
    bool setDarkMode(bool) override { return true; }
    std::optional<bool> desktopIconsHidden() override { return true; }
    bool setDesktopIconsHidden(bool) override { return false; }
    // No value means that the state cannot be read, which is different from reading "off".
    std::optional<bool> hiddenFilesShown() override { return std::nullopt; }
    bool setHiddenFilesShown(bool) override { return false; }
    QStringList ejectableVolumes() override { return {}; }
    bool eject(const QString&) override { return false; }
    bool displayOff() override { return false; }
    bool startScreenSaver() override { return false; }
    bool openScreenshot() override { return false; }
};

} // namespace

// "Hide icons" is never lit where the desktop draws no icons, whatever its settings read.
TEST(ToolboxView, AToolThisDesktopCannotDoIsNeverLit)
{
    ToolboxService::Parts parts;
    parts.tools = std::make_shared<NoIconsDesktop>();
    ToolboxService service(std::move(parts));
    service.refresh();
    // The readings arrive some time after refresh() returns, so the test waits for one that is
    // known to become true.
    ASSERT_TRUE(test::waitUntil([&] { return service.isOn(T::darkMode); }));
    // The service passes on the raw reading, so the tile itself must check availability. Without
    // this line the last expectation could pass merely because nothing was read.
    EXPECT_TRUE(service.isOn(T::desktopIcons));
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.services.toolbox = &service;
    env.widgetInstance = test::tileInstance(QStringLiteral("toolbox"), WidgetSize::large);
    ToolboxView tile(WidgetSize::large, env);
    EXPECT_TRUE(tile.toolOn(T::darkMode));
    EXPECT_FALSE(tile.toolOn(T::desktopIcons));
}
