// The ready-made custom widgets written as JSON text: each text is read by the
// importer, the way a pasted widget is, so they keep working as people write.

#include "CustomWidgetTemplates.h"

#include "custom/importer/CustomWidgetImporter.h"
#include "services/custom/ServiceHosts.h"
#include "settings/Localization.h"

#include <nlohmann/json.hpp>

#include <QReadWriteLock>
#include <initializer_list>

namespace qv::CustomWidgetTemplates {

namespace {

using Hosts = ServiceHosts::Host;

// Guards the hook below. As a function-local static it is built on first use, so it exists even if
// a template is read while other statics are still being initialised.
QReadWriteLock& hookLock()
{
    static QReadWriteLock lock;
    return lock;
}

// Hands out the hook itself, not a copy, so a caller must hold hookLock for as long as it uses the
// reference: for reading in readText, for writing in setReadingHookForTesting.
ReadingHook& readingHook()
{
    static ReadingHook hook;
    return hook;
}

// The word of a key, escaped for a JSON string.
QString word(const char* key, const char* english)
{
    // Escaping keeps a quote or backslash in a translation from ending the JSON string early.
    // Braces pass unchanged, so a word may carry tokens of its own, such as "Week {week}"; inside
    // a token's argument tokenWord is needed instead.
    return jsonEscaped(L(QString::fromLatin1(key), QString::fromUtf8(english)));
}

// A word that stands inside a token argument ("{var:status|default:WORD}"):
// the token's own marks would change how it reads, so they are left out.
QString tokenWord(const char* key, const char* english)
{
    // The marks are removed before escaping, from the plain text. A word such as "Free | idle"
    // would otherwise end the default at the bar and have the rest read as another filter.
    QString text = L(QString::fromLatin1(key), QString::fromUtf8(english));
    text.remove(QLatin1Char('|'));
    text.remove(QLatin1Char('{'));
    text.remove(QLatin1Char('}'));
    return jsonEscaped(text);
}

// Fills "@1@", "@2@", ... with the pieces in one pass, so no piece is read as
// a marker; "@" followed by anything else stays (time zones: "HH:mm@Asia/Tokyo").
QString fill(const char* shape, std::initializer_list<QString> pieces)
{
    // The shapes are read as UTF-8 because some hold signs outside ASCII, such as "·" and "°".
    const QString text = QString::fromUtf8(shape);
    const QList<QString> list(pieces);
    // Room for the shape and each piece once. It is only an estimate: a piece used at several
    // markers, as the page names in pages() are, makes the string grow further.
    qsizetype extra = 0;
    for (const QString& p : list)
        extra += p.size();
    QString out;
    out.reserve(text.size() + extra);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('@')) {
            qsizetype j = i + 1;
            int index = 0;
            // Takes up to three digits, so "@12@" gives index 12. In "@1000@" the character after
            // the third digit is no "@", and the text stays as it is.
            while (j < text.size() && text.at(j).isDigit() && j - i <= 3)
                index = index * 10 + text.at(j++).digitValue();
            // A marker needs at least one digit, a closing "@" and a number from 1 to the count of
            // pieces. With four pieces "@9@" is therefore copied into the result unchanged, which
            // shows up as text and not as an error.
            if (j > i + 1 && j < text.size() && text.at(j) == QLatin1Char('@') && index >= 1 && index <= list.size()) {
                out += list.at(index - 1);
                // Stands on the closing "@", which the loop's increment then skips. That is why
                // "@2@@3@" works: the next character looked at is the "@" that opens the second
                // marker.
                i = j;
                continue;
            }
        }
        // A lone "@" is copied by itself and the scan goes on right after it, so the characters
        // behind it are still examined one by one.
        out += c;
    }
    return out;
}

// A text in the stored form is decoded as it stands (the lenient reader's
// normalising keeps less than the stored form: row conditions, sizes shown
// in, styles); only a text that is not goes through the lenient reader.
CustomWidgetDefinition readText(const QString& text)
{
    // The exact reading always runs first and wins whenever it gives a widget; the lenient result
    // is then used for the hook's report at most.
    CustomWidgetImporter::Outcome exact = CustomWidgetImporter::read(text, CustomWidgetImporter::Options{true, false});
    std::optional<CustomWidgetImporter::Outcome> lenient;
    if (!exact.widget)
        lenient = CustomWidgetImporter::read(text, CustomWidgetImporter::Options{false, false});
    {
        // The lock is held while the hook runs. A hook must therefore not call
        // setReadingHookForTesting, which would wait for this very lock, and since read locks are
        // shared, it can be called from several threads at once.
        QReadLocker locker(&hookLock());
        if (readingHook()) {
            // What the lenient reader would repair shows a text's slips too.
            const CustomWidgetImporter::Outcome checked =
                lenient ? *lenient : CustomWidgetImporter::read(text, CustomWidgetImporter::Options{false, false});
            // A text counts as read when either reader gave a widget. The repairs always come from
            // the lenient reading, while its failure is passed on only when the exact reading gave
            // nothing; otherwise a text that is fine as stored could be reported as failed.
            readingHook()(TextReading{text, exact.widget.has_value() || checked.widget.has_value(),
                                      exact.widget.has_value(), checked.repairs,
                                      exact.widget ? std::nullopt : checked.failure});
        }
    }
    // The widget is moved out of the local outcome, so this has to stay behind the report above,
    // which still looks at both outcomes.
    if (exact.widget)
        return std::move(*exact.widget);
    if (lenient && lenient->widget)
        return std::move(*lenient->widget);
    // Neither reading gave a widget. Callers get a blank definition, so a template function
    // returns something usable even when its text is broken; the slip shows only through the hook.
    return blank();
}

// Joins a service's address and a path, ready to stand inside a JSON string. The path is taken as
// Latin-1. Braces are not changed by the JSON escaping, which lets paths carry tokens like
// "{date:MM}" or "{choice:ratebase}".
QString host(Hosts h, const char* pathAndQuery)
{
    return jsonEscaped(ServiceHosts::address(h, QString::fromLatin1(pathAndQuery)));
}

} // namespace

// Lets the JSON library write the word as a whole string, then cuts off the quotes around it. The
// word a"b is dumped as "a\"b", six characters, of which the middle four, a\"b, are kept. An empty
// word is dumped as two quotes and comes back empty.
QString jsonEscaped(const QString& word)
{
    const std::string dumped = nlohmann::json(word.toStdString())
                                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QString::fromStdString(dumped.substr(1, dumped.size() - 2));
}

// Waits until readings that are using the hook have finished, then swaps it. An empty hook turns
// the reporting off again, together with the extra lenient reading it costs.
void setReadingHookForTesting(ReadingHook hook)
{
    QWriteLocker locker(&hookLock());
    readingHook() = std::move(hook);
}

// ---- world time and calendar ----

CustomWidgetDefinition cities()
{
    // The first three cities have no "showIn" and stand in both sizes; the other three name only
    // "large", so the wide widget shows three cities and the large one six. The zone after "@"
    // begins with a letter, which is why fill leaves the time tokens alone.
    return readText(fill(R"({
  "schema": 3, "name": "@1@", "symbol": "globe", "accent": "#5B8DEF", "sizes": ["wide", "large"],
  "rows": [
    {"elements": [{"type": "icon", "symbol": "globe", "color": "accent"},
                  {"type": "text", "text": "@2@", "style": "caption", "color": "secondary"}]},
    {"elements": [{"type": "text", "text": "New York", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{time:HH:mm@America/New_York}", "style": "headline"}]},
    {"elements": [{"type": "text", "text": "London", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{time:HH:mm@Europe/London}", "style": "headline"}]},
    {"elements": [{"type": "text", "text": "@3@", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{time:HH:mm@Asia/Tokyo}", "style": "headline"}]},
    {"showIn": ["large"],
     "elements": [{"type": "text", "text": "Los Angeles", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{time:HH:mm@America/Los_Angeles}", "style": "headline"}]},
    {"showIn": ["large"],
     "elements": [{"type": "text", "text": "Dubai", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{time:HH:mm@Asia/Dubai}", "style": "headline"}]},
    {"showIn": ["large"],
     "elements": [{"type": "text", "text": "Sydney", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{time:HH:mm@Australia/Sydney}", "style": "headline"}]}
  ]
})",
                         {word("custom.tpl.cities.name", "World time"), word("custom.tpl.cities.label", "Right now"),
                          word("custom.tpl.cities.tokyo", "Tokyo")}));
}

// Built in two passes: each card is filled on its own, then the joined cards go into the outer
// text as one piece. Because fill does not look into pieces again, nothing in a card can be taken
// for a marker of the outer text.
CustomWidgetDefinition worldClocks()
{
    // Both arguments land inside JSON strings as they are. The label has to arrive escaped, as the
    // calls below do it; a zone name goes in raw and so must hold no quote or backslash.
    const auto card = [](const QString& zone, const QString& label) {
        return fill(R"({"style": {"background": ["glass"], "corner": 14}, "padding": 6, "layout": "column",
       "align": "center", "spacing": 2,
       "rows": [{"align": "center", "elements": [{"type": "clock", "text": "@1@"}]},
                {"align": "center", "height": "fit",
                 "elements": [{"type": "text", "text": "@2@", "style": "caption", "color": "secondary"}]}]})",
                    {zone, label});
    };
    // The separators stand only between the cards, since JSON allows no comma after the last one.
    // The three cards match the grid's "columns": 3 below; with a fourth card that number would
    // want changing too.
    const QString cards = card(QStringLiteral("America/New_York"), jsonEscaped(QStringLiteral("New York"))) +
                          QStringLiteral(", ") + card(QStringLiteral("Europe/London"), jsonEscaped(QStringLiteral("London"))) +
                          QStringLiteral(", ") + card(QStringLiteral("Asia/Tokyo"), jsonEscaped(QStringLiteral("Tokyo")));
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "clock.fill", "accent": "#5B8DEF", "sizes": ["wide", "large", "wideTall"],
  "rows": [{"layout": "grid", "columns": 3, "spacing": 6, "rows": [@2@]}]
})",
                         {word("custom.tpl.worldclocks.name", "Three clocks"), cards}));
}

CustomWidgetDefinition monthPlanner()
{
    // The card with the next event names only "wideTall" in its "showIn", so in the large size the
    // calendar has the row to itself. Its 40% width therefore matters in the tall size alone.
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "calendar", "accent": "#FF6B5E", "sizes": ["large", "wideTall"],
  "rows": [
    {"height": "fit",
     "elements": [{"type": "text", "text": "{weekday}", "style": "title", "colors": ["accent", "#FFB36B"]},
                  {"type": "spacer"},
                  {"type": "text", "text": "{date:d MMMM}", "style": "caption", "color": "secondary"}]},
    {"layout": "row", "spacing": 8, "rows": [
      {"align": "center", "elements": [{"type": "calendar"}]},
      {"width": "40%", "style": {"background": ["glass"], "corner": 14}, "padding": 8, "layout": "column",
       "spacing": 3, "showIn": ["wideTall"], "rows": [
        {"elements": [{"type": "icon", "symbol": "calendar", "color": "accent"},
                      {"type": "text", "text": "@2@", "style": "caption", "color": "secondary"}]},
        {"elements": [{"type": "text", "text": "{event.title}", "style": "headline", "lines": 2}]},
        {"elements": [{"type": "text", "text": "{event.time}", "style": "caption", "color": "secondary"}]}
      ]}
    ]}
  ]
})",
                         {word("custom.tpl.month.name", "Month"), word("custom.tpl.month.next", "Next")}));
}

CustomWidgetDefinition agenda()
{
    // There is no "source" here: the list takes its rows from "events:." and nothing is fetched
    // from an address. Each entry gives three columns, day, time and title, and at most six
    // entries are shown.
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "list.bullet.rectangle", "accent": "#FF6B5E",
  "sizes": ["wide", "large", "wideTall"],
  "rows": [
    {"elements": [{"type": "icon", "symbol": "calendar", "color": "accent"},
                  {"type": "text", "text": "@2@", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{weekday}", "style": "caption", "color": "accent"}]},
    {"elements": [{"type": "list", "path": "events:.", "columns": ["{item:day}", "{item:time}", "{item:title}"],
                   "style": "body", "limit": 6}]}
  ]
})",
                         {word("custom.tpl.agenda.name", "Agenda"), word("custom.tpl.agenda.next", "Coming up")}));
}

CustomWidgetDefinition holidays()
{
    // The address is made of two pieces side by side, the service path and the country, so the
    // path must keep its closing slash. The country goes in without escaping here and has to be
    // fit for both a URL and a JSON string. The answer is a list: "0.localName" reads its first
    // entry, "." the list itself. 43200 seconds make a refresh every 12 hours.
    return readText(fill(R"({
  "schema": 3, "name": "@1@", "symbol": "party.popper.fill", "accent": "#FF9F0A", "sizes": ["large", "wideTall"],
  "source": {"url": "@2@@3@", "refreshSeconds": 43200},
  "rows": [
    {"elements": [{"type": "icon", "symbol": "party.popper.fill", "color": "accent"},
                  {"type": "text", "text": "@4@", "style": "caption", "color": "secondary"}]},
    {"elements": [{"type": "value", "path": "0.localName", "style": "title"}]},
    {"elements": [{"type": "text", "text": "{data:0.date|relative}", "style": "headline", "color": "accent"}]},
    {"elements": [{"type": "divider"}]},
    {"elements": [{"type": "list", "path": ".", "text": "{item:localName} · {item:date|date:d MMM}",
                   "style": "caption", "limit": 4}]}
  ]
})",
                         {word("custom.tpl.holidays.name", "Holidays"),
                          host(Hosts::holidays, "/api/v3/NextPublicHolidays/"), holidayCountry(),
                          word("custom.tpl.holidays.label", "Next public holidays")}));
}

// ---- public data feeds ----

CustomWidgetDefinition launches()
{
    // The address asks for four launches, and the list shows up to three of them. Headline and
    // relative time read "results.0", the first entry, so they rely on the service answering with
    // the next launch first. The refresh comes once an hour.
    return readText(fill(R"({
  "schema": 3, "name": "@1@", "symbol": "location.north.line.fill", "accent": "#FF6B4A", "sizes": ["large", "wideTall"],
  "source": {"url": "@2@", "refreshSeconds": 3600},
  "link": "@3@",
  "rows": [
    {"elements": [{"type": "icon", "symbol": "location.north.line.fill", "color": "accent"},
                  {"type": "text", "text": "@4@", "style": "caption", "color": "secondary"}]},
    {"elements": [{"type": "text", "text": "{data:results.0.name|cut:44}", "style": "headline"}]},
    {"elements": [{"type": "text", "text": "{data:results.0.net|relative}", "style": "title", "color": "accent"}]},
    {"elements": [{"type": "divider"}]},
    {"elements": [{"type": "list", "path": "results", "text": "{item:name|cut:30} · {item:net|date:d MMM HH:mm}",
                   "style": "caption", "limit": 3}]}
  ]
})",
                         {word("custom.tpl.launches.name", "Launches"),
                          host(Hosts::launches, "/2.2.0/launch/upcoming/?limit=4&mode=list"),
                          host(Hosts::launchesWeb, "/"), word("custom.tpl.launches.label", "Next launch")}));
}

CustomWidgetDefinition onThisDay()
{
    // English Wikipedia in every language: the other editions' feeds differ.
    return readText(fill(R"({
  "schema": 3, "name": "@1@", "symbol": "book.closed.fill", "accent": "#A2845E", "sizes": ["wideTall"],
  "source": {"url": "@2@", "refreshSeconds": 21600},
  "rows": [
    {"elements": [{"type": "icon", "symbol": "book.closed.fill", "color": "accent"},
                  {"type": "text", "text": "{date:d MMMM}", "style": "caption", "color": "secondary"}]},
    {"elements": [{"type": "list", "path": "events", "text": "{item:year|plain}: {item:text|cut:110}",
                   "style": "caption", "limit": 9}]}
  ]
})",
                         {word("custom.tpl.onthisday.name", "On this day"),
                          host(Hosts::wikimedia, "/feed/v1/wikipedia/en/onthisday/events/{date:MM}/{date:dd}")}));
}

CustomWidgetDefinition quakes()
{
    // The feed's path fixes both the lowest magnitude and the time span, and the label repeats
    // them in words; whoever picks another feed has to change the label and its translations too.
    // The large number is the feed's own count, so it can be far above the four quakes listed.
    // Refreshed every half hour.
    return readText(fill(R"({
  "schema": 3, "name": "@1@", "symbol": "waveform.path.ecg.rectangle.fill", "accent": "#D9534F",
  "sizes": ["large", "wideTall"],
  "source": {"url": "@2@", "refreshSeconds": 1800},
  "link": "@3@",
  "rows": [
    {"elements": [{"type": "icon", "symbol": "waveform.path.ecg.rectangle.fill", "color": "accent"},
                  {"type": "text", "text": "@4@", "style": "caption", "color": "secondary"}]},
    {"elements": [{"type": "value", "path": "metadata.count", "style": "display"},
                  {"type": "text", "text": "@5@", "style": "caption", "color": "secondary"}]},
    {"elements": [{"type": "list", "path": "features",
                   "text": "{item:properties.mag|round:1} · {item:properties.place|cut:40}",
                   "style": "caption", "limit": 4}]}
  ]
})",
                         {word("custom.tpl.quakes.name", "Earthquakes"),
                          host(Hosts::quakes, "/earthquakes/feed/v1.0/summary/4.5_week.geojson"),
                          host(Hosts::quakes, "/earthquakes/map/"),
                          word("custom.tpl.quakes.label", "Magnitude 4.5 and above, this week"),
                          word("custom.tpl.quakes.count", "this week")}));
}

CustomWidgetDefinition metals()
{
    // Two addresses feed this widget. A bare path such as "price" reads the main source, gold,
    // while "silver:price" reads the extra source named "silver"; the name in "sources" and the
    // prefix in the path must stay the same. The sparkline uses the bare path and so follows gold.
    // Both are fetched every 15 minutes.
    return readText(fill(R"({
  "schema": 3, "name": "@1@", "symbol": "circle.hexagongrid.fill", "accent": "#D4A017", "sizes": ["wide", "large"],
  "source": {"url": "@2@", "refreshSeconds": 900},
  "sources": [{"name": "silver", "url": "@3@", "refreshSeconds": 900}],
  "rows": [
    {"elements": [{"type": "icon", "symbol": "circle.hexagongrid.fill", "color": "accent"},
                  {"type": "text", "text": "@4@", "style": "caption", "color": "secondary"}]},
    {"elements": [{"type": "value", "path": "price", "style": "display", "decimals": 0, "prefix": "$"}]},
    {"elements": [{"type": "text", "text": "@5@", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "value", "path": "silver:price", "style": "headline", "decimals": 2, "prefix": "$"}]},
    {"showIn": ["large"], "elements": [{"type": "sparkline", "path": "price", "color": "accent"}]}
  ]
})",
                         {word("custom.tpl.metals.name", "Gold"), host(Hosts::metals, "/price/XAU"),
                          host(Hosts::metals, "/price/XAG"), word("custom.tpl.metals.gold", "Gold, per ounce"),
                          word("custom.tpl.metals.silver", "Silver")}));
}

CustomWidgetDefinition players()
{
    // The number 730 stands in the request and in the link, and the first row's title is fixed
    // text: all three belong to the same game and change together. Figure and sparkline read the
    // same path, the figure in compact form. The small size leaves the sparkline out.
    return readText(fill(R"({
  "schema": 3, "name": "@1@", "symbol": "gamecontroller.fill", "accent": "#66C0F4", "sizes": ["small", "wide", "large"],
  "source": {"url": "@2@", "refreshSeconds": 600},
  "link": "@3@",
  "rows": [
    {"elements": [{"type": "icon", "symbol": "gamecontroller.fill", "color": "accent"},
                  {"type": "text", "text": "Counter-Strike 2", "style": "caption", "color": "secondary"}]},
    {"elements": [{"type": "text", "text": "{data:response.player_count|compact}", "style": "display"}]},
    {"elements": [{"type": "text", "text": "@4@", "style": "caption", "color": "secondary"}]},
    {"showIn": ["wide", "large"],
     "elements": [{"type": "sparkline", "path": "response.player_count", "color": "accent"}]}
  ]
})",
                         {word("custom.tpl.players.name", "Players"),
                          host(Hosts::steam, "/ISteamUserStats/GetNumberOfCurrentPlayers/v1/?appid=730"),
                          host(Hosts::steamWeb, "/app/730"), word("custom.tpl.players.label", "playing right now")}));
}

CustomWidgetDefinition rates()
{
    // One currency's row, hidden while that currency is the chosen base, as a rate against itself
    // says nothing. With EUR picked, the rows for USD, GBP, CHF and JPY remain.
    const auto line = [](const char* code) {
        const QString c = QString::fromLatin1(code);
        // Marker 2 stands without quotes, so its piece becomes a JSON number: one decimal for JPY,
        // three for the others. Marker 1 is used three times, as the compared value, the label and
        // the last part of the path.
        return fill(R"({"showIf": {"value": "{choice:ratebase}", "when": "notEquals", "than": "@1@"},
     "elements": [{"type": "text", "text": "@1@", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "value", "path": "rates.@1@", "decimals": @2@, "style": "headline"}]})",
                    {c, c == QLatin1String("JPY") ? QStringLiteral("1") : QStringLiteral("3")});
    };
    QString lines;
    // These codes must match the "symbols" in the address below, or a row's path finds no rate.
    // JPY is missing from the choice's items, so picking a base never hides its row.
    for (const char* code : {"EUR", "USD", "GBP", "CHF", "JPY"}) {
        // A comma before each row but the first keeps the joined rows valid inside the JSON array.
        if (!lines.isEmpty())
            lines += QStringLiteral(",\n");
        lines += line(code);
    }
    // The pick named "ratebase" ties the widget together: the choice sets it, the address asks for
    // rates against it, the caption names it and each row's condition compares with it. Renaming
    // it in one place alone would break the others. The caption comes from word, not tokenWord,
    // because its text carries the token "{choice:ratebase}" and needs the braces.
    return readText(fill(R"({
  "schema": 5, "name": "@1@", "symbol": "dollarsign.arrow.circlepath", "accent": "#34C38F", "sizes": ["large", "wideTall"],
  "source": {"url": "@2@", "refreshSeconds": 3600},
  "rows": [
    {"align": "center",
     "elements": [{"type": "choice", "name": "ratebase", "items": ["EUR", "USD", "GBP", "CHF"], "color": "accent"}]},
    {"elements": [{"type": "text", "text": "@3@", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{data:date|date:d MMM}", "style": "micro", "color": "secondary"}]},
@4@
  ]
})",
                         {word("custom.tpl.rates.name", "Exchange rates"),
                          host(Hosts::currency, "/v1/latest?base={choice:ratebase}&symbols=EUR,USD,GBP,CHF,JPY"),
                          word("custom.tpl.rates.is", "1 {choice:ratebase} is"), lines}));
}

// ---- timers and switches ----

CustomWidgetDefinition focus()
{
    // Each word serves as an item of the choice, as the value its card's condition compares with
    // and as the timer's text. Using the same piece for all of them keeps the comparison true in
    // every language.
    const QString work = word("custom.tpl.focus.work", "Focus");
    const QString rest = word("custom.tpl.focus.rest", "Break");
    // The two timers have names of their own, so the time of one is kept while the other's card is
    // shown. 25 minutes make a countdown of 1500 seconds, 5 minutes one of 300. The button, the
    // "{count:focusrounds}" text and the counter share the name "focusrounds": a press adds one
    // round, and the counter element, with its daily reset and its most of 8, appears only in the
    // tall size.
    return readText(fill(R"({
  "schema": 5, "name": "@1@", "symbol": "timer", "accent": "#FF6B5E", "sizes": ["large", "wideTall"],
  "rows": [
    {"align": "center",
     "elements": [{"type": "choice", "name": "focusphase", "items": ["@2@", "@3@"], "color": "accent"}]},
    {"card": true, "showIf": {"value": "{choice:focusphase}", "when": "equals", "than": "@2@"}, "align": "center",
     "elements": [{"type": "timer", "name": "focuswork", "minutes": 25, "text": "@2@", "style": "display",
                   "color": "accent"}]},
    {"card": true, "showIf": {"value": "{choice:focusphase}", "when": "equals", "than": "@3@"}, "align": "center",
     "elements": [{"type": "timer", "name": "focusrest", "minutes": 5, "text": "@3@", "style": "display",
                   "color": "positive"}]},
    {"elements": [{"type": "text", "text": "@4@", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{count:focusrounds}", "style": "headline"},
                  {"type": "button", "text": "@5@", "color": "accent",
                   "action": {"type": "count", "target": "focusrounds+1"}}]},
    {"showIn": ["wideTall"],
     "elements": [{"type": "counter", "name": "focusrounds", "reset": "day", "max": 8, "color": "accent"}]}
  ]
})",
                         {word("custom.tpl.focus.name", "Focus timer"), work, rest,
                          word("custom.tpl.focus.rounds", "Rounds today"), word("custom.tpl.focus.done", "Round done")}));
}

CustomWidgetDefinition kitchen()
{
    // One food's card: shown while the choice named "kitchen" equals its word, with a timer of its
    // own name. Since a timer is kept by name, tea can go on counting while the pasta card is in
    // view; sharing a name would make the foods share one time.
    const auto page = [](const QString& word, const char* name, const char* minutes) {
        // The minutes are passed as text and placed without quotes, so they have to be a valid
        // JSON number with a point: "6.5" becomes 6.5 minutes, or 390 seconds.
        return fill(R"({"card": true, "showIf": {"value": "{choice:kitchen}", "when": "equals", "than": "@1@"},
     "align": "center",
     "elements": [{"type": "timer", "name": "@2@", "minutes": @3@, "text": "@1@", "style": "display",
                   "color": "accent"}]})",
                    {word, QString::fromLatin1(name), QString::fromLatin1(minutes)});
    };
    // The words are already escaped here and go both into the cards and into the choice's items
    // below. They must be the same in both places, or picking a food would show no card.
    const QString tea = word("custom.tpl.kitchen.tea", "Tea");
    const QString egg = word("custom.tpl.kitchen.egg", "Egg");
    const QString pasta = word("custom.tpl.kitchen.pasta", "Pasta");
    const QString rows = page(tea, "kitchentea", "3") + QStringLiteral(",\n") + page(egg, "kitchenegg", "6.5") +
                          QStringLiteral(",\n") + page(pasta, "kitchenpasta", "10");
    // The finished cards are the fifth piece and stand as further rows behind the choice. The
    // comma before them is part of this text, so the piece itself must begin without one and must
    // not be empty.
    return readText(fill(R"({
  "schema": 5, "name": "@1@", "symbol": "cup.and.saucer.fill", "accent": "#F2A33C", "sizes": ["wide", "large"],
  "rows": [
    {"align": "center",
     "elements": [{"type": "choice", "name": "kitchen", "items": ["@2@", "@3@", "@4@"], "color": "accent"}]},
@5@
  ]
})",
                         {word("custom.tpl.kitchen.name", "Kitchen timer"), tea, egg, pasta, rows}));
}

CustomWidgetDefinition pages()
{
    // The page names are both what the choice offers and what the rows compare with, so two pages
    // must not get the same word in a translation; their rows would then show together.
    const QString today = word("custom.tpl.pages.today", "Today");
    const QString week = word("custom.tpl.pages.week", "Week");
    // The third page is the computer's in every language.
    const QString computer = QStringLiteral("Computer");
    // After the row with the choice come twelve rows, four for each page, and each row carries the
    // condition of its page, so a row added without one would stand on all three pages.
    return readText(fill(R"({
  "schema": 5, "name": "@1@", "symbol": "rectangle.stack.fill", "accent": "#6D5BFF", "sizes": ["large", "wideTall"],
  "rows": [
    {"align": "center",
     "elements": [{"type": "choice", "name": "page", "items": ["@2@", "@3@", "@4@"], "color": "accent"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@2@"},
     "elements": [{"type": "text", "text": "{greeting}", "style": "headline"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@2@"},
     "elements": [{"type": "text", "text": "{weekday}, {date}", "style": "caption", "color": "secondary"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@2@"}, "card": true,
     "elements": [{"type": "icon", "symbol": "{weather.symbol}", "color": "multicolor"},
                  {"type": "text", "text": "{weather.temp}°", "style": "title"}, {"type": "spacer"},
                  {"type": "text", "text": "{weather.condition}", "style": "caption", "color": "secondary"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@2@"},
     "elements": [{"type": "icon", "symbol": "calendar", "color": "accent"},
                  {"type": "text", "text": "{event.title|default:@5@}", "style": "caption"}, {"type": "spacer"},
                  {"type": "text", "text": "{event.time}", "style": "caption", "color": "secondary"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@3@"},
     "elements": [{"type": "text", "text": "@6@", "style": "headline"}, {"type": "spacer"},
                  {"type": "text", "text": "{progress.week|round:0} %", "style": "headline", "color": "accent"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@3@"},
     "elements": [{"type": "bar", "text": "{progress.week}", "min": 0, "max": 100, "color": "accent"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@3@"}, "card": true,
     "elements": [{"type": "text", "text": "@7@", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{progress.month|round:0} %", "style": "caption"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@3@"}, "card": true,
     "elements": [{"type": "text", "text": "@8@", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "{progress.year|round:0} % · @9@", "style": "caption"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@4@"},
     "elements": [{"type": "gauge", "text": "{cpu}", "min": 0, "max": 100, "color": "accent"},
                  {"type": "text", "text": "CPU {cpu} %", "style": "headline"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@4@"},
     "elements": [{"type": "text", "text": "@10@", "style": "caption", "color": "secondary"},
                  {"type": "bar", "text": "{ram}", "min": 0, "max": 100, "color": "accent"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@4@"}, "card": true,
     "elements": [{"type": "icon", "symbol": "battery.75", "color": "positive"},
                  {"type": "text", "text": "{battery} %", "style": "caption"}, {"type": "spacer"},
                  {"type": "text", "text": "@11@", "style": "caption", "color": "secondary"}]},
    {"showIf": {"value": "{choice:page}", "when": "equals", "than": "@4@"},
     "elements": [{"type": "icon", "symbol": "macwindow", "color": "secondary"},
                  {"type": "text", "text": "{front}", "style": "caption"}, {"type": "spacer"},
                  {"type": "text", "text": "@12@", "style": "caption", "color": "secondary"}]}
  ]
})",
                         {word("custom.tpl.pages.name", "Three pages"), today, week, computer,
                          tokenWord("custom.tpl.pages.free", "Nothing planned"),
                          word("custom.tpl.pages.weekNo", "Week {week}"), word("custom.tpl.pages.month", "Month"),
                          word("custom.tpl.pages.year", "Year"), word("custom.tpl.pages.day", "day {dayofyear}"),
                          word("custom.tpl.pages.memory", "Memory"),
                          word("custom.tpl.pages.freeDisk", "{disk.free|round:0} GB free"),
                          word("custom.tpl.pages.apps", "{apps} apps")}));
}

CustomWidgetDefinition statusSign()
{
    // Makes a button that stores its own label in the variable "status". The value kept is thus
    // the word in the language of that moment, and the sign goes on showing that word after the
    // language is changed, until a button is pressed again.
    const auto button = [](const QString& word, const char* symbol) {
        // The word stands twice in the button, as its text and behind "status=", so the sign shows
        // exactly what the pressed button says.
        return fill(R"({"type": "button", "text": "@1@", "symbol": "@2@", "action": {"type": "set", "target": "status=@1@"}})",
                    {word, QString::fromLatin1(symbol)});
    };
    const QString focusWord = word("custom.tpl.status.focus", "Focus");
    const QString meeting = word("custom.tpl.status.meeting", "Meeting");
    const QString freeWord = word("custom.tpl.status.free", "Free");
    // The buttons are joined with commas and no trailing one, as they fill an "elements" array
    // below.
    const QString buttons = button(focusWord, "moon.fill") + QStringLiteral(", ") + button(meeting, "video.fill") +
                            QStringLiteral(", ") + button(freeWord, "cup.and.saucer.fill");
    // Before a button was ever pressed the variable is missing and the default is shown, the same
    // word as on the third button. It comes through tokenWord because it stands inside the token's
    // argument, where a bar or brace would change how the token is read.
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "person.crop.circle.badge.checkmark", "accent": "#FF5E7A", "sizes": ["wide"],
  "rows": [
    {"elements": [{"type": "icon", "symbol": "circle.fill", "color": "#FF5E7A", "scale": 0.6},
                  {"type": "text", "text": "@2@", "style": "caption", "color": "secondary"}]},
    {"elements": [{"type": "text", "text": "{var:status|default:@3@}", "style": "display",
                   "colors": ["#FF5E7A", "#FFB36B"]}]},
    {"align": "center", "elements": [@4@]}
  ]
})",
                         {word("custom.tpl.status.name", "Status"), word("custom.tpl.status.now", "Right now"),
                          tokenWord("custom.tpl.status.free", "Free"), buttons}));
}

// ---- computer gauges ----

CustomWidgetDefinition dashboard()
{
    // A heading over a grid of two columns and four cells: processor and memory as gauges from 0
    // to 100, then battery and free disk space as text. The last cell's text is a translated word
    // that holds the token "{disk.free}", so a translation has to keep the token as it is or the
    // cell shows no number.
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "square.grid.2x2.fill", "accent": "#7A5CFF", "sizes": ["large", "wideTall"],
  "rows": [
    {"height": "fit",
     "elements": [{"type": "icon", "symbol": "macbook", "color": "accent"},
                  {"type": "text", "text": "{host}", "style": "headline"}, {"type": "spacer"},
                  {"type": "text", "text": "{time}", "style": "caption", "color": "secondary"}]},
    {"layout": "grid", "columns": 2, "spacing": 6, "rows": [
      {"style": {"background": ["glass"], "corner": 12}, "padding": 6, "layout": "column", "align": "center", "rows": [
        {"align": "center", "elements": [{"type": "gauge", "text": "{cpu}", "color": "accent", "min": 0, "max": 100}]},
        {"align": "center", "height": "fit",
         "elements": [{"type": "text", "text": "@2@", "style": "caption", "color": "secondary"}]}]},
      {"style": {"background": ["glass"], "corner": 12}, "padding": 6, "layout": "column", "align": "center", "rows": [
        {"align": "center", "elements": [{"type": "gauge", "text": "{ram}", "color": "positive", "min": 0, "max": 100}]},
        {"align": "center", "height": "fit",
         "elements": [{"type": "text", "text": "@3@", "style": "caption", "color": "secondary"}]}]},
      {"style": {"background": ["#4B2FD6", "#9A6BFF"], "corner": 12}, "padding": 6, "align": "center",
       "elements": [{"type": "icon", "symbol": "battery.75percent", "color": "#FFFFFF"},
                    {"type": "text", "text": "{battery} %", "style": "headline", "color": "#FFFFFF"}]},
      {"style": {"border": "accent", "borderWidth": 1.2, "corner": 12}, "padding": 6, "align": "center",
       "elements": [{"type": "text", "text": "@4@", "style": "body"}]}
    ]}
  ]
})",
                         {word("custom.tpl.dashboard.name", "Computer dashboard"),
                          word("custom.tpl.dashboard.cpu", "Processor"), word("custom.tpl.dashboard.ram", "Memory"),
                          word("custom.tpl.dashboard.free", "{disk.free} GB free")}));
}

namespace {

// One row of a legend: a coloured dot, a label and, pushed to the far side by the spacer, a value.
// The label must come escaped, as word returns it; colour and value text go into the JSON as they
// are and must hold no quotes.
QString legendLine(const char* color, const QString& label, const char* text)
{
    // The value is kept to one line, so a long number does not make one legend row taller than its
    // neighbours.
    return fill(R"({"elements": [{"type": "shape", "symbol": "circle", "colors": ["@1@"], "scale": 0.35},
                  {"type": "text", "text": "@2@", "style": "caption", "color": "secondary"}, {"type": "spacer"},
                  {"type": "text", "text": "@3@", "style": "headline", "lines": 1}]})",
                {QString::fromLatin1(color), label, QString::fromLatin1(text)});
}

} // namespace

CustomWidgetDefinition activityRings()
{
    // Legend and rings are matched only by order and colour: processor, memory and battery stand
    // here in the same order, with the same three colours, as in "items" and "colors" below. A
    // change to one side needs the same change on the other, or the legend names the wrong ring.
    const QString legend = legendLine("#FF3B6B", word("custom.tpl.dashboard.cpu", "Processor"), "{cpu} %") +
                           QStringLiteral(",\n") +
                           legendLine("#A6FF3B", word("custom.tpl.dashboard.ram", "Memory"), "{ram} %") +
                           QStringLiteral(",\n") +
                           legendLine("#3BD8FF", word("custom.tpl.rings.battery", "Battery"), "{battery} %");
    // All rings share the one "max" of 100, which suits them because each value is a percentage.
    // The legend column names only "wide" and "large", so the small size shows the rings alone.
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "circle.circle.fill", "accent": "#FF3B6B", "sizes": ["small", "wide", "large"],
  "rows": [
    {"layout": "row", "spacing": 10, "rows": [
      {"width": "46%", "align": "center",
       "elements": [{"type": "rings", "items": ["{cpu}", "{ram}", "{battery}"], "max": 100,
                     "colors": ["#FF3B6B", "#A6FF3B", "#3BD8FF"]}]},
      {"layout": "column", "valign": "center", "spacing": 4, "showIn": ["wide", "large"], "rows": [
@2@
      ]}
    ]}
  ]
})",
                         {word("custom.tpl.rings.name", "Rings"), legend}));
}

CustomWidgetDefinition storage()
{
    // The dots repeat the donut's two colours in the order of its items, used space first and free
    // space second; the two places have to be kept alike.
    const QString legend = legendLine("#7A5CFF", word("custom.tpl.storage.used", "Used"), "{disk.used|round:0} GB") +
                           QStringLiteral(",\n") +
                           legendLine("#3BD8FF", word("custom.tpl.storage.free", "Free"), "{disk.free|round:0} GB");
    // The donut takes the unrounded amounts, so its parts stay in true proportion, and rounding is
    // applied only to text: 312.4 would be written as 312 GB. The free space also stands in the
    // donut's own text, so the small size, which has no legend, still tells it.
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "internaldrive.fill", "accent": "#7A5CFF", "sizes": ["small", "wide", "large"],
  "rows": [
    {"layout": "row", "spacing": 10, "rows": [
      {"align": "center",
       "elements": [{"type": "donut", "items": ["{disk.used}", "{disk.free}"], "colors": ["#7A5CFF", "#3BD8FF"],
                     "text": "{disk.free|round:0} GB"}]},
      {"width": "52%", "layout": "column", "valign": "center", "spacing": 3, "showIn": ["wide", "large"], "rows": [
@2@
      ]}
    ]}
  ]
})",
                         {word("custom.tpl.storage.name", "Disk"), legend}));
}

CustomWidgetDefinition speed()
{
    // The half gauge reads its value from a text that also holds the percent sign, with 100 as its
    // end. The two cards for network traffic are left out in the small size. The "/s" stands
    // outside the tokens because the filter formats an amount of bytes, while the rate's unit is
    // plain text. Name and caption have separate translation keys, although the English word is
    // the same.
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "gauge.with.dots.needle.67percent", "accent": "#3FA2FF",
  "sizes": ["small", "wide", "large"],
  "rows": [
    {"layout": "row", "spacing": 10, "rows": [
      {"layout": "column", "align": "center", "spacing": 2, "rows": [
        {"align": "center",
         "elements": [{"type": "halfgauge", "text": "{cpu} %", "max": 100, "colors": ["#3BD8FF", "#7A5CFF", "#FF3B6B"]}]},
        {"align": "center", "height": "fit",
         "elements": [{"type": "text", "text": "@2@", "style": "caption", "color": "secondary"}]}]},
      {"width": "42%", "layout": "column", "valign": "center", "spacing": 6, "showIn": ["wide", "large"], "rows": [
        {"style": {"background": ["glass"], "corner": 12}, "padding": 6,
         "elements": [{"type": "icon", "symbol": "arrow.down", "color": "positive"},
                      {"type": "text", "text": "{net.down|bytes}/s", "style": "headline", "lines": 1}]},
        {"style": {"background": ["glass"], "corner": 12}, "padding": 6,
         "elements": [{"type": "icon", "symbol": "arrow.up", "color": "accent"},
                      {"type": "text", "text": "{net.up|bytes}/s", "style": "headline", "lines": 1}]}
      ]}
    ]}
  ]
})",
                         {word("custom.tpl.speed.name", "Processor"), word("custom.tpl.dashboard.cpu", "Processor")}));
}

// ---- poster and split ----

CustomWidgetDefinition poster()
{
    // In the "free" layout each entry brings its own position, so moving one does not shift the
    // others, but nothing keeps them from overlapping either: a longer text or a new entry has to
    // be given its place by hand. The weekday's badge is filled with the accent colour and turned
    // by -6, which is why its text is a fixed white.
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "textformat.size", "accent": "#FF7A59", "sizes": ["large", "wideTall"],
  "rows": [
    {"layout": "free", "rows": [
      {"x": 40, "y": 30, "w": 80, "elements": [{"type": "text", "text": "{time}", "style": "display", "weight": "heavy"}]},
      {"x": 72, "y": 74, "w": 46, "h": 26,
       "style": {"background": ["accent"], "corner": 14, "rotation": -6, "shadow": true}, "align": "center",
       "elements": [{"type": "text", "text": "{weekday}", "style": "headline", "color": "#FFFFFF"}]},
      {"x": 26, "y": 74, "w": 46,
       "elements": [{"type": "text", "text": "{date:d MMMM}", "style": "body", "color": "secondary"}]},
      {"x": 92, "y": 12, "elements": [{"type": "icon", "symbol": "sun.max.fill", "color": "#FFC94A"}]}
    ]}
  ]
})",
                         {word("custom.tpl.poster.name", "Clock poster")}));
}

CustomWidgetDefinition split()
{
    // The left column has a set width of 48% and the right one, without a width, takes what is
    // left. The left texts are fixed white because they stand on a fixed gradient. The event row
    // names both sizes this widget offers, so it shows in each of them; its "showIn" would matter
    // only once a further size is added.
    return readText(fill(R"({
  "schema": 6, "name": "@1@", "symbol": "rectangle.split.2x1.fill", "accent": "#3FA2FF", "sizes": ["large", "wideTall"],
  "rows": [
    {"layout": "row", "spacing": 8, "rows": [
      {"width": "48%", "style": {"background": ["#2F6BFF", "#7A5CFF"], "corner": 14}, "padding": 8, "layout": "column",
       "rows": [
        {"elements": [{"type": "text", "text": "{time}", "style": "headline", "color": "#FFFFFF"}]},
        {"elements": [{"type": "text", "text": "{weekday}", "style": "caption", "color": "#FFFFFF"}]}]},
      {"layout": "column", "rows": [
        {"elements": [{"type": "icon", "symbol": "{weather.symbol}", "color": "accent"},
                      {"type": "text", "text": "{weather.temp}°", "style": "title"}]},
        {"elements": [{"type": "text", "text": "{weather.condition}", "style": "caption", "color": "secondary"}]},
        {"showIn": ["wideTall", "large"],
         "elements": [{"type": "icon", "symbol": "calendar", "color": "secondary"},
                      {"type": "text", "text": "{event.title}", "style": "caption"}]}]}
    ]}
  ]
})",
                         {word("custom.tpl.split.name", "Time and weather")}));
}

} // namespace qv::CustomWidgetTemplates
