/*
 * Builds a catalogue of ready-made widgets, each one a definition of rows and elements whose texts
 * and paths hold placeholders instead of live data. Small builders in the unnamed namespace
 * assemble elements, rows, sources and actions, and the maker functions combine them. Makers that
 * read from the web add a source after the layout is built, and the paths in their elements must
 * match the reply to that request. The catalogue stores pointers to the makers, so listing or
 * searching it builds no widget. The only lasting state is constant tables, and each call of a
 * maker returns an independent definition.
 */
#include "CustomWidgetTemplates.h"

#include "services/custom/ServiceHosts.h"
#include "settings/Localization.h"

namespace qv::CustomWidgetTemplates {

using Type = CustomElementType;
using Style = CustomTextStyle;
using Hosts = ServiceHosts::Host;

namespace {

// The key is plain Latin-1, while the English text is read as UTF-8 so that it may hold
// typographic characters. Placeholders such as {user} or {cpu} go through as part of the text, so
// a translation has to keep them exactly as written.
QString tl(const char* key, const char* english)
{
    return L(QString::fromLatin1(key), QString::fromUtf8(english));
}

// Style and colour are optional: std::nullopt leaves the field unset instead of choosing a default
// here. The colour is either a role name such as "primary" or "accent", or a hex value.
CustomElement textElement(const QString& text, std::optional<Style> style, std::optional<QString> color)
{
    CustomElement e(Type::text, text);
    e.style = style;
    e.color = std::move(color);
    return e;
}

// The symbol doesn't have to be a fixed name: umbrella() passes "{weather.symbol}". Style isn't a
// parameter, so a maker that wants a certain style sets it on the returned element.
CustomElement iconElement(const QString& symbol, const QString& color)
{
    CustomElement e(Type::icon);
    e.symbol = symbol;
    e.color = color;
    return e;
}

// Goes between the elements that belong at opposite ends of a row. The rows below that hold a
// spacer leave their alignment unset, in contrast to the leading and centred rows without one.
CustomElement spacerElement()
{
    return CustomElement(Type::spacer);
}

// The text stays unset, because the value is found through a dotted path into the source's reply:
// "bitcoin.eur" means the field eur inside the object bitcoin. A prefix such as "berlin:" picks a
// source by its name. The suffix is taken literally, so a space before the unit has to be part of
// it.
CustomElement valueElement(const QString& path, Style style, std::optional<QString> color, qint64 decimals,
                           std::optional<QString> suffix = std::nullopt)
{
    CustomElement e(Type::value, std::nullopt, path);
    e.style = style;
    e.color = std::move(color);
    e.decimals = decimals;
    e.suffix = std::move(suffix);
    return e;
}

// Fixes the scale at 0 to 100, so the text must resolve to a bare percentage such as "{cpu}", with
// no unit or label in it. A reading on another scale needs its own min and max set on the returned
// element.
CustomElement rangeElement(Type type, const QString& text, const QString& color)
{
    CustomElement e(type, text);
    e.color = color;
    e.min = 0;
    e.max = 100;
    return e;
}

// The path names an array in the reply, and the text is the pattern for one line of it, with
// {item:title} standing for the title field of that entry. The limit applies to this element and
// doesn't change how many entries the source is asked for.
CustomElement listElement(const QString& path, const QString& text, Style style, qint64 limit)
{
    CustomElement e(Type::list, text, path);
    e.style = style;
    e.color = QStringLiteral("primary");
    e.limit = limit;
    return e;
}

// What the target means depends on the kind: an app name for app, a shortcut's name for shortcut,
// an address for open. It may also be a placeholder, as in feed(), where it is "{item:link}".
CustomAction action(CustomAction::Kind kind, const QString& target)
{
    CustomAction a;
    a.type = kind;
    a.target = target;
    return a;
}

// Returns two rules, with the lower bound first. Keep belowValue no greater than aboveValue: with
// below 10 and above 5, a reading of 7 would meet both conditions and the colour would depend on
// which rule is applied. Neither rule replaces the element's own colour field, which is set
// separately.
QList<CustomColorRule> rules(double belowValue, const QString& belowColor, double aboveValue, const QString& aboveColor)
{
    CustomColorRule below;
    below.when = CustomColorRule::When::below;
    below.value = belowValue;
    below.color = belowColor;
    CustomColorRule above;
    above.when = CustomColorRule::When::above;
    above.value = aboveValue;
    above.color = aboveColor;
    return {below, above};
}

// Leaving showIn unset puts no size list on the row. Makers pass one to give sizes different
// content, for example a short list for wide and a longer one for large. Such sizes should also be
// among those of the definition itself.
CustomRow row(QList<CustomElement> elements, std::optional<CustomAlign> align = std::nullopt,
              std::optional<QList<WidgetSize>> showIn = std::nullopt)
{
    CustomRow r(std::move(elements));
    r.align = align;
    r.showIn = std::move(showIn);
    return r;
}

constexpr auto leading = CustomAlign::leading;
constexpr auto center = CustomAlign::center;

// Every call draws a new UUID, so two widgets made from the same template never share an id by
// design; the template is identified by Template::id instead. Source, extra sources and link are
// not parameters, so makers that need them assign them to the returned definition.
CustomWidgetDefinition definition(const QString& name, const QString& symbol, std::optional<QString> accent,
                                  QList<WidgetSize> sizes, QList<CustomRow> rows)
{
    CustomWidgetDefinition d;
    d.schema = 6;
    d.id = QUuid::createUuid();
    d.name = name;
    d.symbol = symbol;
    d.accent = std::move(accent);
    d.sizes = std::move(sizes);
    d.rows = std::move(rows);
    return d;
}

// The path must start with a slash, as it does in the calls below, and carries the query with it.
// A name is needed only when elements refer to the source by name, as in twoCities(); otherwise it
// stays unset.
CustomSource webSource(Hosts host, const QString& pathAndQuery, qint64 refresh,
                       std::optional<QString> name = std::nullopt)
{
    CustomSource s(ServiceHosts::address(host, pathAndQuery), refresh);
    s.name = std::move(name);
    return s;
}

} // namespace

// ---- catalogue ----

const QList<Category>& allCategories()
{
    // Built once, on the first call, and then shared by reference. categoryFromRaw() searches this
    // list, so a new category must be added here as well as to rawValue(), or its text can't be
    // turned back into a category.
    static const QList<Category> cases{Category::mac, Category::weather, Category::web, Category::click};
    return cases;
}

QString rawValue(Category category)
{
    // There is no default branch, which lets the compiler warn when an enumerator has no case.
    switch (category) {
    case Category::mac: return QStringLiteral("mac");
    case Category::weather: return QStringLiteral("weather");
    case Category::web: return QStringLiteral("web");
    case Category::click: return QStringLiteral("click");
    }
    // Reached only with a value outside the cases above; the result is then a null string.
    return {};
}

// Inverts rawValue() by comparing against the text of each listed category, so the two directions
// can't drift apart. The match is exact and case-sensitive: "web" gives Category::web, while "Web"
// or an empty string gives std::nullopt.
std::optional<Category> categoryFromRaw(const QString& raw)
{
    for (Category c : allCategories())
        if (rawValue(c) == raw)
            return c;
    return std::nullopt;
}

// Creates the list anew on every call instead of caching it, so titles and details carry whatever
// L() returns at that moment. Makers are stored as pointers and not run. The list keeps the order
// of the table.
QList<Template> all()
{
    // Holds raw character pointers, so the static table needs no QString objects and no
    // translation when it is set up. The id is what find() compares, while the key only forms
    // translation keys. They differ for the day card, which has id "clockcard" and key "clock", so
    // one can't stand in for the other.
    struct Entry {
        const char* id;
        const char* key;
        const char* title;
        const char* detail;
        const char* symbol;
        CustomWidgetDefinition (*make)();
    };
    // The titles and details live under "custom.tpl.<key>" and ".detail".
    static const Entry entries[] = {
        {"blank", "blank", "Blank", "A title and a line of text.", "square.dashed", blank},
        {"system", "system", "System", "CPU ring, memory bar, free disk space.", "cpu", system},
        {"clockcard", "clock", "Day card", "Greeting, time and date.", "sun.horizon.fill", dayCard},
        {"api", "api", "Number from the web", "One value out of a JSON address.", "network", apiValue},
        {"chart", "chart", "Chart", "A reading over time, as a line.", "waveform.path.ecg", chart},
        {"crypto", "crypto", "Prices with colour", "Bitcoin and Ethereum, the day\u2019s change in green or red.",
         "bitcoinsign.circle.fill", crypto},
        {"forecast", "forecast", "Temperature curve", "The temperature now and the hours of today as bars.",
         "thermometer.medium", forecast},
        {"headlines", "headlines", "Headlines", "A list from the web, a click opens the page.", "newspaper.fill",
         headlines},
        {"release", "release", "Latest release", "The newest version of a project, a click opens its page.",
         "shippingbox.fill", release},
        {"twocities", "twocities", "Two sources", "Two cities side by side, each from its own address.",
         "globe.europe.africa.fill", twoCities},
        {"iss", "iss", "Space station", "Where the ISS is and how fast it flies.", "airplane", spaceStation},
        {"water", "water", "Water counter", "Count glasses with a click, starts over every day.", "drop.fill", water},
        {"umbrella", "umbrella", "Weather with umbrella",
         "The weather here, an umbrella line only when rain is coming.", "umbrella.fill", umbrella},
        {"nextevent", "nextevent", "Next event", "Your next event and how soon it starts. A click opens Calendar.",
         "calendar.badge.clock", nextEvent},
        {"feed", "feed", "News feed", "Any RSS or Atom feed as a list, with how old each line is.",
         "dot.radiowaves.up.forward", feed},
        {"progress", "progress", "Progress", "How much of the year, month and week is over.", "chart.bar.fill",
         progress},
        {"launcher", "launcher", "Quick buttons", "Buttons that open apps, run a shortcut or open a page.",
         "square.grid.2x2.fill", launcher},
        {"curve", "curve", "Curve of the day", "Today\u2019s temperature as a smooth curve.", "chart.xyaxis.line",
         curve},
        {"cities", "cities", "World time", "The time in New York, London, Tokyo and more. No internet needed.",
         "globe", cities},
        {"holidays", "holidays", "Public holidays", "The next public holidays in your country.", "party.popper.fill",
         holidays},
        {"launches", "launches", "Rocket launches", "The next rocket launches, each with a countdown.",
         "location.north.line.fill", launches},
        {"onthisday", "onthisday", "On this day", "What happened on today\u2019s date, from Wikipedia.",
         "book.closed.fill", onThisDay},
        {"quakes", "quakes", "Earthquakes", "The strongest earthquakes of the week.",
         "waveform.path.ecg.rectangle.fill", quakes},
        {"metals", "metals", "Gold and silver", "The current price of gold and silver.", "circle.hexagongrid.fill",
         metals},
        {"players", "players", "Players online", "How many people are playing a Steam game right now.",
         "gamecontroller.fill", players},
        {"focus", "focus", "Focus timer", "25 minutes of work, 5 of rest, and a count of today\u2019s rounds.",
         "timer", focus},
        {"kitchen", "kitchen", "Kitchen timer", "Tea, egg or pasta: pick one and start the countdown.",
         "cup.and.saucer.fill", kitchen},
        {"pages", "pages", "Three pages", "Today, the week and your computer in one widget, with a switch.",
         "rectangle.stack.fill", pages},
        {"rates", "rates", "Exchange rates", "Switch the currency and the rates follow.",
         "dollarsign.arrow.circlepath", rates},
        {"dashboard", "dashboard", "Computer dashboard",
         "Four glass cards in a grid: processor, memory, battery and free space.", "square.grid.2x2.fill", dashboard},
        {"poster", "poster", "Clock poster", "The time big on a free canvas, the day on a tilted card.",
         "textformat.size", poster},
        {"split", "split", "Time and weather",
         "Two halves: the time on a colour card, the weather and your next event beside it.",
         "rectangle.split.2x1.fill", split},
        {"rings", "rings", "Activity rings", "Processor, memory and battery as rings inside each other, with a legend.",
         "circle.circle.fill", activityRings},
        {"worldclocks", "worldclocks", "Three clocks", "New York, London and Tokyo as analogue clocks on glass cards.",
         "clock.fill", worldClocks},
        {"month", "month", "Month and next event", "This month with today marked, your next event beside it.",
         "calendar", monthPlanner},
        {"storage", "storage", "Disk as a ring chart", "Used and free space as two slices, the numbers beside them.",
         "internaldrive.fill", storage},
        {"speed", "speed", "Processor dial", "The processor load as a dial, the network beside it.",
         "gauge.with.dots.needle.67percent", speed},
        {"agenda", "agenda", "Agenda", "Your next events from the calendars on this computer, as a table.",
         "list.bullet.rectangle", agenda},
        {"status", "status", "Status sign", "Focus, meeting or free with one click; a shortcut can set it too.",
         "person.crop.circle.badge.checkmark", statusSign},
    };
    QList<Template> list;
    list.reserve(std::size(entries));
    for (const Entry& e : entries) {
        // For the day card this gives "custom.tpl.clock", and ".detail" is appended for the
        // description. The makers put their own texts under the same prefix, such as
        // "custom.tpl.clock.name", so a text inside a widget must not use the ending "detail".
        const QString key = QStringLiteral("custom.tpl.") + QLatin1String(e.key);
        list.append(Template{QString::fromLatin1(e.id), L(key, QString::fromUtf8(e.title)),
                             L(key + QStringLiteral(".detail"), QString::fromUtf8(e.detail)),
                             QString::fromLatin1(e.symbol), e.make});
    }
    return list;
}

// Matches the exact id, so "clockcard" finds the day card and "clock" finds nothing. If two
// entries shared an id, the first in the table would win. Each lookup builds and translates the
// whole catalogue, so a caller that needs many entries does better to call all() once.
std::optional<Template> find(const QString& id)
{
    // The temporary list lives until the loop ends, which keeps the reference valid. Moving the
    // entry out is harmless, since the list belongs to this call alone and is dropped on return.
    for (Template& t : all())
        if (t.id == id)
            return std::move(t);
    return std::nullopt;
}

// Codes are upper case because holidayCountry() looks them up with an exact comparison. "US" has
// to stay in the list: it is the fallback, and the result is meant to be one of these codes.
const QStringList& holidayCountries()
{
    static const QStringList codes{
        QStringLiteral("US"), QStringLiteral("DE"), QStringLiteral("AT"), QStringLiteral("CH"), QStringLiteral("GB"),
        QStringLiteral("FR"), QStringLiteral("ES"), QStringLiteral("IT"), QStringLiteral("NL"), QStringLiteral("BE"),
        QStringLiteral("PL"), QStringLiteral("PT"), QStringLiteral("SE"), QStringLiteral("NO"), QStringLiteral("DK"),
        QStringLiteral("FI"), QStringLiteral("IE"), QStringLiteral("CA"), QStringLiteral("AU"), QStringLiteral("NZ"),
        QStringLiteral("JP"), QStringLiteral("KR"), QStringLiteral("BR"), QStringLiteral("MX"), QStringLiteral("TR"),
        QStringLiteral("CZ"), QStringLiteral("HU"), QStringLiteral("GR"), QStringLiteral("RO"), QStringLiteral("CN"),
        QStringLiteral("TW"), QStringLiteral("HK"), QStringLiteral("SG")};
    return codes;
}

// Always ends in a code from holidayCountries(). A locale for Germany gives "DE", which is listed
// and returned; one for India gives "IN", which is not listed, so the result is "US".
QString holidayCountry(const QLocale& locale)
{
    // Some locales, such as the C locale, name no territory, so there is no country code to look
    // up.
    if (locale.territory() == QLocale::AnyTerritory)
        return QStringLiteral("US");
    const QString code = QLocale::territoryToCode(locale.territory()).toUpper();
    return holidayCountries().contains(code) ? code : QStringLiteral("US");
}

// Reads the system locale afresh on each call. The overload that takes a locale holds the actual
// choice, so it can be used with any locale without changing the system's.
QString holidayCountry()
{
    return holidayCountry(QLocale::system());
}

// ---- made in code ----

CustomWidgetDefinition blank()
{
    // Passes no accent, unlike the other makers below, and so its elements use the primary and
    // secondary roles. "{time}" skips tl() because a bare placeholder has nothing to translate.
    return definition(tl("custom.tpl.blank.name", "My widget"), QStringLiteral("square.dashed"), std::nullopt,
                      {WidgetSize::small, WidgetSize::wide},
                      {row({textElement(tl("custom.tpl.blank.title", "Hello"), Style::title, QStringLiteral("primary"))},
                           center),
                       row({textElement(QStringLiteral("{time}"), Style::caption, QStringLiteral("secondary"))}, center)});
}

// Needs no source, since its placeholders are not read from a web reply. Only the greeting is
// translated; the separator between weekday and date is fixed here.
CustomWidgetDefinition dayCard()
{
    return definition(
        tl("custom.tpl.clock.name", "Today"), QStringLiteral("sun.horizon.fill"), QStringLiteral("#F5A524"),
        {WidgetSize::wide},
        {row({textElement(tl("custom.tpl.clock.hi", "Hi {user}"), Style::caption, QStringLiteral("secondary"))}, leading),
         row({textElement(QStringLiteral("{time}"), Style::display, QStringLiteral("primary"))}, leading),
         row({textElement(QStringLiteral("{weekday}, {date}"), Style::caption, QStringLiteral("accent"))}, leading)});
}

// The same reading appears in two forms: the gauge gets the bare "{cpu}" to place on its 0 to 100
// scale, and the text beside it adds the label and the percent sign. Putting the sign into the
// gauge's text would leave it without a plain number.
CustomWidgetDefinition system()
{
    return definition(
        tl("custom.tpl.system.name", "This computer"), QStringLiteral("cpu"), QStringLiteral("#5B8DEF"),
        {WidgetSize::wide},
        {row({rangeElement(Type::gauge, QStringLiteral("{cpu}"), QStringLiteral("accent")),
              textElement(tl("custom.tpl.system.cpu", "CPU {cpu} %"), Style::headline, QStringLiteral("primary"))},
             leading),
         row({textElement(tl("custom.tpl.system.ram", "Memory"), Style::caption, QStringLiteral("secondary")),
              rangeElement(Type::bar, QStringLiteral("{ram}"), QStringLiteral("accent"))}),
         row({textElement(tl("custom.tpl.system.disk", "{disk.free} GB free"), Style::caption,
                          QStringLiteral("secondary"))},
             leading)});
}

CustomWidgetDefinition chart()
{
    // The line is given the current reading as text, not a path to an array, so the definition
    // itself holds no past values. That is the difference from the bars in forecast() and the line
    // in curve(), which read a whole series from a reply.
    CustomElement line(Type::sparkline, QStringLiteral("{cpu}"));
    // emplace, not `=`: GCC 12 reads assigning a string to a fresh empty
    // optional as a use of its unset text (a false -Wmaybe-uninitialized).
    line.color.emplace(QStringLiteral("accent"));
    return definition(tl("custom.tpl.chart.name", "CPU over time"), QStringLiteral("waveform.path.ecg"),
                      QStringLiteral("#3FB984"),
                      {WidgetSize::wide, WidgetSize::large, WidgetSize::banner, WidgetSize::wideTall},
                      {row({textElement(tl("custom.tpl.chart.label", "CPU"), Style::caption, QStringLiteral("secondary")),
                            spacerElement(),
                            textElement(QStringLiteral("{cpu} %"), Style::headline, QStringLiteral("accent"))}),
                       row({line})});
}

CustomWidgetDefinition apiValue()
{
    CustomWidgetDefinition d = definition(
        tl("custom.tpl.api.name", "Swift stars"), QStringLiteral("star.fill"), QStringLiteral("#F5A524"),
        {WidgetSize::small, WidgetSize::wide},
        {row({iconElement(QStringLiteral("star.fill"), QStringLiteral("accent")),
              textElement(tl("custom.tpl.api.label", "Stars"), Style::caption, QStringLiteral("secondary"))},
             leading),
         row({valueElement(QStringLiteral("stargazers_count"), Style::display, QStringLiteral("primary"), 0)}, leading),
         row({textElement(QStringLiteral("{data:name}"), Style::micro, QStringLiteral("secondary"))}, leading)});
    // Both the value path "stargazers_count" and the placeholder "{data:name}" read top-level
    // fields of this one reply. Pointing the widget at another address means changing these two
    // along with it.
    d.source = webSource(Hosts::github, QStringLiteral("/repos/apple/swift"), 900);
    return d;
}

CustomWidgetDefinition crypto()
{
    // Leaves the base colour unset so that the rules supply it. With both bounds at 0, a change of
    // -1.2 meets the lower rule and takes "negative", while 2.3 meets the upper one and takes
    // "positive".
    const auto change = [](const QString& path) {
        CustomElement e = valueElement(path, Style::caption, std::nullopt, 1, QStringLiteral(" %"));
        e.rules = rules(0, QStringLiteral("negative"), 0, QStringLiteral("positive"));
        return e;
    };
    CustomWidgetDefinition d = definition(
        tl("custom.tpl.crypto.name", "Crypto"), QStringLiteral("bitcoinsign.circle.fill"), QStringLiteral("#F7931A"),
        {WidgetSize::wide, WidgetSize::large},
        {row({textElement(QStringLiteral("Bitcoin"), Style::caption, QStringLiteral("secondary")), spacerElement(),
              change(QStringLiteral("bitcoin.eur_24h_change"))}),
         row({valueElement(QStringLiteral("bitcoin.eur"), Style::display, QStringLiteral("primary"), 0,
                           QStringLiteral(" \u20AC"))},
             leading),
         row({textElement(QStringLiteral("Ethereum"), Style::caption, QStringLiteral("secondary")), spacerElement(),
              change(QStringLiteral("ethereum.eur_24h_change"))}),
         row({valueElement(QStringLiteral("ethereum.eur"), Style::title, QStringLiteral("primary"), 0,
                           QStringLiteral(" \u20AC"))},
             leading)});
    // The query decides which paths exist. The ids give the outer names, the currency gives "eur",
    // and the change flag adds "eur_24h_change" beside it. Switching the currency therefore means
    // changing the query, all four paths and the euro suffix together.
    d.source = webSource(Hosts::crypto,
                         QStringLiteral("/api/v3/simple/price?ids=bitcoin,ethereum&vs_currencies=eur&include_24hr_change=true"),
                         300);
    // The click target is a separate web host, because the source address returns JSON and not a
    // page to read.
    d.link = ServiceHosts::address(Hosts::cryptoWeb, QStringLiteral("/"));
    return d;
}

CustomWidgetDefinition forecast()
{
    CustomElement now = valueElement(QStringLiteral("current.temperature_2m"), Style::display, QStringLiteral("primary"), 0,
                                     QStringLiteral(" \u00B0"));
    // At 3 degrees the lower rule applies and at 30 the upper one. At 18 neither condition holds,
    // which leaves the primary colour set above.
    now.rules = rules(5, QStringLiteral("#6FB6FF"), 28, QStringLiteral("negative"));
    // The path leads to an array, one number per hour, and not to a single value like the one in
    // the row above.
    CustomElement bars(Type::bars, std::nullopt, QStringLiteral("hourly.temperature_2m"));
    bars.color = QStringLiteral("accent");
    CustomWidgetDefinition d = definition(
        tl("custom.tpl.forecast.name", "Temperature"), QStringLiteral("thermometer.medium"), QStringLiteral("#FF8A4C"),
        {WidgetSize::wide, WidgetSize::large, WidgetSize::banner, WidgetSize::wideTall},
        {row({textElement(tl("custom.tpl.forecast.label", "Now"), Style::caption, QStringLiteral("secondary")),
              spacerElement(),
              textElement(QStringLiteral("{data:current.wind_speed_10m} km/h"), Style::caption,
                          QStringLiteral("secondary"))}),
         row({now}, leading), row({bars})});
    // Each field shown must be asked for by name: dropping wind_speed_10m from the query would
    // leave the wind text without data. The request names no units, so the "km/h" written in the
    // layout relies on the service's default. Limiting it to one day keeps the bars to the hours
    // of today.
    d.source = webSource(Hosts::forecast,
                         QStringLiteral("/v1/forecast?latitude=52.52&longitude=13.41&current=temperature_2m,wind_speed_10m"
                                        "&hourly=temperature_2m&forecast_days=1"),
                         900);
    return d;
}

// Holds the same list twice, because limit and style can't vary by size within one element. The
// wide size gets 4 lines in the caption style and the large one 8 in the body style, and each row
// is limited to its own size so that they don't appear together.
CustomWidgetDefinition headlines()
{
    CustomWidgetDefinition d = definition(
        tl("custom.tpl.headlines.name", "Headlines"), QStringLiteral("newspaper.fill"), QStringLiteral("#FF6A2B"),
        {WidgetSize::wide, WidgetSize::large},
        {row({iconElement(QStringLiteral("newspaper.fill"), QStringLiteral("accent")),
              textElement(QStringLiteral("Hacker News"), Style::caption, QStringLiteral("secondary"))},
             leading),
         row({listElement(QStringLiteral("hits"), QStringLiteral("{item:title}"), Style::caption, 4)}, leading,
             QList<WidgetSize>{WidgetSize::wide}),
         row({listElement(QStringLiteral("hits"), QStringLiteral("{item:title}"), Style::body, 8)}, leading,
             QList<WidgetSize>{WidgetSize::large})});
    // Asks for 8 hits, the larger of the two list limits. Raising the limit of the large list has
    // no effect unless hitsPerPage grows with it.
    d.source = webSource(Hosts::hackerNews, QStringLiteral("/api/v1/search?tags=front_page&hitsPerPage=8"), 900);
    d.link = ServiceHosts::address(Hosts::hackerNewsWeb, QStringLiteral("/"));
    return d;
}

CustomWidgetDefinition release()
{
    CustomWidgetDefinition d = definition(
        tl("custom.tpl.release.name", "Swift release"), QStringLiteral("shippingbox.fill"), QStringLiteral("#F05138"),
        {WidgetSize::small, WidgetSize::wide},
        {row({iconElement(QStringLiteral("shippingbox.fill"), QStringLiteral("accent")),
              textElement(tl("custom.tpl.release.label", "Latest release"), Style::caption,
                          QStringLiteral("secondary"))},
             leading),
         row({textElement(QStringLiteral("{data:tag_name}"), Style::title, QStringLiteral("primary"))}, leading),
         row({textElement(QStringLiteral("{data:name}"), Style::micro, QStringLiteral("secondary"))}, leading)});
    d.source = webSource(Hosts::github, QStringLiteral("/repos/swiftlang/swift/releases/latest"), 3600);
    // The link is a placeholder filled from the reply, so it follows the release being shown. A
    // fixed address would keep pointing to one page after a newer release has arrived.
    d.link = QStringLiteral("{data:html_url}");
    return d;
}

CustomWidgetDefinition feed()
{
    // Both list rows share this setup and differ only in their limit. The action sits on the list
    // element and uses "{item:link}", so its target is resolved per entry, unlike the single link
    // for the whole widget in headlines().
    const auto items = [](qint64 limit) {
        CustomElement e = listElement(QStringLiteral("items"), QStringLiteral("{item:title}"), Style::body, limit);
        e.action = action(CustomAction::Kind::open, QStringLiteral("{item:link}"));
        return e;
    };
    CustomWidgetDefinition d = definition(
        tl("custom.tpl.feed.name", "Newsroom"), QStringLiteral("dot.radiowaves.up.forward"), QStringLiteral("#8E8E93"),
        {WidgetSize::wide, WidgetSize::large, WidgetSize::wideTall},
        {row({iconElement(QStringLiteral("dot.radiowaves.up.forward"), QStringLiteral("accent")),
              textElement(QStringLiteral("{data:title|cut:28}"), Style::caption, QStringLiteral("secondary")),
              spacerElement(),
              textElement(QStringLiteral("{data:items.0.date|relative}"), Style::micro, QStringLiteral("secondary"))}),
         row({items(2)}, leading, QList<WidgetSize>{WidgetSize::wide}),
         row({items(7)}, leading, QList<WidgetSize>{WidgetSize::large, WidgetSize::wideTall})});
    // The format isn't a parameter of webSource(), so it is set on a local before the source is
    // stored. It has to be set because the reply is a feed and not JSON. The layout can still use
    // dotted paths: "items.0.date" is the date of the first entry, counted from 0.
    CustomSource source = webSource(Hosts::newsroom, QStringLiteral("/newsroom/rss-feed.rss"), 1800);
    source.format = CustomFormat::rss;
    d.source = source;
    return d;
}

CustomWidgetDefinition twoCities()
{
    // The coordinates are strings, so they enter the address exactly as written, with no number
    // formatting in between. The name becomes the handle by which elements reach this source.
    const auto city = [](const QString& name, const QString& latitude, const QString& longitude) {
        return webSource(Hosts::forecast,
                         QStringLiteral("/v1/forecast?latitude=") + latitude + QStringLiteral("&longitude=") + longitude +
                             QStringLiteral("&current=temperature_2m"),
                         900, name);
    };
    CustomWidgetDefinition d = definition(
        tl("custom.tpl.twocities.name", "Two cities"), QStringLiteral("globe.europe.africa.fill"),
        QStringLiteral("#4C9AFF"), {WidgetSize::wide},
        {row({textElement(QStringLiteral("Berlin"), Style::caption, QStringLiteral("secondary")), spacerElement(),
              valueElement(QStringLiteral("berlin:current.temperature_2m"), Style::headline, QStringLiteral("primary"),
                           0, QStringLiteral(" \u00B0"))}),
         row({textElement(QStringLiteral("Tokyo"), Style::caption, QStringLiteral("secondary")), spacerElement(),
              textElement(QStringLiteral("{data.tokyo:current.temperature_2m} \u00B0"), Style::headline,
                          QStringLiteral("accent"))})});
    // The lower-case names must equal the prefixes used in the rows. There they take two forms:
    // "berlin:" at the start of a value path and "data.tokyo:" inside a text placeholder. Renaming
    // a source here without changing its prefix would cut that city off from its data. The main
    // source stays unset, so a path without a prefix would have nothing to read.
    d.extraSources = QList<CustomSource>{city(QStringLiteral("berlin"), QStringLiteral("52.52"), QStringLiteral("13.41")),
                                         city(QStringLiteral("tokyo"), QStringLiteral("35.68"), QStringLiteral("139.69"))};
    return d;
}

CustomWidgetDefinition umbrella()
{
    // One condition is copied to both the umbrella icon and the text, so they appear and disappear
    // together. It tests the same placeholder that the text shows: when "{weather.rain}" resolves
    // to nothing, both are hidden instead of leaving a lone icon.
    CustomCondition rain;
    rain.value = QStringLiteral("{weather.rain}");
    rain.when = CustomCondition::When::notEmpty;
    // Style is set afterwards because iconElement() has no parameter for it. The symbol follows
    // the weather, while the umbrella below is a fixed one.
    CustomElement sky = iconElement(QStringLiteral("{weather.symbol}"), QStringLiteral("multicolor"));
    sky.style = Style::title;
    CustomElement drop = iconElement(QStringLiteral("umbrella.fill"), QStringLiteral("multicolor"));
    drop.showIf = rain;
    CustomElement line = textElement(QStringLiteral("{weather.rain}"), Style::caption, QStringLiteral("primary"));
    line.showIf = rain;
    return definition(
        tl("custom.tpl.umbrella.name", "Weather"), QStringLiteral("cloud.sun.fill"), QStringLiteral("#4C9AFF"),
        {WidgetSize::small, WidgetSize::wide, WidgetSize::large},
        {row({sky, textElement(QStringLiteral("{weather.city}"), Style::headline, QStringLiteral("primary"))}, leading),
         row({textElement(QStringLiteral("{weather.temp}\u00B0"), Style::display, QStringLiteral("primary"))}, leading),
         row({textElement(QStringLiteral("{weather.condition} \u00B7 {weather.high}\u00B0 / {weather.low}\u00B0"),
                          Style::caption, QStringLiteral("secondary"))},
             leading),
         row({drop, line}, leading, QList<WidgetSize>{WidgetSize::wide, WidgetSize::large})});
}

CustomWidgetDefinition water()
{
    // The counter's name "water" ties it to "{count:water}" in the steps below. It is an
    // identifier and so isn't translated, unlike the label "glasses"; translating it would break
    // that tie. The reset value "day" is likewise a fixed word.
    CustomElement counter(Type::counter, tl("custom.tpl.water.label", "glasses"));
    counter.name.emplace(QStringLiteral("water"));
    counter.reset.emplace(QStringLiteral("day"));
    counter.max = 8;
    counter.color.emplace(QStringLiteral("accent"));
    // Repeats the count as steps, so its max must equal the counter's. After three clicks both
    // stand at 3 of 8; with different limits the two would disagree about when the goal is
    // reached. The row with the steps is limited to the wide size.
    CustomElement steps(Type::steps, QStringLiteral("{count:water}"));
    steps.max = 8;
    steps.color.emplace(QStringLiteral("accent"));
    return definition(tl("custom.tpl.water.name", "Water"), QStringLiteral("drop.fill"), QStringLiteral("#19B0C4"),
                      {WidgetSize::small, WidgetSize::wide},
                      {row({iconElement(QStringLiteral("drop.fill"), QStringLiteral("accent")),
                            textElement(tl("custom.tpl.water.title", "Water today"), Style::caption,
                                        QStringLiteral("secondary"))},
                           leading),
                       row({counter}, center), row({steps}, center, QList<WidgetSize>{WidgetSize::wide})});
}

CustomWidgetDefinition spaceStation()
{
    CustomWidgetDefinition d = definition(
        tl("custom.tpl.iss.name", "ISS"), QStringLiteral("airplane"), QStringLiteral("#7C9CFF"),
        {WidgetSize::wide, WidgetSize::banner},
        {row({iconElement(QStringLiteral("airplane"), QStringLiteral("accent")),
              textElement(tl("custom.tpl.iss.label", "Space station"), Style::caption, QStringLiteral("secondary"))},
             leading),
         row({valueElement(QStringLiteral("velocity"), Style::display, QStringLiteral("primary"), 0,
                           QStringLiteral(" km/h"))},
             leading),
         row({textElement(QStringLiteral("{data:latitude}\u00B0 / {data:longitude}\u00B0  \u00B7  {data:altitude} km"),
                          Style::micro, QStringLiteral("secondary"))},
             leading)});
    // The velocity, latitude, longitude and altitude used above are all top-level fields of this
    // reply. The refresh value of 60 is the lowest in these makers, as the position goes out of
    // date far faster than a release or a headline.
    d.source = webSource(Hosts::iss, QStringLiteral("/v1/satellites/25544"), 60);
    d.link = ServiceHosts::address(Hosts::issWeb, QStringLiteral("/"));
    return d;
}

CustomWidgetDefinition nextEvent()
{
    // The action is attached to the title alone and the widget gets no link of its own. "Calendar"
    // is the name of an app to open, not a label, and therefore isn't translated.
    CustomElement title = textElement(QStringLiteral("{event.title}"), Style::title, QStringLiteral("primary"));
    title.action = action(CustomAction::Kind::app, QStringLiteral("Calendar"));
    return definition(
        tl("custom.tpl.nextevent.name", "Next up"), QStringLiteral("calendar.badge.clock"), QStringLiteral("#E5484D"),
        {WidgetSize::wide, WidgetSize::banner},
        {row({iconElement(QStringLiteral("calendar"), QStringLiteral("accent")),
              textElement(QStringLiteral("{event.time}"), Style::caption, QStringLiteral("accent")), spacerElement(),
              textElement(QStringLiteral("{event.in}"), Style::caption, QStringLiteral("secondary"))}),
         row({title}, leading),
         row({textElement(QStringLiteral("{event.calendar}"), Style::micro, QStringLiteral("secondary"))}, leading)});
}

CustomWidgetDefinition progress()
{
    // Turns one placeholder name into two rows. For "progress.year" the text becomes
    // "{progress.year|round:0} %" and the bar gets "{progress.year}". Rounding is for reading
    // only, so the bar keeps the exact value. The name is passed without braces because the
    // modifier has to go inside them.
    const auto line = [](const QString& label, const QString& base) {
        return QList<CustomRow>{
            row({textElement(label, Style::caption, QStringLiteral("secondary")), spacerElement(),
                 textElement(QStringLiteral("{") + base + QStringLiteral("|round:0} %"), Style::caption,
                             QStringLiteral("primary"))}),
            row({rangeElement(Type::bar, QStringLiteral("{") + base + QStringLiteral("}"), QStringLiteral("accent"))})};
    };
    const QString name = tl("custom.tpl.progress.name", "Progress");
    // Each call adds a label row and a bar row, giving six rows in the order year, month, week.
    // The labels hold date placeholders, so the year and the month's name aren't fixed when the
    // widget is made.
    QList<CustomRow> rows = line(tl("custom.tpl.progress.year", "Year {date:yyyy}"), QStringLiteral("progress.year"));
    rows += line(tl("custom.tpl.progress.month", "{date:MMMM}"), QStringLiteral("progress.month"));
    rows += line(tl("custom.tpl.progress.week", "This week"), QStringLiteral("progress.week"));
    return definition(name, QStringLiteral("chart.bar.fill"), QStringLiteral("#9B7BEF"),
                      {WidgetSize::wide, WidgetSize::large, WidgetSize::tall}, rows);
}

CustomWidgetDefinition launcher()
{
    // Each button brings its own fixed colour instead of the accent, so changing the widget's
    // accent leaves the buttons as they are. The action is taken by value and moved in, as callers
    // build it on the spot.
    const auto button = [](const QString& text, const char* symbol, const char* color, CustomAction act) {
        CustomElement e(Type::button, text);
        e.symbol = QString::fromLatin1(symbol);
        e.color = QString::fromLatin1(color);
        e.action = std::move(act);
        return e;
    };
    const QString name = tl("custom.tpl.launcher.name", "Quick buttons");
    CustomElement notes = button(tl("custom.tpl.launcher.notes", "Notes"), "note.text", "#E8B425",
                                 action(CustomAction::Kind::app, QStringLiteral("Notes")));
    CustomElement calendar = button(tl("custom.tpl.launcher.calendar", "Calendar"), "calendar", "#E5484D",
                                    action(CustomAction::Kind::app, QStringLiteral("Calendar")));
    const QString shortcutLabel = tl("custom.tpl.launcher.shortcut", "Shortcut");
    // The target goes through tl() here, so the shortcut name varies with the language. The two
    // app buttons translate their label but keep the target fixed.
    CustomElement shortcut = button(shortcutLabel, "square.2.layers.3d", "#9B7BEF",
                                    action(CustomAction::Kind::shortcut,
                                           tl("custom.tpl.launcher.shortcutName", "My shortcut")));
    CustomElement web = button(tl("custom.tpl.launcher.web", "Web"), "safari", "#3B8BEF",
                               action(CustomAction::Kind::open, ServiceHosts::vendorHomePage()));
    return definition(name, QStringLiteral("square.grid.2x2.fill"), QStringLiteral("#5B8DEF"),
                      {WidgetSize::wide, WidgetSize::banner}, {row({notes, calendar}, center), row({shortcut, web}, center)});
}

CustomWidgetDefinition curve()
{
    // Reads the hourly array by path, like the bars in forecast(), but draws it with the curve
    // type. No min or max is set on it.
    CustomElement line(Type::curve, std::nullopt, QStringLiteral("hourly.temperature_2m"));
    line.color.emplace(QStringLiteral("accent"));
    CustomWidgetDefinition d = definition(
        tl("custom.tpl.curve.name", "Today"), QStringLiteral("chart.xyaxis.line"), QStringLiteral("#FF8A4C"),
        {WidgetSize::wide, WidgetSize::large, WidgetSize::banner, WidgetSize::wideTall},
        {row({textElement(QStringLiteral("Berlin"), Style::caption, QStringLiteral("secondary")), spacerElement(),
              textElement(QStringLiteral("{data:current.temperature_2m|round:0}\u00B0"), Style::headline,
                          QStringLiteral("accent"))}),
         row({line})});
    // The coordinates and the fixed label "Berlin" in the first row describe the same place and
    // have to be changed together, because nothing derives one from the other. The query must keep
    // both current and hourly temperatures: the headline reads the first, the curve the second.
    d.source = webSource(Hosts::forecast,
                         QStringLiteral("/v1/forecast?latitude=52.52&longitude=13.41&current=temperature_2m"
                                        "&hourly=temperature_2m&forecast_days=1"),
                         900);
    return d;
}

} // namespace qv::CustomWidgetTemplates
