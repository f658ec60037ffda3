/*
 * Runs ShortcutActions against stores in a temporary data folder and checks what comes out:
 * notices on the hub, calls on the fake desktop, layouts and weather source, commands handed to
 * the agent, and returned errors. Many tests build a Fixture, put widgets in its grid with
 * place(), call an action and read the result, where std::nullopt means no failure. The executor
 * reaches its grid, desktop, theme, settings, layouts and weather through plain pointers, so a
 * test can leave one unset to get the matching error, and must keep the objects it does set alive
 * through the calls. Coroutine results go through awaited(), which runs the event loop.
 */
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "model/StickyNotes.h"
#include "services/agentlink/AgentLink.h"
#include "services/custom/CustomVariables.h"
#include "services/FakeDesktop.h"
#include "services/shortcuts/LayoutSwitching.h"
#include "services/shortcuts/ShortcutActions.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherServiceSource.h"
#include "settings/Preferences.h"
#include "settings/AppSettings.h"
#include "settings/ProcessBridge.h"
#include "support/LocalHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using test::FakeDesktop;

// A fresh id on each call makes two widgets of one kind separate targets. Without the second
// argument the settings stay absent, which is not the same as an empty map.
WidgetInstance instance(const QString& kind, std::optional<WidgetSettings> settings = std::nullopt)
{
    WidgetInstance i(QUuid::createUuid(), kind, WidgetSize::small);
    i.settings = std::move(settings);
    return i;
}

// An executor over stores of a temporary data folder.
struct Fixture {
    // Has to stay the first member: members are built in this order, and the paths of prefs and
    // grid come from it. It is also destroyed last, after the stores that use the folder.
    test::ScopedDataHome home;
    Preferences prefs{home.configDir() + QStringLiteral("/quorvane/defaults.json")};
    CustomVariables variables{prefs};
    NoticeHub hub;
    QObject observer;
    QList<WidgetCommand> posted;
    GridStore grid{home.dataDir() + QStringLiteral("/grid.json")};
    FakeDesktop desktop;
    ShortcutActions actions;

    // Sets the grid and the desktop; a test that needs a theme, settings, layouts or weather
    // assigns that pointer itself.
    explicit Fixture(AppRole role = AppRole::Single, AgentLink* link = nullptr)
        : actions(role, link, hub, variables)
    {
        // Tests read posted straight after an action without running the event loop, so they rely
        // on the hub calling this handler during the post.
        hub.observe(Notices::widgetCommand, &observer,
                    [this](const HubNotice& n) { posted << n.object.value<WidgetCommand>(); });
        actions.grid = &grid;
        actions.desktop = &desktop;
    }
    // Replaces the whole layout, so widgets from an earlier call are gone. That lets one Fixture
    // serve several cases, and place({}) empties the grid.
    void place(const QList<WidgetInstance>& instances)
    {
        GridLayout layout;
        layout.instances = instances;
        grid.replaceLayout(layout);
    }
};

// Records the activated ids in call order, and leaves the list as it was.
class FakeLayouts : public LayoutSwitching {
public:
    QList<Profile> list;
    QList<QUuid> activated;
    QList<Profile> profiles() const override { return list; }
    void activateProfile(const QUuid& id) override { activated << id; }
};

// A refresh here fetches nothing: the test fills in the readings by hand. Both getters ignore the
// place they are given, so askedFor is the way to see which place an action wanted.
class FakeWeather : public WeatherSource {
public:
    std::optional<WeatherReading> readyReading;
    std::optional<WeatherReading> last;
    // Empty before the first refresh, and empty again when a refresh names no place, so a test
    // must see it filled before an empty value proves anything.
    std::optional<WeatherPlace> askedFor;
    int refreshes = 0;
    void refreshIfStale(const std::optional<WeatherPlace>& place) override
    {
        askedFor = place;
        ++refreshes;
    }
    std::optional<WeatherReading> ready(const std::optional<WeatherPlace>&) const override { return readyReading; }
    std::optional<WeatherReading> lastGood(const std::optional<WeatherPlace>&) const override { return last; }
};

// Takes the task by value so that the coroutine frame owns it while suspended. A QCoro task starts
// at once and runs on after its Task object is dropped, which is why awaited() can ignore the one
// returned here. The target of out must live until the result is written.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T>* out)
{
    *out = co_await std::move(task);
}

// Runs the event loop until the task has its result.
template <typename T>
T awaited(QCoro::Task<T>&& task)
{
    // The optional tells "finished" apart from the result itself, so a task that returns false
    // still ends the wait.
    std::optional<T> out;
    keep(std::move(task), &out);
    test::waitUntil([&] { return out.has_value(); }, 20000);
    return *out;
}

} // namespace

// Two timers get one shared command whose target set holds both ids, not one command for each
// widget; the stopwatch stays out of the set.
TEST(ShortcutControl, OneCommandReachesEveryWidgetOfTheKindWithMinutesInRange)
{
    Fixture f;
    const WidgetInstance a = instance("timer"), b = instance("timer"), c = instance("stopwatch");
    f.place({a, b, c});
    // Pairs of minutes asked for and minutes sent. Values are pulled into 1 to 999, so -5 becomes
    // 1 and 5000 becomes 999, while absent minutes stay absent and do not become 1.
    const std::vector<std::pair<std::optional<int>, std::optional<int>>> minutes = {
        {0, 1}, {-5, 1}, {25, 25}, {999, 999}, {5000, 999}, {std::nullopt, std::nullopt}};
    for (const auto& [asked, sent] : minutes) {
        // Without this the size check below would count the commands of earlier rounds too.
        f.posted.clear();
        EXPECT_EQ(f.actions.control("timer", WidgetCommand::Action::start, asked), std::nullopt);
        ASSERT_EQ(f.posted.size(), 1);
        EXPECT_EQ(f.posted.first().targets, (QSet<QUuid>{a.id, b.id}));
        EXPECT_EQ(f.posted.first().minutes, sent);
    }
}

// The widget has to be looked up before the desktop is shown, or a command that fails would still
// bring the desktop up.
TEST(ShortcutControl, AMissingWidgetFailsAndLeavesTheDesktopAlone)
{
    Fixture f;
    f.place({instance("timer")});
    // Starts hidden so that the two visibility checks can tell a failed command from one that
    // reached a widget.
    f.desktop.hide();
    EXPECT_EQ(f.actions.control("pomodoro", WidgetCommand::Action::start, std::nullopt),
              ShortcutError::noWidget("pomodoro"));
    EXPECT_TRUE(f.posted.isEmpty());
    EXPECT_FALSE(f.desktop.isVisible());
    EXPECT_EQ(f.actions.control("timer", WidgetCommand::Action::pause, std::nullopt), std::nullopt);
    EXPECT_TRUE(f.desktop.isVisible()); // a command that reaches a widget shows the desktop first
}

// A match needs four things at once: the notice name, a WidgetCommand as payload, the same kind,
// and an instance id among the targets. Each refusal below breaks one of them; a widget without an
// id gets no command.
TEST(ShortcutControl, MatchingPicksOnlyCommandsForThisKindAndInstance)
{
    const QUuid mine = QUuid::createUuid();
    const WidgetCommand command{"timer", WidgetCommand::Action::start, 5, {mine}};
    const HubNotice notice{Notices::widgetCommand, QVariant::fromValue(command), {}};
    EXPECT_EQ(WidgetCommand::matching(notice, "timer", mine), command);
    EXPECT_FALSE(WidgetCommand::matching(notice, "stopwatch", mine));
    EXPECT_FALSE(WidgetCommand::matching(notice, "timer", QUuid::createUuid()));
    EXPECT_FALSE(WidgetCommand::matching(notice, "timer", std::nullopt));
    EXPECT_FALSE(WidgetCommand::matching(HubNotice{Notices::editWidget, QVariant::fromValue(command), {}}, "timer", mine));
    // The right name with a plain string as payload must give no match, not a default-built
    // command.
    EXPECT_FALSE(WidgetCommand::matching(HubNotice{Notices::widgetCommand, QStringLiteral("timer"), {}}, "timer", mine));
}

// An absent value means toggle, while true or false sets the state outright. In the Single role a
// missing desktop is an error even for an outright value, unlike in the Settings role.
TEST(ShortcutVisibility, TogglingTwiceReturnsToTheFirstState)
{
    Fixture f;
    f.desktop.show();
    EXPECT_EQ(f.actions.setWidgetsVisible(std::nullopt), std::nullopt);
    EXPECT_FALSE(f.desktop.isVisible());
    EXPECT_EQ(f.actions.setWidgetsVisible(std::nullopt), std::nullopt);
    EXPECT_TRUE(f.desktop.isVisible());
    f.actions.desktop = nullptr;
    EXPECT_EQ(f.actions.setWidgetsVisible(true), ShortcutError::notReady());
}

// Both links share one folder and one bridge. The commands are sent before the agent's link
// exists, so they have to be kept and then handed over in the order they were sent.
TEST(ShortcutForwarding, TheSettingsProcessSendsDesktopWorkToTheAgent)
{
    QTemporaryDir dir;
    ProcessBridge bridge(QStringLiteral("io.quorvane.test.forward"));
    AgentLink link(dir.path(), bridge, AppRole::Settings);
    // Holds the link by pointer, so link must be declared first and outlive the Fixture.
    Fixture f(AppRole::Settings, &link);
    f.actions.desktop = nullptr;
    // With no timer in the grid the Single role would answer noWidget; here the command must be
    // sent on regardless.
    f.place({});
    EXPECT_EQ(f.actions.setWidgetsVisible(false), std::nullopt);
    EXPECT_EQ(f.actions.control("timer", WidgetCommand::Action::start, 25), std::nullopt); // the agent knows its widgets
    // The value comes first, then the name. Both are trimmed before storing and sending, so "
    // hello  " under " foo " becomes hello under foo in the local store and in the agent's
    // command.
    EXPECT_EQ(f.actions.setCustomValue("  hello  ", " foo "), std::nullopt);
    EXPECT_EQ(f.actions.customValue("foo"), QStringLiteral("hello"));

    AgentLink agent(dir.path(), bridge, AppRole::Agent);
    QList<AgentCommand> received;
    // received is compared right after this call, so the waiting commands must arrive while
    // start() runs.
    agent.start([&](const AgentCommand& c) { received << c; });
    EXPECT_EQ(received, (QList<AgentCommand>{{AgentCommand::SetVisible{false}},
                                             {AgentCommand::Widget{"timer", "start", 25}},
                                             {AgentCommand::Variable{"foo", "hello"}}}));
}

// In the Single role a desktop without a theme is not enough. In the Settings role the theme is
// enough, since the desktop belongs to another process.
TEST(ShortcutReadiness, WaitsForTheThemeAndTheDesktopOrTheSettingsRole)
{
    Fixture single;
    EXPECT_FALSE(single.actions.isReady());
    // The wait gives up after its limit and yields false; it does not hang or fail.
    EXPECT_FALSE(awaited(single.actions.waitUntilReady(0.05)));
    ThemeStore theme(single.home.dataDir() + QStringLiteral("/theme.json"));
    single.actions.theme = &theme;
    EXPECT_TRUE(awaited(single.actions.waitUntilReady(0.05)));

    Fixture settings(AppRole::Settings);
    settings.actions.desktop = nullptr;
    settings.actions.theme = &theme;
    EXPECT_TRUE(settings.actions.isReady());
}

// Names may have 16 characters: the first one, a to p, passes and the same with a q is refused.
// Spaces and tabs around a name are trimmed, but a leading line break is refused, as are capitals
// and inner spaces. The error carries the name as it was given.
TEST(ShortcutValues, NamesAreCheckedAndValuesMirrorTheStore)
{
    Fixture f;
    const std::vector<std::pair<QString, std::optional<ShortcutError>>> names = {
        {"abcdefghijklmnop", std::nullopt},
        {" \tpadded_1 ", std::nullopt},
        {"abcdefghijklmnopq", ShortcutError::badName("abcdefghijklmnopq")},
        {"Upper", ShortcutError::badName("Upper")},
        {"in ner", ShortcutError::badName("in ner")},
        {"\nbreak", ShortcutError::badName("\nbreak")},
        {"", ShortcutError::badName("")},
    };
    for (const auto& [name, expected] : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(f.actions.setCustomValue("x", name), expected);
    }
    EXPECT_EQ(f.actions.customValue("padded_1"), QStringLiteral("x"));
    // An unset name reads as an empty string and is not an error.
    EXPECT_EQ(f.actions.customValue("never_set"), QString());
    EXPECT_EQ(f.actions.setCustomValue(" \n ", "padded_1"), std::nullopt); // an empty value removes it
    // Asks the store itself, because customValue() gives an empty string for an unset name and
    // could not show that the entry is gone.
    EXPECT_FALSE(f.variables.value("padded_1"));
}

// The order of the checks matters: blank text succeeds before the grid is looked at, then a
// missing grid is notReady, then a grid without a sticky note is noWidget.
TEST(ShortcutStickyNote, AppendsToTheActivePage)
{
    Fixture f;
    EXPECT_EQ(f.actions.appendToStickyNote(" \n "), std::nullopt); // nothing to add: no failure, even unready
    f.actions.grid = nullptr;
    EXPECT_EQ(f.actions.appendToStickyNote("x"), ShortcutError::notReady());
    f.actions.grid = &f.grid;
    f.place({instance("timer")});
    EXPECT_EQ(f.actions.appendToStickyNote("x"), ShortcutError::noWidget("stickynote"));

    // A page holding only whitespace counts as empty, so the result is "eggs" with no line break
    // before it. This is page 0, whose text is kept under both note0 and text.
    const WidgetInstance blank = instance("stickynote", WidgetSettings{{"text", " \n "}});
    // Page 2 is active, so the new line goes to note2, giving "milk", a line break and "eggs". The
    // text entry belongs to page 0 and must keep "first".
    const WidgetInstance paged = instance("stickynote", WidgetSettings{{"noteCount", "3"}, {"activeNote", "2"},
                                                                        {"note2", "milk"}, {"text", "first"}});
    f.place({blank});
    EXPECT_EQ(f.actions.appendToStickyNote("  eggs \n"), std::nullopt);
    EXPECT_EQ(f.grid.layout().instances.first().setting("note0"), QStringLiteral("eggs"));
    EXPECT_EQ(f.grid.layout().instances.first().setting("text"), QStringLiteral("eggs"));

    f.place({paged});
    EXPECT_EQ(f.actions.appendToStickyNote("eggs"), std::nullopt);
    const WidgetInstance after = f.grid.layout().instances.first();
    EXPECT_EQ(after.setting("note2"), QStringLiteral("milk\neggs"));
    EXPECT_EQ(after.setting("text"), QStringLiteral("first"));

    // The joining line break counts toward the limit: maxCharacters - 2 already there, plus 1 for
    // the break, plus 2 for "bb", is one too many. The addition is refused whole, and the page
    // keeps its old length.
    f.place({instance("stickynote", WidgetSettings{{"text", QString(StickyNotes::maxCharacters - 2, 'a')}})});
    EXPECT_EQ(f.actions.appendToStickyNote("bb").value_or(ShortcutError()).kind, ShortcutError::Case::invalid);
    EXPECT_EQ(f.grid.layout().instances.first().setting("text")->size(), StickyNotes::maxCharacters - 2);
}

// Asked and stored names are folded before comparing, so "  cafe \n" fits both "Café" and "CAFE",
// and list order decides for the first.
TEST(ShortcutLayouts, NamesMatchIgnoringCaseDiacriticsAndSpaces)
{
    Fixture f;
    EXPECT_EQ(f.actions.activateLayout("Work"), ShortcutError::notReady());
    FakeLayouts layouts;
    const QUuid home = QUuid::createUuid(), cafe = QUuid::createUuid(), cafe2 = QUuid::createUuid();
    layouts.list = {{home, "Default"}, {cafe, "Café"}, {cafe2, "CAFE"}};
    f.actions.layouts = &layouts;
    EXPECT_EQ(f.actions.layoutNames(), (QStringList{"Default", "Café", "CAFE"}));
    EXPECT_EQ(f.actions.activateLayout("  cafe \n"), std::nullopt);
    EXPECT_EQ(f.actions.activateLayout("default"), std::nullopt);
    EXPECT_EQ(layouts.activated, (QList<QUuid>{cafe, home})); // the first match wins
    // The error names the trimmed text, not the raw input.
    EXPECT_EQ(f.actions.activateLayout("  Standard "), ShortcutError::unknownLayout("Standard"));
}

// The solid looks are the frosted style at full strength and differ in tint alone. Clear changes
// just the style, and the liquid looks leave the strength as it was.
TEST(ShortcutLooks, EachLookSetsStyleStrengthAndTint)
{
    test::ScopedDataHome home;
    ThemeStore theme(home.dataDir() + QStringLiteral("/theme.json"));
    struct Row {
        ShortcutLook look;
        GlassStyle style;
        double strength;
        GlassTint tint;
    };
    // Starting from strength 0.3 and the automatic tint, "unchanged" cells keep them.
    const std::vector<Row> rows = {
        {ShortcutLook::frosted, GlassStyle::frosted, 0.5, GlassTint::dark},
        {ShortcutLook::solidDark, GlassStyle::frosted, 1.0, GlassTint::dark},
        {ShortcutLook::solidLight, GlassStyle::frosted, 1.0, GlassTint::light},
        {ShortcutLook::clear, GlassStyle::clear, 0.3, GlassTint::automatic},
        {ShortcutLook::liquid, GlassStyle::liquid, 0.3, GlassTint::light},
        {ShortcutLook::liquidDark, GlassStyle::liquid, 0.3, GlassTint::dark},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(ShortcutLooks::rawValue(r.look).toStdString());
        // Both values are reset for each row because looks leave some of them untouched: otherwise
        // the 1.0 set by solidLight would carry over into the clear row, which expects 0.3.
        theme.setGlassStrength(0.3);
        theme.setGlassTint(GlassTint::automatic);
        ShortcutLooks::apply(theme, r.look);
        EXPECT_EQ(theme.glassStyle(), r.style);
        EXPECT_DOUBLE_EQ(theme.glassStrength(), r.strength);
        EXPECT_EQ(theme.glassTint(), r.tint);
    }
}

// The mode is read back from the AppSettings object, which shows that the action reached the store
// and did not merely report success.
TEST(ShortcutEnergy, SetsTheModeOrFailsWithoutSettings)
{
    Fixture f;
    EXPECT_EQ(f.actions.setEnergyMode(EnergyMode::saver), ShortcutError::notReady());
    AppSettings settings(f.prefs, {});
    f.actions.settings = &settings;
    EXPECT_EQ(f.actions.setEnergyMode(EnergyMode::saver), std::nullopt);
    EXPECT_EQ(settings.energyMode(), EnergyMode::saver);
}

TEST(ShortcutWeather, TheSentenceIsInTheWidgetsUnit)
{
    // Temperatures are held in Celsius and rounded after conversion: 21 becomes 69.8 and shows as
    // 70, 24 becomes 75.2 and shows as 75. -40 is the same in both units.
    const WeatherReading reading{"Oslo", 21, 24, -40, "Sunny", QStringLiteral("NO")};
    EXPECT_EQ(ShortcutActions::sentence(reading, WidgetSettings{{"units", "f"}}),
              QStringLiteral("Oslo: 70°F, Sunny. High 75°F, low -40°F."));
    EXPECT_EQ(ShortcutActions::sentence(reading, WidgetSettings{{"units", "c"}}),
              QStringLiteral("Oslo: 21°C, Sunny. High 24°C, low -40°C."));
    // Automatic: Norway shows Celsius, the United States Fahrenheit.
    EXPECT_EQ(ShortcutActions::sentence(reading, std::nullopt), QStringLiteral("Oslo: 21°C, Sunny. High 24°C, low -40°C."));
    WeatherReading us = reading;
    // Lower case on purpose: the country code must match whatever its case.
    us.countryCode = QStringLiteral("us");
    EXPECT_TRUE(ShortcutActions::sentence(us, WidgetSettings{{"units", "auto"}}).contains(QStringLiteral("70°F")));
}

// Covers the order of choice: no source or no reading gives noWeather, a last good reading is used
// once the wait runs out, and a ready one wins over it (4 degrees against 3).
TEST(ShortcutWeather, WaitsForAReadingThenFallsBackToTheLastGoodOne)
{
    Fixture f;
    // Cases without a ready reading wait out the whole timeout, so small values keep the test
    // quick.
    f.actions.weatherStepMs = 5;
    f.actions.weatherTimeoutMs = 100;
    using R = ShortcutActions::Result<QString>;
    EXPECT_EQ(awaited(f.actions.currentWeather()), R(ShortcutError::noWeather()));

    FakeWeather weather;
    f.actions.weather = &weather;
    f.place({instance("weather", WidgetSettings{{"locName", "Oslo"}, {"locLat", "59.91"}, {"locLon", "10.75"},
                                                {"units", "c"}})});
    EXPECT_EQ(awaited(f.actions.currentWeather()), R(ShortcutError::noWeather()));
    ASSERT_TRUE(weather.askedFor.has_value());
    EXPECT_EQ(weather.askedFor->name, QStringLiteral("Oslo"));

    weather.last = WeatherReading{"Oslo", 3, 5, 1, "Rain", std::nullopt};
    EXPECT_EQ(awaited(f.actions.currentWeather()), R(QStringLiteral("Oslo: 3°C, Rain. High 5°C, low 1°C.")));
    weather.readyReading = WeatherReading{"Oslo", 4, 5, 1, "Rain", std::nullopt};
    EXPECT_EQ(awaited(f.actions.currentWeather()), R(QStringLiteral("Oslo: 4°C, Rain. High 5°C, low 1°C.")));

    // A latitude that is no number: this computer's own place.
    f.place({instance("weather", WidgetSettings{{"locName", "Oslo"}, {"locLat", "north"}, {"locLon", "10.75"}})});
    // The sentence is ignored because the fake answers for any place. askedFor still held Oslo
    // from before, so finding it empty proves a new request without a place.
    awaited(f.actions.currentWeather());
    EXPECT_FALSE(weather.askedFor.has_value());
}

// Uses the real weather source over a local server. The current block alone looks usable, yet the
// mismatched lists (3 times, 2 temperatures, 4 codes) must make the whole answer count as no
// weather.
TEST(ShortcutWeather, AMadeUpForecastGivesNoWeather)
{
    Fixture f;
    // The standard preferences are shared by the whole process, so they are cleared before the
    // test and again at its end; otherwise the local host addresses would reach later tests.
    Preferences::resetStandard();
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    // Well-formed, but an unknown code, impossible dates and hourly lists of different lengths.
    server.serve(QStringLiteral("/v1/forecast"), QByteArray(R"({
        "current": {"temperature_2m": 22, "apparent_temperature": 21, "weather_code": -5, "is_day": 1},
        "hourly": {"time": ["2026-13-45T10:00", "2026-13-45T11:00", "2026-13-45T12:00"],
                   "temperature_2m": [22, 23], "weather_code": [2, 3, 3, 1]},
        "daily": {"time": ["2026-13-45", "2026-13-46"], "temperature_2m_max": [30, 31],
                  "temperature_2m_min": [10, 11], "weather_code": [2, 3]}})"));
    // The air quality host is redirected as well, so that its requests also stay on the local
    // server.
    for (WeatherHosts::Host host : {WeatherHosts::Host::forecast, WeatherHosts::Host::airQuality})
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());

    f.actions.weather = &WeatherServiceSource::shared();
    f.actions.weatherStepMs = 20;
    f.actions.weatherTimeoutMs = 2000;
    // A place of its own on each run: a city's service lives as long as the process.
    static int runs = 0;
    // Gives 12.3456 on the first run and 12.3466 on the second; four decimals keep the step of
    // 0.001 from being rounded away.
    const QString latitude = QString::number(12.3456 + 0.001 * runs++, 'f', 4);
    f.place({instance("weather", WidgetSettings{{"locName", "Testville"}, {"locLat", latitude}, {"locLon", "-65.4321"},
                                                {"units", "c"}})});
    using R = ShortcutActions::Result<QString>;
    EXPECT_EQ(awaited(f.actions.currentWeather()), R(ShortcutError::noWeather()));
    // The wait polls many times, but a rejected answer must not be fetched again on each step.
    EXPECT_EQ(server.count(QStringLiteral("/v1/forecast")), 1);
    Preferences::resetStandard();
}
