/*
 * Maps the many spellings a widget description may use onto the importer's own words. The data
 * sits in constant arrays private to this unit and leaves in two forms: spans, which keep the
 * order of the entries, and hashes, which answer one exact word quickly. Types, styles, sizes,
 * tokens and filters come in both forms; cities, date codes and the small vocabularies come as
 * spans only. Each hash fills itself on its first call, so no setup call is needed and later calls
 * share the same table. squashedAliases merges several arrays and calls squashToken while it
 * fills.
 */
#include "CustomImporterRepairs.h"

#include <iterator>

// The importer's vocabularies, as data. Every table is built into its lookup
// form once (function-local statics) and only read afterwards.

namespace qv::CustomWidgetImporter {

namespace {

// Words are lower-case without separators and the hash compares exactly, so "Progress Bar" must
// become "progressbar" before the lookup. The third field is a style the word implies: "footnote"
// gives a text in style micro, "bignumber" a value in style display; nullptr means the word says
// nothing about style. Near twins differ: "ring" is a gauge, "rings" is rings and "ringchart" a
// donut, while "clock" gives a text in style display and "analogclock" gives the kind clock.
constexpr KindEntry kTypeAliases[] = {
    {"text", "text", nullptr}, {"label", "text", nullptr}, {"string", "text", nullptr}, {"paragraph", "text", nullptr},
    {"title", "text", "title"}, {"heading", "text", "headline"}, {"header", "text", "headline"},
    {"headline", "text", "headline"}, {"subtitle", "text", "caption"}, {"subheading", "text", "caption"},
    {"caption", "text", "caption"}, {"footnote", "text", "micro"}, {"footer", "text", "micro"}, {"note", "text", "micro"},
    {"body", "text", "body"}, {"description", "text", "caption"}, {"emoji", "text", nullptr}, {"time", "text", nullptr},
    {"date", "text", nullptr}, {"clock", "text", "display"},
    {"value", "value", nullptr}, {"number", "value", nullptr}, {"metric", "value", nullptr}, {"stat", "value", nullptr},
    {"figure", "value", nullptr}, {"bignumber", "value", "display"}, {"hero", "value", "display"}, {"data", "value", nullptr},
    {"price", "value", nullptr}, {"amount", "value", nullptr}, {"temperature", "value", nullptr},
    {"icon", "icon", nullptr}, {"symbol", "icon", nullptr}, {"sfsymbol", "icon", nullptr}, {"systemimage", "icon", nullptr},
    {"gauge", "gauge", nullptr}, {"ring", "gauge", nullptr}, {"circle", "gauge", nullptr}, {"circulargauge", "gauge", nullptr},
    {"progressring", "gauge", nullptr}, {"radial", "gauge", nullptr}, {"circularprogress", "gauge", nullptr},
    {"bar", "bar", nullptr}, {"progress", "bar", nullptr}, {"progressbar", "bar", nullptr}, {"linearprogress", "bar", nullptr},
    {"meter", "bar", nullptr}, {"lineargauge", "bar", nullptr}, {"progressview", "bar", nullptr},
    {"sparkline", "sparkline", nullptr}, {"chart", "sparkline", nullptr}, {"linechart", "sparkline", nullptr},
    {"graph", "sparkline", nullptr}, {"history", "sparkline", nullptr}, {"trend", "sparkline", nullptr},
    {"spark", "sparkline", nullptr},
    {"image", "image", nullptr}, {"picture", "image", nullptr}, {"photo", "image", nullptr}, {"img", "image", nullptr},
    {"divider", "divider", nullptr}, {"separator", "divider", nullptr}, {"hr", "divider", nullptr}, {"rule", "divider", nullptr},
    {"spacer", "spacer", nullptr}, {"space", "spacer", nullptr}, {"gap", "spacer", nullptr}, {"flexspace", "spacer", nullptr},
    {"list", "list", nullptr}, {"items", "list", nullptr}, {"table", "list", nullptr}, {"feed", "list", nullptr},
    {"bars", "bars", nullptr}, {"barchart", "bars", nullptr}, {"histogram", "bars", nullptr}, {"columnchart", "bars", nullptr},
    {"curve", "curve", nullptr}, {"areachart", "curve", nullptr}, {"area", "curve", nullptr}, {"smoothline", "curve", nullptr},
    {"button", "button", nullptr}, {"link", "button", nullptr}, {"action", "button", nullptr},
    {"counter", "counter", nullptr}, {"stepper", "counter", nullptr}, {"tally", "counter", nullptr}, {"tracker", "counter", nullptr},
    {"checklist", "checklist", nullptr}, {"todo", "checklist", nullptr}, {"todolist", "checklist", nullptr},
    {"todos", "checklist", nullptr}, {"tasks", "checklist", nullptr}, {"tasklist", "checklist", nullptr},
    {"checkboxes", "checklist", nullptr}, {"habits", "checklist", nullptr},
    {"choice", "choice", nullptr}, {"switch", "choice", nullptr}, {"picker", "choice", nullptr}, {"segmented", "choice", nullptr},
    {"segments", "choice", nullptr}, {"segmentedcontrol", "choice", nullptr}, {"tabs", "choice", nullptr},
    {"tabbar", "choice", nullptr}, {"selector", "choice", nullptr}, {"select", "choice", nullptr},
    {"dropdown", "choice", nullptr}, {"options", "choice", nullptr},
    {"timer", "timer", nullptr}, {"stopwatch", "timer", nullptr}, {"chronometer", "timer", nullptr},
    {"pomodoro", "timer", nullptr}, {"focustimer", "timer", nullptr}, {"countdowntimer", "timer", nullptr},
    {"shape", "shape", nullptr}, {"rectangle", "shape", nullptr}, {"rect", "shape", nullptr}, {"square", "shape", nullptr},
    {"star", "shape", nullptr}, {"hexagon", "shape", nullptr}, {"polygon", "shape", nullptr}, {"capsule", "shape", nullptr},
    {"pill", "shape", nullptr}, {"blob", "shape", nullptr}, {"dot", "shape", nullptr}, {"badge", "shape", nullptr},
    {"donut", "donut", nullptr}, {"pie", "donut", nullptr}, {"piechart", "donut", nullptr}, {"donutchart", "donut", nullptr},
    {"doughnut", "donut", nullptr}, {"ringchart", "donut", nullptr}, {"share", "donut", nullptr},
    {"rings", "rings", nullptr}, {"activityrings", "rings", nullptr}, {"concentricrings", "rings", nullptr},
    {"multiring", "rings", nullptr},
    {"halfgauge", "halfgauge", nullptr}, {"semigauge", "halfgauge", nullptr}, {"semicircle", "halfgauge", nullptr},
    {"speedometer", "halfgauge", nullptr}, {"tacho", "halfgauge", nullptr}, {"tachometer", "halfgauge", nullptr},
    {"arcgauge", "halfgauge", nullptr}, {"dial", "halfgauge", nullptr},
    {"steps", "steps", nullptr}, {"stepprogress", "steps", nullptr}, {"dots", "steps", nullptr},
    {"progressdots", "steps", nullptr}, {"pips", "steps", nullptr}, {"rating", "steps", nullptr}, {"stars", "steps", nullptr},
    {"segmentsprogress", "steps", nullptr},
    {"analogclock", "clock", nullptr}, {"clockface", "clock", nullptr}, {"watch", "clock", nullptr},
    {"worldclock", "clock", nullptr},
    {"calendar", "calendar", nullptr}, {"month", "calendar", nullptr}, {"monthgrid", "calendar", nullptr},
    {"monthview", "calendar", nullptr}, {"calendarmonth", "calendar", nullptr},
    {"week", "week", nullptr}, {"weekstrip", "week", nullptr}, {"weekview", "week", nullptr}, {"weekdays", "week", nullptr},
    {"heatmap", "heatmap", nullptr}, {"contributions", "heatmap", nullptr}, {"contributiongraph", "heatmap", nullptr},
    {"calendarheatmap", "heatmap", nullptr}, {"gridchart", "heatmap", nullptr}, {"squares", "heatmap", nullptr},
};

// The targets are six styles: display, title, headline, body, caption and micro. The type table
// has its own opinion on some of these words: "subtitle" is headline here but implies caption
// there, and "footnote" is caption here but micro there. A change in one table therefore does not
// carry over to the other.
constexpr WordEntry kStyleAliases[] = {
    {"display", "display"}, {"hero", "display"}, {"huge", "display"}, {"xl", "display"}, {"xxl", "display"},
    {"h1", "display"}, {"largetitle", "display"}, {"big", "display"}, {"giant", "display"}, {"jumbo", "display"},
    {"extralarge", "display"},
    {"title", "title"}, {"h2", "title"}, {"title1", "title"}, {"title2", "title"}, {"large", "title"}, {"lg", "title"},
    {"headline", "headline"}, {"h3", "headline"}, {"title3", "headline"}, {"heading", "headline"}, {"bold", "headline"},
    {"subtitle", "headline"}, {"medium", "headline"}, {"md", "headline"}, {"semibold", "headline"}, {"h4", "headline"},
    {"body", "body"}, {"regular", "body"}, {"normal", "body"}, {"text", "body"}, {"default", "body"}, {"callout", "body"},
    {"base", "body"}, {"p", "body"}, {"subheadline", "body"},
    {"caption", "caption"}, {"small", "caption"}, {"sm", "caption"}, {"footnote", "caption"}, {"caption1", "caption"},
    {"label", "caption"}, {"subhead", "caption"}, {"secondary", "caption"}, {"h5", "caption"},
    {"micro", "micro"}, {"tiny", "micro"}, {"xs", "micro"}, {"mini", "micro"}, {"caption2", "micro"}, {"h6", "micro"},
    {"xsmall", "micro"},
};

// Grid spellings give the width first: "1x2" is tall and "2x1" is wide. Keys are lower-case but a
// target need not be: "widetall" gives "wideTall", so a target must keep its case and would not be
// found if looked up again as it stands. "medium" and "xl" are wide and grand here, while the
// style table reads them as headline and display.
constexpr WordEntry kSizeAliases[] = {
    {"small", "small"}, {"1x1", "small"}, {"s", "small"}, {"systemsmall", "small"}, {"square", "small"}, {"mini", "small"},
    {"tall", "tall"}, {"1x2", "tall"}, {"portrait", "tall"}, {"narrow", "tall"},
    {"wide", "wide"}, {"2x1", "wide"}, {"medium", "wide"}, {"m", "wide"}, {"systemmedium", "wide"}, {"rectangle", "wide"},
    {"landscape", "wide"},
    {"large", "large"}, {"2x2", "large"}, {"l", "large"}, {"systemlarge", "large"}, {"big", "large"},
    {"banner", "banner"}, {"3x1", "banner"}, {"strip", "banner"},
    {"widetall", "wideTall"}, {"3x2", "wideTall"}, {"widelarge", "wideTall"},
    {"huge", "huge"}, {"3x3", "huge"},
    {"panorama", "panorama"}, {"4x2", "panorama"}, {"extrawide", "panorama"},
    {"grand", "grand"}, {"4x3", "grand"}, {"extralarge", "grand"}, {"xl", "grand"}, {"xlarge", "grand"},
    {"systemextralarge", "grand"},
};

// Dots and underscores are part of the key. A target is either a plain token, as "memory" gives
// "ram", or a token with a pattern after a colon, as "year" gives "date:yyyy", so whoever takes
// the target must cope with both. The prefix decides the meaning: "name" is the user but
// "music.name" is the music title. The array feeds both tokenAliases and squashedAliases, and the
// second reads it as Latin-1, so words added here must stay ASCII.
constexpr WordEntry kTokenAliases[] = {
    {"memory", "ram"}, {"mem", "ram"}, {"memory.percent", "ram"}, {"ram.percent", "ram"}, {"ram.usage", "ram"},
    {"memory.usage", "ram"},
    {"memory.used", "ram.used"}, {"memory.total", "ram.total"}, {"memory.free", "ram.free"},
    {"cpu.usage", "cpu"}, {"cpu.percent", "cpu"}, {"cpu.load", "cpu"}, {"cpu.used", "cpu"}, {"cpuusage", "cpu"},
    {"cpu_usage", "cpu"},
    {"battery.percent", "battery"}, {"battery.level", "battery"}, {"battery.charge", "battery"}, {"batterylevel", "battery"},
    {"battery.charging", "battery.state"}, {"battery.status", "battery.state"},
    {"storage", "disk"}, {"disk.percent", "disk"}, {"disk.usage", "disk"},
    {"storage.free", "disk.free"}, {"disk.available", "disk.free"},
    {"storage.used", "disk.used"}, {"storage.total", "disk.total"},
    {"hostname", "host"}, {"computer", "host"}, {"device", "host"}, {"mac", "host"},
    {"username", "user"}, {"name", "user"},
    {"day", "weekday"}, {"dayofweek", "weekday"},
    {"now", "time"}, {"clock", "time"}, {"today", "date"},
    {"year", "date:yyyy"}, {"month", "date:MMMM"}, {"hour", "time:HH"}, {"minute", "time:mm"}, {"second", "time:ss"},
    {"weather.temperature", "weather.temp"}, {"temperature", "weather.temp"}, {"temp", "weather.temp"},
    {"weather.description", "weather.condition"}, {"weather.summary", "weather.condition"},
    {"weather.text", "weather.condition"},
    {"weather.icon", "weather.symbol"},
    {"weather.location", "weather.city"}, {"city", "weather.city"},
    {"weather.max", "weather.high"}, {"weather.hi", "weather.high"},
    {"weather.min", "weather.low"}, {"weather.lo", "weather.low"},
    {"weather.feelslike", "weather.feels"}, {"weather.feels_like", "weather.feels"},
    {"music.song", "music.title"}, {"music.track", "music.title"}, {"music.name", "music.title"},
    {"nowplaying.title", "music.title"}, {"song", "music.title"},
    {"nowplaying.artist", "music.artist"}, {"artist", "music.artist"},
    {"calendar.next", "event.title"}, {"calendar.title", "event.title"}, {"event.name", "event.title"},
    {"nextevent", "event.title"},
    {"event.when", "event.in"},
    {"calendar.time", "event.time"}, {"event.date", "event.time"},
    {"progress.today", "progress.day"}, {"day.progress", "progress.day"},
    {"year.progress", "progress.year"}, {"week.progress", "progress.week"}, {"month.progress", "progress.month"},
};

// Token names that are already right. squashedAliases maps the squashed form of each back to the
// spelling given here, which restores the dots a squashed token has lost. A new token that should
// be found that way needs an entry here, unless an alias already covers its squashed form.
constexpr const char* kSquashedBases[] = {
    "battery.state", "ram.used", "ram.total", "ram.free", "disk.free", "disk.total", "disk.used", "weather.temp",
    "weather.high", "weather.low", "weather.feels", "weather.condition", "weather.symbol", "weather.rain", "weather.city",
    "event.title", "event.time", "event.in", "event.calendar", "music.title", "music.artist", "progress.day",
    "progress.week", "progress.month", "progress.year", "cpu", "ram", "disk", "battery", "uptime", "host", "user", "weekday",
};

// These words enter squashedAliases as written, without a pass through squashToken, so a new one
// must already have the form squashToken returns or it will not be found. Many use a word order
// that no dotted name has: "freedisk", "freespace" and "diskspace" give "disk.free".
constexpr WordEntry kRunTogether[] = {
    {"memoryusage", "ram"}, {"memoryused", "ram.used"}, {"memorytotal", "ram.total"}, {"memoryfree", "ram.free"},
    {"diskusage", "disk"}, {"diskspace", "disk.free"}, {"freedisk", "disk.free"}, {"freespace", "disk.free"},
    {"useddisk", "disk.used"}, {"totaldisk", "disk.total"}, {"usedmemory", "ram.used"}, {"freememory", "ram.free"},
    {"totalmemory", "ram.total"}, {"cpuload", "cpu"}, {"batterypercentage", "battery"}, {"batterypercent", "battery"},
    {"currenttime", "time"}, {"currentdate", "date"}, {"dayname", "weekday"}, {"weekdayname", "weekday"},
    {"nowplaying", "music.title"}, {"currentsong", "music.title"}, {"songtitle", "music.title"},
    {"trackname", "music.title"}, {"currentartist", "music.artist"}, {"songartist", "music.artist"},
    {"nexteventtitle", "event.title"}, {"nexteventtime", "event.time"}, {"eventstart", "event.time"},
    {"yearprogress", "progress.year"}, {"monthprogress", "progress.month"}, {"weekprogress", "progress.week"},
    {"dayprogress", "progress.day"}, {"weathercondition", "weather.condition"}, {"weathertemp", "weather.temp"},
    {"weathertemperature", "weather.temp"}, {"currenttemp", "weather.temp"}, {"currenttemperature", "weather.temp"},
};

// A target can bring its argument along: "usd" gives "currency:USD", name and argument in one
// string, while "money" gives the bare "currency". Similar words part ways: "short" cuts the text,
// "shorten" makes a number compact. "max" means cut here, although kRuleThresholdKeys reads the
// same word as below.
constexpr WordEntry kFilterAliases[] = {
    {"fixed", "round"}, {"tofixed", "round"}, {"decimals", "round"}, {"number", "round"}, {"precision", "round"},
    {"rounded", "round"},
    {"int", "floor"}, {"integer", "floor"}, {"trunc", "floor"},
    {"uppercase", "upper"}, {"caps", "upper"}, {"toupper", "upper"},
    {"capitalize", "title"}, {"titlecase", "title"},
    {"lowercase", "lower"}, {"tolower", "lower"},
    {"truncate", "cut"}, {"limit", "cut"}, {"max", "cut"}, {"maxlength", "cut"}, {"ellipsis", "cut"}, {"trim", "cut"},
    {"short", "cut"},
    {"ago", "relative"}, {"timeago", "relative"}, {"fromnow", "relative"}, {"since", "relative"}, {"humanize", "relative"},
    {"format", "date"}, {"time", "date"}, {"datetime", "date"}, {"strftime", "date"}, {"dateformat", "date"},
    {"or", "default"}, {"fallback", "default"}, {"else", "default"}, {"ifempty", "default"},
    {"money", "currency"}, {"price", "currency"},
    {"usd", "currency:USD"}, {"eur", "currency:EUR"}, {"gbp", "currency:GBP"},
    {"pct", "percent"}, {"percentage", "percent"},
    {"abbr", "compact"}, {"abbreviate", "compact"}, {"si", "compact"}, {"shorten", "compact"},
    {"absolute", "abs"},
    {"multiply", "times"}, {"mul", "times"}, {"x", "times"}, {"mult", "times"},
    {"divide", "div"}, {"dividedby", "div"}, {"divideby", "div"},
    {"add", "plus"}, {"sum", "plus"},
    {"subtract", "minus"}, {"sub", "minus"},
    {"secs", "duration"}, {"seconds", "duration"}, {"elapsed", "duration"},
};

// Names keep their capitals, spaces and umlauts, unlike the lower-case words of the other
// vocabularies, so a comparison has to allow for case itself. German and English names stand side
// by side: "Köln" and "Cologne" both give Europe/Berlin. The umlauts make these bytes UTF-8, and
// reading them as Latin-1 would garble the names. A name shared by several places has one fixed
// answer, as "Portland" gives America/Los_Angeles. An identifier may have three parts, as for
// Buenos Aires.
constexpr WordEntry kCities[] = {
    {"Frankfurt", "Europe/Berlin"}, {"München", "Europe/Berlin"}, {"Munich", "Europe/Berlin"},
    {"Hamburg", "Europe/Berlin"}, {"Köln", "Europe/Berlin"}, {"Cologne", "Europe/Berlin"},
    {"Stuttgart", "Europe/Berlin"}, {"Düsseldorf", "Europe/Berlin"}, {"Leipzig", "Europe/Berlin"},
    {"Dresden", "Europe/Berlin"}, {"Nürnberg", "Europe/Berlin"}, {"Bremen", "Europe/Berlin"},
    {"Salzburg", "Europe/Vienna"}, {"Innsbruck", "Europe/Vienna"}, {"Graz", "Europe/Vienna"},
    {"Basel", "Europe/Zurich"}, {"Bern", "Europe/Zurich"}, {"Genf", "Europe/Zurich"}, {"Geneva", "Europe/Zurich"},
    {"Lausanne", "Europe/Zurich"},
    {"Manchester", "Europe/London"}, {"Liverpool", "Europe/London"}, {"Edinburgh", "Europe/London"},
    {"Glasgow", "Europe/London"}, {"Birmingham", "Europe/London"},
    {"Barcelona", "Europe/Madrid"}, {"Valencia", "Europe/Madrid"}, {"Sevilla", "Europe/Madrid"},
    {"Mailand", "Europe/Rome"}, {"Milan", "Europe/Rome"}, {"Milano", "Europe/Rome"}, {"Neapel", "Europe/Rome"},
    {"Naples", "Europe/Rome"}, {"Florenz", "Europe/Rome"}, {"Florence", "Europe/Rome"}, {"Turin", "Europe/Rome"},
    {"Venedig", "Europe/Rome"}, {"Venice", "Europe/Rome"},
    {"Lyon", "Europe/Paris"}, {"Marseille", "Europe/Paris"}, {"Nizza", "Europe/Paris"}, {"Nice", "Europe/Paris"},
    {"Bordeaux", "Europe/Paris"},
    {"Rotterdam", "Europe/Amsterdam"}, {"Den Haag", "Europe/Amsterdam"},
    {"Antwerpen", "Europe/Brussels"}, {"Antwerp", "Europe/Brussels"},
    {"Göteborg", "Europe/Stockholm"}, {"Gothenburg", "Europe/Stockholm"},
    {"Porto", "Europe/Lisbon"},
    {"Krakau", "Europe/Warsaw"}, {"Krakow", "Europe/Warsaw"},
    {"Sankt Petersburg", "Europe/Moscow"}, {"St Petersburg", "Europe/Moscow"},
    {"Boston", "America/New_York"}, {"Washington", "America/New_York"}, {"Philadelphia", "America/New_York"},
    {"Atlanta", "America/New_York"}, {"Miami", "America/New_York"},
    {"Montreal", "America/Toronto"}, {"Ottawa", "America/Toronto"},
    {"Seattle", "America/Los_Angeles"}, {"San Francisco", "America/Los_Angeles"}, {"San Diego", "America/Los_Angeles"},
    {"Las Vegas", "America/Los_Angeles"}, {"Portland", "America/Los_Angeles"},
    {"Austin", "America/Chicago"}, {"Dallas", "America/Chicago"}, {"Houston", "America/Chicago"},
    {"New Orleans", "America/Chicago"}, {"Minneapolis", "America/Chicago"},
    {"Boulder", "America/Denver"}, {"Salt Lake City", "America/Denver"},
    {"Osaka", "Asia/Tokyo"}, {"Kyoto", "Asia/Tokyo"}, {"Yokohama", "Asia/Tokyo"},
    {"Bangalore", "Asia/Kolkata"}, {"Bengaluru", "Asia/Kolkata"}, {"Mumbai", "Asia/Kolkata"},
    {"Neu-Delhi", "Asia/Kolkata"}, {"New Delhi", "Asia/Kolkata"}, {"Chennai", "Asia/Kolkata"},
    {"Peking", "Asia/Shanghai"}, {"Beijing", "Asia/Shanghai"}, {"Shenzhen", "Asia/Shanghai"},
    {"Guangzhou", "Asia/Shanghai"},
    {"Busan", "Asia/Seoul"}, {"Abu Dhabi", "Asia/Dubai"}, {"Doha", "Asia/Qatar"}, {"Tel Aviv", "Asia/Jerusalem"},
    {"Melbourne", "Australia/Melbourne"}, {"Brisbane", "Australia/Brisbane"}, {"Perth", "Australia/Perth"},
    {"Kapstadt", "Africa/Johannesburg"}, {"Cape Town", "Africa/Johannesburg"},
    {"Rio de Janeiro", "America/Sao_Paulo"}, {"Buenos Aires", "America/Argentina/Buenos_Aires"},
};

// Longest codes first, so "%-d" is replaced before "%d".
constexpr WordEntry kStrftime[] = {
    {"%-d", "d"}, {"%-H", "H"}, {"%-I", "h"}, {"%-m", "M"},
    {"%Y", "yyyy"}, {"%y", "yy"}, {"%m", "MM"}, {"%d", "dd"}, {"%H", "HH"}, {"%I", "hh"}, {"%M", "mm"}, {"%S", "ss"},
    {"%p", "a"}, {"%A", "EEEE"}, {"%a", "EEE"}, {"%B", "MMMM"}, {"%b", "MMM"}, {"%e", "d"},
};

// There is a single target, so finding the word at all is the answer. The weekly words have their
// own table, which lets a caller test for the day and the week separately.
constexpr WordEntry kResetDay[] = {
    {"day", "day"},
    {"daily", "day"},
    {"everyday", "day"},
    {"midnight", "day"},
    {"1d", "day"},
};

// "7d" means a week here as it does in kSpans, but the two lists are not interchangeable:
// "everyweek" stands only here, and "7days" only there.
constexpr WordEntry kResetWeek[] = {
    {"week", "week"},
    {"weekly", "week"},
    {"everyweek", "week"},
    {"7d", "week"},
};

// Left and right become leading and trailing. "flexstart" and "flexend" are the CSS values without
// their hyphen, so hyphens must be gone before the comparison or those values are missed.
constexpr WordEntry kAlignments[] = {
    {"leading", "leading"},
    {"left", "leading"},
    {"start", "leading"},
    {"flexstart", "leading"},
    {"center", "center"},
    {"centre", "center"},
    {"middle", "center"},
    {"centered", "center"},
    {"trailing", "trailing"},
    {"right", "trailing"},
    {"end", "trailing"},
    {"flexend", "trailing"},
};

// These words say how free room is shared out, not which edge things sit on, so they are kept
// apart from kAlignments. The CSS variants between, around and evenly end in the same target, and
// their difference is not kept.
constexpr WordEntry kSpreadWords[] = {
    {"spacebetween", "spread"},
    {"between", "spread"},
    {"justify", "spread"},
    {"spread", "spread"},
    {"spacearound", "spread"},
    {"spaceevenly", "spread"},
};

// Strict and inclusive comparisons share a target: ">" and ">=" both give "above", so the target
// alone no longer tells whether the limit itself counts. Signs are keys too, so a cleanup that
// strips all punctuation would leave nothing of "!=" to look up. Targets such as "notEquals" keep
// their capital although the keys are lower-case.
constexpr WordEntry kConditionTests[] = {
    {"above", "above"},
    {">", "above"},
    {">=", "above"},
    {"gt", "above"},
    {"gte", "above"},
    {"greater", "above"},
    {"greaterthan", "above"},
    {"over", "above"},
    {"morethan", "above"},
    {"below", "below"},
    {"<", "below"},
    {"<=", "below"},
    {"lt", "below"},
    {"lte", "below"},
    {"less", "below"},
    {"lessthan", "below"},
    {"under", "below"},
    {"equals", "equals"},
    {"==", "equals"},
    {"=", "equals"},
    {"eq", "equals"},
    {"equal", "equals"},
    {"is", "equals"},
    {"equalto", "equals"},
    {"notequals", "notEquals"},
    {"!=", "notEquals"},
    {"ne", "notEquals"},
    {"neq", "notEquals"},
    {"not", "notEquals"},
    {"isnot", "notEquals"},
    {"notequal", "notEquals"},
    {"empty", "empty"},
    {"isempty", "empty"},
    {"missing", "empty"},
    {"blank", "empty"},
    {"none", "empty"},
    {"null", "empty"},
    {"notempty", "notEmpty"},
    {"exists", "notEmpty"},
    {"nonempty", "notEmpty"},
    {"hasvalue", "notEmpty"},
    {"present", "notEmpty"},
    {"isnotempty", "notEmpty"},
    {"set", "notEmpty"},
    {"truthy", "notEmpty"},
};

// Rules know two directions, so equality and emptiness words from kConditionTests have no entry
// here. The lists differ the other way as well: "smaller" and "more" are understood for rules but
// not listed for conditions.
constexpr WordEntry kRuleOperators[] = {
    {"below", "below"},
    {"<", "below"},
    {"<=", "below"},
    {"lt", "below"},
    {"lte", "below"},
    {"less", "below"},
    {"lessthan", "below"},
    {"under", "below"},
    {"smaller", "below"},
    {"above", "above"},
    {">", "above"},
    {">=", "above"},
    {"gt", "above"},
    {"gte", "above"},
    {"greater", "above"},
    {"greaterthan", "above"},
    {"over", "above"},
    {"more", "above"},
    {"morethan", "above"},
};

// The target names the family of the action and drops the detail. "increment" and "decrement" both
// give "count", and "starttimer", "stoptimer" and "resettimer" all give "timer", so a caller that
// needs the direction or the command must read it from the original word before replacing it.
constexpr WordEntry kActionKinds[] = {
    {"open", "open"},
    {"url", "open"},
    {"link", "open"},
    {"web", "open"},
    {"openurl", "open"},
    {"browser", "open"},
    {"website", "open"},
    {"openlink", "open"},
    {"openweb", "open"},
    {"href", "open"},
    {"app", "app"},
    {"openapp", "app"},
    {"launch", "app"},
    {"application", "app"},
    {"launchapp", "app"},
    {"openapplication", "app"},
    {"shortcut", "shortcut"},
    {"runshortcut", "shortcut"},
    {"shortcuts", "shortcut"},
    {"run", "shortcut"},
    {"copy", "copy"},
    {"clipboard", "copy"},
    {"copytext", "copy"},
    {"copytoclipboard", "copy"},
    {"refresh", "refresh"},
    {"reload", "refresh"},
    {"update", "refresh"},
    {"refetch", "refresh"},
    {"count", "count"},
    {"counter", "count"},
    {"increment", "count"},
    {"add", "count"},
    {"decrement", "count"},
    {"plus", "count"},
    {"minus", "count"},
    {"tally", "count"},
    {"choose", "choose"},
    {"choice", "choose"},
    {"switch", "choose"},
    {"select", "choose"},
    {"setchoice", "choose"},
    {"tab", "choose"},
    {"pick", "choose"},
    {"timer", "timer"},
    {"starttimer", "timer"},
    {"stoptimer", "timer"},
    {"toggletimer", "timer"},
    {"resettimer", "timer"},
    {"stopwatch", "timer"},
    {"startstop", "timer"},
    {"set", "set"},
    {"setvar", "set"},
    {"setvariable", "set"},
    {"variable", "set"},
    {"var", "set"},
    {"setvalue", "set"},
    {"assign", "set"},
    {"store", "set"},
    {"save", "set"},
};

// Lengths and habits of speech meet in three spans: "24h", "today" and "daily" give "day", and
// "30d" stands for a month. Other lengths have no entry; "14d", for example, is not found.
constexpr WordEntry kSpans[] = {
    {"day", "day"},
    {"24h", "day"},
    {"24hours", "day"},
    {"today", "day"},
    {"1d", "day"},
    {"daily", "day"},
    {"week", "week"},
    {"7d", "week"},
    {"7days", "week"},
    {"weekly", "week"},
    {"month", "month"},
    {"30d", "month"},
    {"30days", "month"},
    {"monthly", "month"},
};

// "bold", "semibold", "medium", "regular" and "normal" are also words of the style table, where
// "bold" gives "headline". Which table applies therefore has to follow from the field the word was
// found in, not from the word.
constexpr WordEntry kWeights[] = {
    {"light", "light"},
    {"thin", "light"},
    {"regular", "regular"},
    {"normal", "regular"},
    {"medium", "medium"},
    {"semibold", "semibold"},
    {"demibold", "semibold"},
    {"bold", "bold"},
    {"heavy", "heavy"},
    {"black", "heavy"},
};

// "free" and "absolute" lead to the same layout, as do "stack" and "overlay". Note that "stack"
// alone means layers on top of each other; side by side is "hstack" and one below the other is
// "vstack".
constexpr WordEntry kLayoutWords[] = {
    {"row", "row"}, {"horizontal", "row"}, {"hstack", "row"}, {"sidebyside", "row"},
    {"column", "column"}, {"vertical", "column"}, {"vstack", "column"}, {"col", "column"},
    {"stack", "stack"}, {"layers", "stack"}, {"zstack", "stack"}, {"overlay", "stack"},
    {"grid", "grid"},
    {"free", "free"}, {"canvas", "free"}, {"absolute", "free"},
};
// A subset of kConditionTests with the same targets, without the signs and without the emptiness
// tests. The order matters to a reader that stops at its first hit: the words for above come
// before those for below, then equals, then notEquals.
constexpr WordEntry kConditionTestKeys[] = {
    {"above", "above"}, {"greaterthan", "above"}, {"gt", "above"}, {"below", "below"}, {"lessthan", "below"}, {"lt", "below"}, {"equals", "equals"}, {"eq", "equals"}, {"notequals", "notEquals"}, {"ne", "notEquals"},
};
// "max" gives "below" and "min" gives "above": a maximum of 20 describes the values under 20, a
// minimum of 20 those over it. Unlike in kConditionTestKeys, the words for below come first, so a
// reader that stops at its first hit prefers below.
constexpr WordEntry kRuleThresholdKeys[] = {
    {"below", "below"}, {"lessthan", "below"}, {"lt", "below"}, {"under", "below"}, {"max", "below"}, {"above", "above"}, {"greaterthan", "above"}, {"gt", "above"}, {"over", "above"}, {"min", "above"},
};

// Copies word and target into strings the hash owns. The text is read as UTF-8, which covers ASCII
// as well. If a word stands twice in the array, the later entry silently replaces the earlier one,
// so the order of entries matters for duplicates.
QHash<QString, QString> hashOf(std::span<const WordEntry> entries)
{
    QHash<QString, QString> t;
    // One allocation up front spares the table from growing while it fills. The cast turns the
    // unsigned size of the span into the signed type Qt uses for sizes.
    t.reserve(qsizetype(entries.size()));
    for (const WordEntry& e : entries)
        t.insert(QString::fromUtf8(e.word), QString::fromUtf8(e.target));
    return t;
}

} // namespace

// The span points straight at the constant array, which lives as long as the program, so a caller
// may keep it. In this raw form a missing style is nullptr; typeAliases turns it into an empty
// string.
std::span<const KindEntry> typeAliasEntries() { return kTypeAliases; }
std::span<const WordEntry> styleAliasEntries() { return kStyleAliases; }
std::span<const WordEntry> sizeAliasEntries() { return kSizeAliases; }
std::span<const WordEntry> tokenAliasEntries() { return kTokenAliases; }
std::span<const WordEntry> filterAliasEntries() { return kFilterAliases; }
// There is no hash for cities, so finding one means walking the entries. The words must be decoded
// as UTF-8 before they are compared.
std::span<const WordEntry> cityEntries() { return kCities; }
// Case carries meaning in these codes: "%m" is the month and gives "MM", "%M" is the minute and
// gives "mm". They must be matched case-sensitively. As an example, "%d.%m.%Y" becomes
// "dd.MM.yyyy".
std::span<const WordEntry> strftimeEntries() { return kStrftime; }

// Smaller vocabularies, read in order.
std::span<const WordEntry> layoutWords() { return kLayoutWords; }
std::span<const WordEntry> conditionTestKeys() { return kConditionTestKeys; }
std::span<const WordEntry> ruleThresholdKeys() { return kRuleThresholdKeys; }
std::span<const WordEntry> resetDay() { return kResetDay; }
std::span<const WordEntry> resetWeek() { return kResetWeek; }
std::span<const WordEntry> alignments() { return kAlignments; }
std::span<const WordEntry> spreadWords() { return kSpreadWords; }
// The words here are values that name a test; conditionTestKeys holds the shorter list without
// signs or emptiness words.
std::span<const WordEntry> conditionTests() { return kConditionTests; }
std::span<const WordEntry> ruleOperators() { return kRuleOperators; }
std::span<const WordEntry> actionKinds() { return kActionKinds; }
std::span<const WordEntry> spans() { return kSpans; }
std::span<const WordEntry> weights() { return kWeights; }

// Looks up the kind together with the style the word implies: "title" gives kind "text" and style
// "title", "label" gives kind "text" and an empty style. The reference stays valid for the whole
// run, and a caller should use a lookup that does not assume the word exists.
const QHash<QString, KindAlias>& typeAliases()
{
    // The language runs this initialiser once, even when several threads arrive together; the
    // others wait until the table is complete.
    static const QHash<QString, KindAlias> table = [] {
        QHash<QString, KindAlias> t;
        // Words, kinds and styles are read as Latin-1 here, so the type table has to stay ASCII. A
        // nullptr style becomes an empty string, which lets callers test for emptiness instead of
        // a null pointer.
        for (const KindEntry& e : kTypeAliases)
            t.insert(QString::fromLatin1(e.word),
                     KindAlias{QString::fromLatin1(e.kind), e.style ? QString::fromLatin1(e.style) : QString()});
        return t;
    }();
    return table;
}

const QHash<QString, QString>& styleAliases()
{
    static const QHash<QString, QString> table = hashOf(kStyleAliases);
    return table;
}

const QHash<QString, QString>& sizeAliases()
{
    static const QHash<QString, QString> table = hashOf(kSizeAliases);
    return table;
}

// Matches a token exactly as written, dots included: "memory.used" gives "ram.used". Spellings
// with other separators or none are the business of squashedAliases.
const QHash<QString, QString>& tokenAliases()
{
    static const QHash<QString, QString> table = hashOf(kTokenAliases);
    return table;
}

// Finds a token by its squashed form, so the caller must pass its text through squashToken first.
// Three sources are merged in a fixed order, and where two yield the same key the later one wins:
// aliases, then proper names, then the run-together words.
const QHash<QString, QString>& squashedAliases()
{
    // squashToken runs inside this initialiser, so it must not call squashedAliases itself:
    // entering a static's initialiser again while it is still running is undefined behaviour.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // Different aliases may squash to one key. That does no harm while they share a target, as
        // "cpu.usage" and "cpu_usage" do, so new aliases that squash alike should agree too.
        for (const WordEntry& e : kTokenAliases)
            t.insert(squashToken(QString::fromLatin1(e.word)), QString::fromLatin1(e.target));
        // Proper names come after the aliases, so a real token keeps its own meaning even if an
        // alias squashes to the same key.
        for (const char* base : kSquashedBases)
            t.insert(squashToken(QString::fromLatin1(base)), QString::fromLatin1(base));
        // The last word belongs to these entries, which override both earlier sources on an equal
        // key.
        for (const WordEntry& e : kRunTogether)
            t.insert(QString::fromLatin1(e.word), QString::fromLatin1(e.target));
        return t;
    }();
    return table;
}

// Gives the filter name, possibly with an argument after a colon, so "eur" yields "currency:EUR"
// and the caller has to treat the result as a whole filter, not as a bare name.
const QHash<QString, QString>& filterAliases()
{
    static const QHash<QString, QString> table = hashOf(kFilterAliases);
    return table;
}

} // namespace qv::CustomWidgetImporter
