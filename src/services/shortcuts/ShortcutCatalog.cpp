/*
 * Describes the Shortcuts actions, their parameters and choices and the ready-made phrases, and
 * writes them out as JSON. The enumerations tie this together: parameters refer to them by name,
 * the JSON export finds the choices through that name, and the parsing functions accept only raw
 * values they list. Widget kinds come from the registry, so kinds should be registered before
 * actions() or appShortcuts() is first called, as both keep the default kind found then. Titles
 * are held in English and translated at each export.
 */
#include "ShortcutCatalog.h"

#include "model/WidgetRegistry.h"
#include "settings/Localization.h"

#include <nlohmann/json.hpp>

namespace qv::ShortcutCatalog {

namespace {

using json = nlohmann::ordered_json;

// The English text serves as its own key, so rewording a title here also changes the key its
// translations are looked up by.
QString tr(const QString& english) { return L(english, english); }
std::string utf8(const QString& text) { return text.toStdString(); }

// Only an int stays a number: 10 is written as 10 and "toggle" as a string. A default of another
// numeric type would come out as text.
json jsonValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    return utf8(value.toString());
}

const QString A = applicationNameToken;

} // namespace

// The match is exact, case included: "solidDark" is found and "soliddark" is not. An empty result
// is how the parsing functions below recognise a value that is not offered.
std::optional<QString> Enumeration::fromRaw(const QString& raw) const
{
    for (const Option& o : cases)
        if (o.raw == raw)
            return o.raw;
    return std::nullopt;
}

QStringList Enumeration::rawValues() const
{
    QStringList out;
    for (const Option& o : cases)
        out << o.raw;
    return out;
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. The raw values are what saved shortcuts and the parsers exchange; the titles are only
// for display.
const Enumeration& widgetsVisibility()
{
    static const Enumeration e{QStringLiteral("WidgetsVisibility"), QStringLiteral("Visibility"),
                               {{QStringLiteral("toggle"), QStringLiteral("Toggle")},
                                {QStringLiteral("show"), QStringLiteral("Show")},
                                {QStringLiteral("hide"), QStringLiteral("Hide")}}};
    return e;
}

const Enumeration& glassLookOption()
{
    static const Enumeration e{QStringLiteral("GlassLookOption"), QStringLiteral("Glass Look"),
                               {{QStringLiteral("frosted"), QStringLiteral("Frosted")},
                                {QStringLiteral("solidDark"), QStringLiteral("Solid Dark")},
                                {QStringLiteral("solidLight"), QStringLiteral("Solid Light")},
                                {QStringLiteral("clear"), QStringLiteral("Clear")},
                                {QStringLiteral("liquid"), QStringLiteral("Liquid")},
                                {QStringLiteral("liquidDark"), QStringLiteral("Liquid Dark")}}};
    return e;
}

// Returned by value, unlike the other enumerations, because its cases may differ from one call to
// the next. A reference into the result must not outlive the full expression or the variable that
// holds it.
Enumeration timerWidgetKind()
{
    // The kinds that take run commands, in catalogue order, by their English
    // names; read each time, since a kind joins the catalogue when its folder registers.
    Enumeration kinds{QStringLiteral("TimerWidgetKind"), QStringLiteral("Timer Widget"), {}};
    for (const auto& def : WidgetRegistry::catalog()) {
        if (WidgetRegistry::traits(def->kind()).takesRunCommands) {
            const WidgetMetadata& m = def->metadata;
            // The title has to be the English name, since the export passes it through tr(), which
            // takes English text as its key. A name already localized would find no translation
            // there.
            kinds.cases.append({m.kind, Localization::english(WidgetMetadata::nameKey(m.kind), m.displayName)});
        }
    }
    return kinds;
}

const Enumeration& timerAction()
{
    static const Enumeration e{QStringLiteral("TimerAction"), QStringLiteral("Timer Action"),
                               {{QStringLiteral("start"), QStringLiteral("Start")},
                                {QStringLiteral("pause"), QStringLiteral("Pause")},
                                {QStringLiteral("reset"), QStringLiteral("Reset")}}};
    return e;
}

const Enumeration& energyModeOption()
{
    static const Enumeration e{QStringLiteral("EnergyModeOption"), QStringLiteral("Energy Mode"),
                               {{QStringLiteral("saver"), QStringLiteral("Energy Saver")},
                                {QStringLiteral("balanced"), QStringLiteral("Balanced")},
                                {QStringLiteral("high"), QStringLiteral("High")}}};
    return e;
}

// Two questions are answered at once: the outer optional says whether the text is known, the inner
// one what to do. "show" gives true, "hide" gives false, "toggle" gives a filled outer around an
// empty inner, and an unknown text gives an empty outer. The inner value has the form
// ShortcutActions::setWidgetsVisible() takes.
std::optional<std::optional<bool>> visibility(const QString& raw)
{
    if (!widgetsVisibility().fromRaw(raw))
        return std::nullopt;
    if (raw == QLatin1String("show"))
        return std::optional<bool>(true);
    if (raw == QLatin1String("hide"))
        return std::optional<bool>(false);
    // Built in place because returning std::nullopt would empty the outer optional, and a toggle
    // could no longer be told from an unknown text.
    return std::optional<std::optional<bool>>(std::in_place);
}

// The option list is asked first, so a look that ShortcutLooks can parse but the catalogue does
// not offer is still refused. timerActionValue() and energyMode() work the same way. A new choice
// therefore has to be known in both places.
std::optional<ShortcutLook> look(const QString& raw)
{
    return glassLookOption().fromRaw(raw) ? ShortcutLooks::fromRaw(raw) : std::nullopt;
}

std::optional<QString> timerKind(const QString& raw) { return timerWidgetKind().fromRaw(raw); }

// The first kind in catalogue order with the trait wins if several have it. With none registered
// the result is an empty string, which callers have to expect.
QString defaultControlledKind()
{
    for (const auto& def : WidgetRegistry::catalog()) {
        if (WidgetRegistry::traits(def->kind()).controlledByDefault)
            return def->kind();
    }
    return {};
}

// Searches like defaultControlledKind(), but by the trait for kinds that can be started with a
// number of minutes; the two may well name different kinds.
QString minutesTimerKind()
{
    for (const auto& def : WidgetRegistry::catalog()) {
        if (WidgetRegistry::traits(def->kind()).startsWithMinutes)
            return def->kind();
    }
    return {};
}

std::optional<WidgetCommand::Action> timerActionValue(const QString& raw)
{
    return timerAction().fromRaw(raw) ? WidgetCommand::actionFromRaw(raw) : std::nullopt;
}

std::optional<EnergyMode> energyMode(const QString& raw)
{
    return energyModeOption().fromRaw(raw) ? EnergyModes::fromRaw(raw) : std::nullopt;
}

const QList<Action>& actions()
{
    // Neither a default nor bounds: the default stays an invalid QVariant, which is how
    // actionsJson() knows to leave the key out.
    auto text = [](const char* name, const char* title) {
        return Parameter{QString::fromLatin1(name), QStringLiteral("text"), QString::fromLatin1(title), {}, {}, {}};
    };
    // The enumeration's name becomes the parameter's type, and that name is the only link to its
    // choices. The default must be one of the raw values, not a title; nothing here checks it.
    auto choice = [](const char* name, const Enumeration& e, const char* title, const char* def) {
        return Parameter{QString::fromLatin1(name), e.name, QString::fromLatin1(title), QString::fromLatin1(def),
                         {}, {}};
    };
    // Differs from choice() in taking the default as a QString, since the kind is looked up at run
    // time and is no literal.
    auto kindChoice = [](const char* name, const Enumeration& e, const char* title, const QString& def) {
        return Parameter{QString::fromLatin1(name), e.name, QString::fromLatin1(title), def, {}, {}};
    };
    // A name in braces in a summary refers to a parameter of the same entry, so "{layout}" must
    // change together with the parameter "layout". The minutes from 1 to 999 repeat the range to
    // which ShortcutActions::control() clamps, and should move with it. The list is built once:
    // the default widget of ControlTimer is fixed from then on, while its choices are read again
    // at each export.
    static const QList<Action> list = {
        {QStringLiteral("SetWidgetsVisibility"), QStringLiteral("Show or Hide Widgets"),
         {choice("action", widgetsVisibility(), "Action", "toggle")}, QStringLiteral("{action} widgets on the desktop"),
         QStringLiteral("none"), false},
        {QStringLiteral("SetGlassLook"), QStringLiteral("Set Glass Look"),
         {choice("look", glassLookOption(), "Look", "liquid")}, QStringLiteral("Set the glass look to {look}"),
         QStringLiteral("none"), false},
        {QStringLiteral("SwitchLayout"), QStringLiteral("Switch Layout"), {text("layout", "Layout")},
         QStringLiteral("Switch to the layout {layout}"), QStringLiteral("none"), false},
        {QStringLiteral("OpenWidgetSettings"), QStringLiteral("Open Widget Settings"), {}, QString(),
         QStringLiteral("none"), true},
        {QStringLiteral("StartTimer"), QStringLiteral("Start Timer"),
         {Parameter{QStringLiteral("minutes"), QStringLiteral("integer"), QStringLiteral("Minutes"), 10, 1, 999}},
         QStringLiteral("Start a {minutes} minute timer"), QStringLiteral("none"), false},
        {QStringLiteral("ControlTimer"), QStringLiteral("Control Timer, Stopwatch or Pomodoro"),
         {choice("action", timerAction(), "Action", "start"), kindChoice("widget", timerWidgetKind(), "Widget", defaultControlledKind())},
         QStringLiteral("{action} the {widget}"), QStringLiteral("none"), false},
        {QStringLiteral("SetWidgetValue"), QStringLiteral("Set Widget Value"),
         {text("name", "Name"), text("value", "Value")}, QStringLiteral("Set {name} to {value}"),
         QStringLiteral("none"), false},
        {QStringLiteral("GetWidgetValue"), QStringLiteral("Get Widget Value"), {text("name", "Name")},
         QStringLiteral("Get the value {name}"), QStringLiteral("text"), false},
        {QStringLiteral("GetWeather"), QStringLiteral("Get Weather"), {}, QString(), QStringLiteral("text and dialog"),
         false},
        {QStringLiteral("SetEnergyMode"), QStringLiteral("Set Energy Mode"),
         {choice("mode", energyModeOption(), "Mode", "balanced")}, QStringLiteral("Set the energy mode to {mode}"),
         QStringLiteral("none"), false},
        {QStringLiteral("AddToStickyNote"), QStringLiteral("Add to Sticky Note"), {text("text", "Text")},
         QStringLiteral("Add {text} to the sticky note"), QStringLiteral("none"), false},
    };
    return list;
}

const QList<AppShortcut>& appShortcuts()
{
    // Methods and parameter names have to match those in actions() by spelling, as nothing here
    // compares them. Only some of the actions have an entry; SetWidgetValue and GetWidgetValue
    // have none. A parameter without a preset, such as the layout of SwitchLayout, is simply not
    // listed.
    static const QList<AppShortcut> list = {
        {QStringLiteral("SetWidgetsVisibility"), {{QStringLiteral("action"), QStringLiteral("toggle")}},
         {QStringLiteral("Toggle widgets in ") + A, QStringLiteral("Show or hide ") + A},
         QStringLiteral("Show or Hide Widgets"), QStringLiteral("eye")},
        {QStringLiteral("SetGlassLook"), {{QStringLiteral("look"), QStringLiteral("liquid")}},
         {QStringLiteral("Change the glass look in ") + A}, QStringLiteral("Set Glass Look"), QStringLiteral("drop.fill")},
        {QStringLiteral("SwitchLayout"), {}, {QStringLiteral("Switch layout in ") + A}, QStringLiteral("Switch Layout"),
         QStringLiteral("rectangle.3.group")},
        {QStringLiteral("OpenWidgetSettings"), {}, {QStringLiteral("Open ") + A + QStringLiteral(" settings")},
         QStringLiteral("Open Settings"), QStringLiteral("gearshape")},
        {QStringLiteral("StartTimer"), {{QStringLiteral("minutes"), 10}},
         {QStringLiteral("Start a timer in ") + A, QStringLiteral("Start the ") + A + QStringLiteral(" timer")},
         QStringLiteral("Start Timer"), QStringLiteral("timer")},
        {QStringLiteral("ControlTimer"),
         {{QStringLiteral("action"), QStringLiteral("start")}, {QStringLiteral("widget"), defaultControlledKind()}},
         {QStringLiteral("Control the stopwatch in ") + A}, QStringLiteral("Control Timers"), QStringLiteral("stopwatch")},
        {QStringLiteral("GetWeather"), {},
         {QStringLiteral("Get the weather from ") + A, QStringLiteral("What is the weather in ") + A},
         QStringLiteral("Get Weather"), QStringLiteral("cloud.sun")},
        {QStringLiteral("SetEnergyMode"), {{QStringLiteral("mode"), QStringLiteral("balanced")}},
         {QStringLiteral("Set the energy mode in ") + A}, QStringLiteral("Set Energy Mode"), QStringLiteral("leaf")},
        {QStringLiteral("AddToStickyNote"), {}, {QStringLiteral("Add to my sticky note in ") + A},
         QStringLiteral("Add to Sticky Note"), QStringLiteral("note.text")},
    };
    return list;
}

QByteArray actionsJson()
{
    // Collected anew at each call, so the timer kinds are those registered now. An enumeration
    // used as a parameter type but missing from this list would be exported without its choices.
    const QList<Enumeration> enumerations = {widgetsVisibility(), glassLookOption(), timerWidgetKind(), timerAction(),
                                             energyModeOption()};
    json out = json::array();
    for (const Action& a : actions()) {
        json params = json::array();
        for (const Parameter& p : a.parameters) {
            // A braced list of pairs that each begin with a string becomes a JSON object, and the
            // ordered type keeps the keys in the order they are written here.
            json param = {{"name", utf8(p.name)}, {"type", utf8(p.type)}, {"title", utf8(tr(p.title))}};
            // Only an unset default is left out; one that is set but empty is still a valid
            // QVariant and is written.
            if (p.defaultValue.isValid())
                param["default"] = jsonValue(p.defaultValue);
            // Presence is tested, not the value, so a lower bound of 0 would be written too.
            if (p.minimum)
                param["minimum"] = *p.minimum;
            if (p.maximum)
                param["maximum"] = *p.maximum;
            // "text" and "integer" match no enumeration, so such parameters get neither typeTitle
            // nor choices. For "WidgetsVisibility" three choices are added.
            for (const Enumeration& e : enumerations) {
                if (e.name != p.type)
                    continue;
                json choices = json::array();
                // The raw value is written untranslated because the parsing functions compare
                // against it; only the title follows the language.
                for (const Option& o : e.cases)
                    choices.push_back({{"value", utf8(o.raw)}, {"title", utf8(tr(o.title))}});
                param["typeTitle"] = utf8(tr(e.title));
                param["choices"] = std::move(choices);
            }
            params.push_back(std::move(param));
        }
        json action = {{"method", utf8(a.method)}, {"title", utf8(tr(a.title))}, {"parameters", std::move(params)}};
        // Actions without parameters, such as GetWeather, have no summary, and the key is then
        // absent instead of empty.
        if (!a.summary.isEmpty())
            action["summary"] = utf8(tr(a.summary));
        action["result"] = utf8(a.result);
        action["opensApplication"] = a.opensApplication;
        out.push_back(std::move(action));
    }
    return QByteArray::fromStdString(out.dump());
}

QByteArray appShortcutsJson()
{
    json out = json::array();
    for (const AppShortcut& s : appShortcuts()) {
        // Made an object explicitly: a default json value is null, and a shortcut without presets
        // would be written as null instead of {}.
        json params = json::object();
        for (const auto& [name, value] : s.parameters)
            params[utf8(name)] = jsonValue(value);
        json phrases = json::array();
        // The phrase is translated with the application token still in it, so the token is part of
        // the translation key and has to be kept in the text.
        for (const QString& p : s.phrases)
            phrases.push_back(utf8(tr(p)));
        // The method and the symbol are identifiers and stay as they are in every language.
        out.push_back({{"method", utf8(s.method)}, {"parameters", std::move(params)}, {"phrases", std::move(phrases)},
                       {"shortTitle", utf8(tr(s.shortTitle))}, {"symbol", utf8(s.symbol)}});
    }
    return QByteArray::fromStdString(out.dump());
}

} // namespace qv::ShortcutCatalog
