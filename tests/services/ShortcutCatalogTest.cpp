/*
 * Pins the texts that callers of the shortcut actions depend on: the raw values of the choices and
 * their order, the two JSON lists, and the message and bus name of errors. No action runs here;
 * catalog functions and errors are compared with literals, so renaming a value, moving an entry or
 * rewording a message fails a test. The JSON checks address entries by index, which makes the
 * order of the lists part of what is tested.
 */
#include "services/shortcuts/ShortcutCatalog.h"
#include "services/shortcuts/ShortcutError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;
namespace SC = ShortcutCatalog;

// Checks the lookups in both directions: the lists offer raw values in a fixed order, and the
// functions turn those same strings back into typed values.
TEST(ShortcutChoices, AreOfferedInTheirOrderAndTakenByRawValueOnly)
{
    EXPECT_EQ(SC::widgetsVisibility().rawValues(), (QStringList{"toggle", "show", "hide"}));
    EXPECT_EQ(SC::glassLookOption().rawValues(),
              (QStringList{"frosted", "solidDark", "solidLight", "clear", "liquid", "liquidDark"}));
    EXPECT_EQ(SC::timerWidgetKind().rawValues(), (QStringList{"timer", "stopwatch", "pomodoro"}));
    // The kinds with run commands, by their English names; Start Timer goes to the one that takes minutes.
    QStringList titles;
    const SC::Enumeration runKinds = SC::timerWidgetKind();
    for (const auto& option : runKinds.cases)
        titles << option.title;
    EXPECT_EQ(titles, (QStringList{"Timer", "Stopwatch", "Pomodoro"}));
    EXPECT_EQ(SC::minutesTimerKind(), QStringLiteral("timer"));
    EXPECT_EQ(SC::timerAction().rawValues(), (QStringList{"start", "pause", "reset"}));
    EXPECT_EQ(SC::energyModeOption().rawValues(), (QStringList{"saver", "balanced", "high"}));

    // The outer optional says whether the text is a choice at all, the inner one holds the wanted
    // state, with empty meaning toggle. So "toggle" gives a filled outer and an empty inner value,
    // while unknown text gives an empty outer one. The types are spelled out because a bare
    // std::nullopt would mean the unknown case.
    EXPECT_EQ(SC::visibility("toggle"), std::optional<std::optional<bool>>(std::optional<bool>()));
    EXPECT_EQ(SC::visibility("show"), std::optional<std::optional<bool>>(true));
    EXPECT_EQ(SC::visibility("hide"), std::optional<std::optional<bool>>(false));
    EXPECT_EQ(SC::look("liquidDark"), ShortcutLook::liquidDark);
    EXPECT_EQ(SC::timerKind("pomodoro"), QStringLiteral("pomodoro"));
    EXPECT_EQ(SC::timerActionValue("reset"), WidgetCommand::Action::reset);
    EXPECT_EQ(SC::energyMode("saver"), EnergyMode::saver); // never by position
    EXPECT_EQ(SC::energyMode("high"), EnergyMode::high);

    // Titles and other spellings are no choice.
    for (const char* text : {"Toggle", "Liquid", "Energy Saver", "Saver", "STOPWATCH", "", " start"}) {
        SCOPED_TRACE(text);
        // Each text goes through all five lookups, so it is refused by the choices it resembles
        // and by the others. " start" shows that raw values are not trimmed, unlike the names
        // given to the actions.
        EXPECT_FALSE(SC::visibility(text));
        EXPECT_FALSE(SC::look(text));
        EXPECT_FALSE(SC::timerKind(text));
        EXPECT_FALSE(SC::timerActionValue(text));
        EXPECT_FALSE(SC::energyMode(text));
    }
}

TEST(ShortcutCatalogLists, ElevenActionsAndNineAppShortcuts)
{
    const auto actions = nlohmann::json::parse(SC::actionsJson().toStdString());
    std::vector<std::string> methods;
    for (const auto& a : actions)
        methods.push_back(a["method"]);
    // This order gives the indexes below their meaning: 3 is OpenWidgetSettings, 4 is StartTimer
    // and 5 is ControlTimer. Inserting a method earlier in the list means changing them.
    EXPECT_EQ(methods, (std::vector<std::string>{"SetWidgetsVisibility", "SetGlassLook", "SwitchLayout",
                                                 "OpenWidgetSettings", "StartTimer", "ControlTimer", "SetWidgetValue",
                                                 "GetWidgetValue", "GetWeather", "SetEnergyMode", "AddToStickyNote"}));
    const auto& timer = actions[4]["parameters"][0];
    // The limits are the same 1 to 999 that ShortcutActions::control() pulls minutes into, so a
    // change to one needs the other.
    EXPECT_EQ(timer["default"], 10);
    EXPECT_EQ(timer["minimum"], 1);
    EXPECT_EQ(timer["maximum"], 999);
    // The default is a raw value, as timerKind() takes it, not the title "Stopwatch".
    EXPECT_EQ(actions[5]["parameters"][1]["default"], "stopwatch");
    EXPECT_EQ(actions[3]["opensApplication"], true);

    const auto shortcuts = nlohmann::json::parse(SC::appShortcutsJson().toStdString());
    // Stops the test here if the size is wrong, because the fixed indexes below would read past
    // the end of a shorter list.
    ASSERT_EQ(shortcuts.size(), 9u);
    for (const auto& s : shortcuts) {
        EXPECT_NE(s["method"], "SetWidgetValue");
        EXPECT_NE(s["method"], "GetWidgetValue");
        for (const auto& phrase : s["phrases"]) {
            const QString p = QString::fromStdString(phrase.get<std::string>());
            // The application's name appears in a phrase as a token, exactly once, and is not
            // written out.
            EXPECT_EQ(p.count(SC::applicationNameToken), 1) << phrase;
            EXPECT_FALSE(p.contains(QStringLiteral("Quorvane")));
        }
    }
    // A number, equal to the default that StartTimer declares in the actions list.
    EXPECT_EQ(shortcuts[4]["parameters"]["minutes"], 10);
    EXPECT_EQ(shortcuts[5]["parameters"]["widget"], "stopwatch");
    EXPECT_TRUE(shortcuts[2]["parameters"].empty()); // the layout is chosen when it runs
}

// The message is for people, the bus name for calling programs. The noWidget cases share one bus
// name and differ in the message, picked by an exact match of the kind: "Timer" with a capital is
// not "timer" and falls through to the Sticky Note text. invalid() passes its own text on
// unchanged and uses the standard D-Bus name for bad arguments.
TEST(ShortcutErrors, CarryTheirMessagesAndBusNames)
{
    const std::vector<std::tuple<ShortcutError, QString, QString>> cases = {
        {ShortcutError::unknownLayout("Work"), "There is no layout called Work.", "io.quorvane.Quorvane.Error.UnknownLayout"},
        {ShortcutError::noWidget("timer"), "Put a Timer widget on your desktop first.", "io.quorvane.Quorvane.Error.NoWidget"},
        {ShortcutError::noWidget("stopwatch"), "Put a Stopwatch widget on your desktop first.", "io.quorvane.Quorvane.Error.NoWidget"},
        {ShortcutError::noWidget("pomodoro"), "Put a Pomodoro widget on your desktop first.", "io.quorvane.Quorvane.Error.NoWidget"},
        {ShortcutError::noWidget("stickynote"), "Put a Sticky Note widget on your desktop first.", "io.quorvane.Quorvane.Error.NoWidget"},
        {ShortcutError::noWidget("Timer"), "Put a Sticky Note widget on your desktop first.", "io.quorvane.Quorvane.Error.NoWidget"},
        {ShortcutError::badName("my name"), "“my name” cannot be the name of a value. Use letters, digits and _ only.",
         "io.quorvane.Quorvane.Error.BadName"},
        {ShortcutError::notReady(), "Quorvane is still starting. Try again in a moment.", "io.quorvane.Quorvane.Error.NotReady"},
        {ShortcutError::noWeather(), "The weather could not be loaded. Check the Weather widget and your connection.",
         "io.quorvane.Quorvane.Error.NoWeather"},
        {ShortcutError::invalid("Minutes run from 1 to 999."), "Minutes run from 1 to 999.",
         "org.freedesktop.DBus.Error.InvalidArgs"},
    };
    for (const auto& [error, message, bus] : cases) {
        EXPECT_EQ(error.message(), message);
        EXPECT_EQ(error.busErrorName(), bus);
    }
}
