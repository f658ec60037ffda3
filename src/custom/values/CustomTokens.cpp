/*
 * Finds brace tokens in widget text, judges whether they are known, and turns them into strings,
 * numbers or typed values read from a CustomValueBag. Text passes through scan, which cuts out the
 * tokens, and then split, which parts a base from its filters; the syntax checks and the rendering
 * both build on these two. Rendering has two routes: a bare base is written out directly, while a
 * filtered one first becomes a CustomValue that the filters change in turn. An empty optional
 * means the token has no answer, and render then leaves it in the text with its braces; a dash
 * stands for a token that is understood but has no value at the moment. Formulas call back into
 * number for their references, and both the check and the evaluation refuse a formula inside a
 * formula.
 */
#include "CustomTokens.h"

#include "CustomCalc.h"
#include "CustomFilters.h"
#include "CustomJSON.h"
#include "CustomValueBag.h"
#include "CustomZones.h"
#include "services/custom/CustomVariables.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <cmath>

namespace qv::CustomTokens {

namespace {

QSet<QString> setOf(std::initializer_list<const char*> names)
{
    QSet<QString> s;
    for (const char* n : names)
        s.insert(QString::fromLatin1(n));
    return s;
}

// The names this code answers itself. Listing a name makes it known to isKnownBase but gives it no
// value: it also needs a branch in uncappedString or reading.
const QSet<QString>& plainNames()
{
    static const QSet<QString> s = setOf({"time", "date", "weekday", "battery", "battery.state", "cpu", "ram",
                                          "ram.used", "ram.total", "ram.free", "disk", "disk.free", "disk.total",
                                          "disk.used", "host", "user", "uptime"});
    return s;
}

bool startsWith(const QString& s, const char* prefix)
{
    return s.startsWith(QLatin1String(prefix));
}

// The prefix before the first ":" and the rest; none without a colon.
std::optional<std::pair<QString, QString>> prefixed(const QString& base)
{
    const qsizetype colon = base.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    // Only the first colon parts the base, so "time:HH:mm" gives "time" and "HH:mm", and a pattern
    // or path may hold colons of its own.
    return std::make_pair(base.left(colon), base.mid(colon + 1));
}

// Handed to CustomCalc::isValid as the test for each reference. It calls isKnownBase, which calls
// the formula check, so refusing "calc:" here is what keeps the two from nesting. A reference is a
// bare base, hence no "|".
bool isFormulaReference(const QString& ref)
{
    return !startsWith(ref, "calc:") && !ref.contains(u'|') && isKnownBase(ref);
}

} // namespace

// ---------------------------------------------------------------- syntax

bool isValidName(QStringView name)
{
    // One rule for every name a widget uses: the variables' own.
    return name.size() <= CustomVariables::maxNameLength && CustomVariables::isValidName(name.toString());
}

const QSet<QString>& appNames()
{
    static const QSet<QString> s = setOf({"weather.temp", "weather.high", "weather.low", "weather.feels",
                                          "weather.condition", "weather.symbol", "weather.rain", "weather.city",
                                          "event.title", "event.time", "event.in", "event.calendar", "event.start",
                                          "music.title", "music.artist", "progress.day", "progress.week",
                                          "progress.month", "progress.year"});
    return s;
}

// Serves two checks: isKnownBase accepts these names, and isSchema4Token reports a token that uses
// one. A name moved to another set changes the second answer too.
const QSet<QString>& schema4Names()
{
    static const QSet<QString> s = setOf({"gpu", "battery.time", "greeting", "ip", "net.down", "net.up", "moon.phase",
                                          "moon.percent", "moon.symbol", "moon.age", "moon.full", "moon.new",
                                          "sun.rise", "sun.set", "sun.daylight", "weather.wind", "music.album",
                                          "temp.chip", "temp.battery", "temp.storage", "temp.max", "fan",
                                          "fan.percent", "power"});
    return s;
}

// Known to isKnownBase like the other sets, but not consulted by isSchema4Token.
const QSet<QString>& schema5Names()
{
    static const QSet<QString> s = setOf({"week", "dayofyear", "quarter", "front", "apps"});
    return s;
}

// Prefixes that need something after the colon: a readable date for "days" and "countdown", a
// valid name for the others. isKnownBase makes that distinction.
const QSet<QString>& appPrefixed()
{
    static const QSet<QString> s = setOf({"days", "countdown", "count", "checked", "choice", "timer", "running", "var"});
    return s;
}

// Tokens come out in text order and never overlap, which render relies on when it copies the text
// between them. In "a {cpu} b" the one token is "cpu" with start 2 and length 5.
QList<Found> scan(const QString& text)
{
    QList<Found> out;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        // The first "}" closes the token, whatever lies between, so "{a{b}" holds the token "a{b".
        // A "{" that is never closed ends the scan and stays plain text.
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        out.append({text.mid(open + 1, close - open - 1), open, close - open + 1});
        from = close + 1;
    }
    return out;
}

// Splitting gives at least one piece even for an empty token, so first() has something to return.
// "cpu | x" gives the base "cpu" and the filter "x". An empty piece is kept as an empty filter, so
// "cpu|" has one filter and isKnown has to judge it. A "|" inside a formula ends the base as well.
Parts split(const QString& token)
{
    const QStringList pieces = token.split(u'|');
    Parts p;
    p.base = CustomValue::trimBlanks(pieces.first()).toString();
    for (qsizetype i = 1; i < pieces.size(); ++i)
        p.filters.append(CustomValue::trimBlanks(pieces[i]).toString());
    return p;
}

// Judges a base without filters and without any values, so a known base may still have nothing to
// show. The fixed names come first, then the forms whose remainder needs a check of its own.
bool isKnownBase(const QString& base)
{
    if (plainNames().contains(base) || appNames().contains(base) || schema4Names().contains(base)
        || schema5Names().contains(base))
        return true;
    // At least one character must follow the five of "pick:".
    if (startsWith(base, "pick:"))
        return base.size() > 5;
    if (startsWith(base, "calc:")) {
        const QString formula = base.mid(5);
        if (formula.trimmed().isEmpty())
            return false;
        return CustomCalc::isValid(formula, isFormulaReference);
    }
    // A base that CustomZones can split is decided here for good: it needs a zone that was
    // recognised, and what is left without the zone must be known by itself. The prefix checks
    // below are not tried for it.
    if (const auto place = CustomZones::split(base))
        return place->zone.has_value() && isKnownBase(place->token);
    if (base == QLatin1String("item"))
        return true;
    const auto parts = prefixed(base);
    if (!parts || parts->second.isEmpty())
        return false;
    const QString& prefix = parts->first;
    const QString& rest = parts->second;
    if (prefix == QLatin1String("time") || prefix == QLatin1String("date") || prefix == QLatin1String("data")
        || prefix == QLatin1String("item"))
        return true;
    if (appPrefixed().contains(prefix)) {
        // The rest must read as a date, as in "days:2030-01-01"; a name would be refused here.
        if (prefix == QLatin1String("days") || prefix == QLatin1String("countdown"))
            return CustomValue::fromText(rest).dateReading().has_value();
        return isValidName(rest);
    }
    // For "data.shop:price" the prefix is "data.shop", and the name tested is "shop", what follows
    // the five characters of "data.".
    if (startsWith(prefix, "data."))
        return isValidName(QStringView(prefix).sliced(5));
    return false;
}

// One unknown filter makes the whole token unknown, however good its base is. uncappedString uses
// this to leave such a token unrendered.
bool isKnown(const QString& token)
{
    const Parts p = split(token);
    for (const QString& f : p.filters)
        if (!CustomFilters::isKnown(f))
            return false;
    return isKnownBase(p.base);
}

// Gives the tokens without braces, in text order, with repeats kept.
QStringList unknownTokens(const QString& text)
{
    QStringList out;
    for (const Found& f : scan(text))
        if (!isKnown(f.token))
            out.append(f.token);
    return out;
}

// Looks through formulas: a "calc:" token is replaced by the references in its formula, so callers
// see what the text really depends on. Other tokens keep their filters, which is why callers split
// each leaf again before they compare its base.
QStringList leaves(const QString& text)
{
    QStringList out;
    for (const Found& f : scan(text)) {
        const Parts p = split(f.token);
        if (startsWith(p.base, "calc:"))
            out += CustomCalc::references(p.base.mid(5));
        else
            out.append(f.token);
    }
    return out;
}

// "data.shop:price" names the source "shop". A plain "data:price" names none, and neither does
// "data.shop" without a colon.
std::optional<QString> namedSource(const QString& token)
{
    const Parts p = split(token);
    const auto parts = prefixed(p.base);
    if (!parts || !startsWith(parts->first, "data."))
        return std::nullopt;
    const QString name = parts->first.mid(5);
    return isValidName(name) ? std::optional<QString>(name) : std::nullopt;
}

bool isSchema4Token(const QString& token)
{
    const Parts p = split(token);
    if (startsWith(p.base, "calc:") || startsWith(p.base, "checked:") || schema4Names().contains(p.base))
        return true;
    // A filter is looked up by the part before its first colon, so its argument plays no role.
    for (const QString& f : p.filters)
        if (CustomFilters::isSchema4(f.section(u':', 0, 0)))
            return true;
    return false;
}

// Tells which groups of app values a text draws on, including those used inside formulas. A
// missing text, or one with no grouped token, gives an empty set. A base added to the language
// needs a line here if its values belong to a group.
QSet<QString> appGroups(const std::optional<QString>& text)
{
    QSet<QString> groups;
    if (!text)
        return groups;
    for (const QString& leaf : leaves(*text)) {
        const QString base = split(leaf).base;
        // Sun times belong to the weather group, so a text that shows only "sun.rise" still asks
        // for "weather".
        if (startsWith(base, "sun.") || startsWith(base, "weather."))
            groups.insert(QStringLiteral("weather"));
        if (startsWith(base, "net.") || base == QLatin1String("ip"))
            groups.insert(QStringLiteral("net"));
        if (startsWith(base, "temp.") || base == QLatin1String("fan") || base == QLatin1String("fan.percent")
            || base == QLatin1String("power"))
            groups.insert(QStringLiteral("sensor"));
        if (startsWith(base, "event."))
            groups.insert(QStringLiteral("event"));
        if (startsWith(base, "music."))
            groups.insert(QStringLiteral("music"));
        if (startsWith(base, "count:") || startsWith(base, "checked:"))
            groups.insert(QStringLiteral("count"));
        if (startsWith(base, "choice:"))
            groups.insert(QStringLiteral("choice"));
        if (startsWith(base, "var:"))
            groups.insert(QStringLiteral("var"));
        if (startsWith(base, "timer:") || startsWith(base, "running:"))
            groups.insert(QStringLiteral("timer"));
        if (base == QLatin1String("front") || base == QLatin1String("apps"))
            groups.insert(QStringLiteral("apps"));
    }
    return groups;
}

// Counts both the unnamed source ("data:") and named ones ("data."), also inside formulas. List
// items do not count.
bool referencesSourceData(const std::optional<QString>& text)
{
    if (!text)
        return false;
    for (const QString& leaf : leaves(*text)) {
        const QString base = split(leaf).base;
        if (base == QLatin1String("data") || startsWith(base, "data:") || startsWith(base, "data."))
            return true;
    }
    return false;
}

// Works by exclusion: the lists name what stays put, and whatever they miss counts as following
// the clock. A new base is therefore taken as changing until it is added here. Formulas are not
// looked into, so "{calc:cpu}" gives true although "cpu" alone is steady.
bool followsClock(const QString& text)
{
    static const QSet<QString> steady = setOf({"battery", "battery.state", "battery.time", "cpu", "ram", "ram.used",
                                               "ram.total", "ram.free", "disk", "disk.free", "disk.total", "disk.used",
                                               "gpu", "host", "user", "ip", "net.down", "net.up", "fan", "fan.percent",
                                               "power", "item"});
    static const QSet<QString> steadyPrefixes = setOf({"data", "item", "count", "checked", "choice", "var"});
    for (const Found& f : scan(text)) {
        const Parts p = split(f.token);
        // Filters are tested before the base, because a relative date changes with time even when
        // the value under it does not.
        for (const QString& filter : p.filters)
            if (filter.startsWith(QLatin1String("relative")))
                return true;
        const QString& base = p.base;
        if (steady.contains(base) || startsWith(base, "temp."))
            continue;
        if (const auto parts = prefixed(base);
            parts && (steadyPrefixes.contains(parts->first) || startsWith(parts->first, "data.")))
            continue;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- rendering

namespace {

// Stands for a token that is understood but has no value now. Returning nothing instead would put
// the braces back into the text.
const QString& dash()
{
    static const QString d(QChar(0x2014));
    return d;
}

QString timeText(const QDateTime& now)
{
    return Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle)->format(now);
}

QString patternText(const QDateTime& now, const QString& pattern)
{
    // Patterns past any sensible length are not formatted at all.
    if (pattern.size() > 64)
        return {};
    return Formatters::date(pattern)->format(now);
}

QString grouped(double x, int decimals)
{
    return CustomFilters::number(x, decimals);
}

QString uptimeText(double seconds)
{
    // The clamp comes before the cast, since turning a NaN or a too large double into an integer
    // is undefined. Negative and non-finite uptimes count as 0.
    const qint64 s = !std::isfinite(seconds) || seconds < 0 ? 0 : qint64(std::min(seconds, 9.0e15));
    // 93784 seconds give 1 day, 2 hours and 3 minutes. Only the two largest units are shown, so
    // that reads "1d 2h" in the fallback text and the minutes are dropped.
    const qint64 days = s / 86400, hours = (s % 86400) / 3600, minutes = (s % 3600) / 60;
    if (s < 3600)
        return L(QStringLiteral("custom.value.uptimeMinutes"), QStringLiteral("%dm"), minutes);
    if (s < 86400)
        return L(QStringLiteral("custom.value.uptimeHours"), QStringLiteral("%1$dh %2$dm"), hours, minutes);
    return L(QStringLiteral("custom.value.uptimeDays"), QStringLiteral("%1$dd %2$dh"), days, hours);
}

// The machine's readings as plain numbers: shares as 0 to 100, sizes divided by 1024 three times,
// uptime in hours. Battery and uptime come before the test for a system snapshot because they do
// not need one.
std::optional<double> reading(const QString& base, const CustomValueBag& values)
{
    constexpr double gib = 1073741824.0;
    if (base == QLatin1String("battery")) {
        if (!values.battery || values.battery->percent < 0)
            return std::nullopt;
        return double(values.battery->percent);
    }
    // 7200 seconds read as 2. The text form is made by uptimeText instead, so these hours are what
    // filters, formulas and number get to see.
    if (base == QLatin1String("uptime"))
        return values.uptime / 3600;
    if (!values.system)
        return std::nullopt;
    const SystemSnapshot& s = *values.system;
    std::optional<double> r;
    // The snapshot holds the load as a fraction: 0.25 becomes 25. The shares of memory and disk
    // below are worked out from sizes, and a total of 0 gives no reading rather than a division by
    // zero.
    if (base == QLatin1String("cpu"))
        r = s.cpu * 100;
    else if (base == QLatin1String("ram"))
        r = s.ramTotal > 0 ? std::optional<double>(s.ramUsed / s.ramTotal * 100) : std::nullopt;
    else if (base == QLatin1String("ram.used"))
        r = s.ramUsed / gib;
    else if (base == QLatin1String("ram.total"))
        r = s.ramTotal / gib;
    else if (base == QLatin1String("ram.free"))
        r = (s.ramTotal - s.ramUsed) / gib;
    else if (base == QLatin1String("disk"))
        r = s.diskTotal > 0 ? std::optional<double>((s.diskTotal - s.diskFree) / s.diskTotal * 100) : std::nullopt;
    else if (base == QLatin1String("disk.free"))
        r = s.diskFree / gib;
    else if (base == QLatin1String("disk.total"))
        r = s.diskTotal / gib;
    else if (base == QLatin1String("disk.used"))
        r = (s.diskTotal - s.diskFree) / gib;
    if (r && !std::isfinite(*r))
        return std::nullopt;
    return r;
}

// The one place where a base becomes a number, used by number, by rawValue and by the unfiltered
// output. Each kind of base that is recognised gives its answer or none; it does not fall through
// to the machine's readings.
std::optional<double> baseNumber(const QString& base, const CustomValueBag& values)
{
    if (startsWith(base, "calc:")) {
        return CustomCalc::evaluate(base.mid(5), [&](const QString& ref) -> std::optional<double> {
            // number does not check its token with isKnown first, so evaluation has to refuse
            // nested formulas itself. Without this a formula could evaluate another one through
            // number.
            if (startsWith(ref, "calc:"))
                return std::nullopt;
            return number(ref, values);
        });
    }
    if (base == QLatin1String("item"))
        return values.item ? values.item->number(QString()) : std::nullopt;
    // An app value that is text still counts if it reads as a number, so "12,5" gives 12.5. A date
    // or an empty value gives none, and the search ends here either way.
    if (const auto app = appValue(base, values)) {
        if (app->kind() == CustomValue::Kind::number)
            return app->number();
        if (app->kind() == CustomValue::Kind::text)
            return CustomValue::readNumber(app->text());
        return std::nullopt;
    }
    if (startsWith(base, "data:"))
        return values.data ? values.data->number(base.mid(5)) : std::nullopt;
    if (const auto doc = document(base, values))
        return doc->document ? doc->document->number(doc->path) : std::nullopt;
    return reading(base, values);
}

// Makes the text of one token before the length limit. An empty result means "leave the token as
// written"; a dash means "known, but nothing to show". `cut` is handed on to the filters, which
// may shorten a value before resolveString does.
std::optional<QString> uncappedString(const QString& token, const CustomValueBag& values, bool* cut)
{
    const Parts p = split(token);
    const QString& base = p.base;
    if (!p.filters.isEmpty()) {
        if (!isKnown(token))
            return std::nullopt;
        // Filters start from the typed value, not from the finished text: after "time" they
        // receive the full moment, after "uptime" a number of hours. They run from left to right,
        // each on the result of the one before.
        CustomValue v = rawValue(base, values);
        for (const QString& f : p.filters)
            v = CustomFilters::apply(f, v, values.now, cut);
        return CustomFilters::text(v, values.now);
    }
    if (startsWith(base, "calc:")) {
        if (!isKnownBase(base))
            return std::nullopt;
        const auto n = baseNumber(base, values);
        if (!n)
            return dash();
        const double x = *n;
        // Whole results get no decimals, results from 100 up in size get one, and smaller ones
        // two: 3 has none, 123.456 one, 12.345 two.
        const bool whole = x == std::round(x);
        return grouped(x, whole ? 0 : (std::fabs(x) >= 100 ? 1 : 2));
    }
    if (const auto app = appValue(base, values))
        return app->isNone() ? dash() : CustomFilters::text(*app, values.now);
    // Has to come before the "time:" and "date:" branches, which would take the zone as part of
    // the pattern. Plain "time" leaves the pattern empty; for "time:HH:mm" everything after the
    // first colon is the pattern, "HH:mm".
    if (const auto place = CustomZones::split(base); place && place->zone) {
        QString pattern;
        if (place->token == QLatin1String("date"))
            pattern = QStringLiteral("d MMM");
        else if (place->token == QLatin1String("weekday"))
            pattern = QStringLiteral("EEEE");
        else if (place->token != QLatin1String("time"))
            pattern = place->token.section(u':', 1);
        const QString s = CustomZones::format(values.now, pattern, *place->zone);
        if (!s.isEmpty())
            return s;
        return std::nullopt;
    }
    if (base == QLatin1String("data"))
        return std::nullopt;
    if (const auto doc = document(base, values)) {
        // Two gaps end in the same dash: the document is not there, or it is there but has nothing
        // at the path.
        if (!doc->document)
            return dash();
        return doc->document->string(doc->path).value_or(dash());
    }
    if (startsWith(base, "data:")) {
        if (!values.data)
            return dash();
        return values.data->string(base.mid(5)).value_or(dash());
    }
    if (startsWith(base, "time:") || startsWith(base, "date:")) {
        // Both prefixes are five characters long and take the same patterns, so "time:" can show a
        // day and "date:" an hour. An empty result, as for a pattern over the limit in
        // patternText, leaves the token as written.
        const QString s = patternText(values.now, base.mid(5));
        return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
    }
    if (base == QLatin1String("time"))
        return timeText(values.now);
    if (base == QLatin1String("date"))
        return Formatters::date(Formatters::skeletonPattern(QStringLiteral("dMMM")))->format(values.now);
    if (base == QLatin1String("weekday"))
        return Formatters::date(Formatters::skeletonPattern(QStringLiteral("EEEE")))->format(values.now);
    if (base == QLatin1String("battery.state")) {
        if (!values.battery || !values.battery->hasBattery)
            return dash();
        return values.battery->isCharging ? L(QStringLiteral("custom.value.charging"), QStringLiteral("Charging"))
                                          : L(QStringLiteral("custom.value.onBattery"), QStringLiteral("On battery"));
    }
    if (base == QLatin1String("host"))
        return values.host;
    if (base == QLatin1String("user"))
        return values.user;
    if (base == QLatin1String("uptime"))
        return uptimeText(values.uptime);
    // What is left are the numeric readings. One that is missing gives no dash here: the token
    // stays in the text with its braces.
    const auto n = baseNumber(base, values);
    if (!n)
        return std::nullopt;
    // The four shares are shown without decimals, the other readings, such as "disk.free", with
    // one.
    const bool whole = base == QLatin1String("battery") || base == QLatin1String("cpu") || base == QLatin1String("ram")
        || base == QLatin1String("disk");
    return grouped(*n, whole ? 0 : 1);
}

// Every rendered value is cut at the longest value, however it was made.
std::optional<QString> resolveString(const QString& token, const CustomValueBag& values, bool* cut = nullptr)
{
    auto s = uncappedString(token, values, cut);
    if (s && s->size() > CustomFilters::longestValue)
        s = CustomFilters::capped(*s, cut);
    return s;
}

} // namespace

// Has three outcomes that callers must tell apart: no place at all means the base is no document
// token and the next reader is tried; a place without a document means the token is right but its
// data is not there; otherwise the path is read. An empty path stands for the item itself. The
// unnamed "data:" is not handled here, so callers read values.data themselves.
std::optional<DocumentPlace> document(const QString& base, const CustomValueBag& values)
{
    if (base == QLatin1String("item"))
        return DocumentPlace{values.item, QString()};
    const auto parts = prefixed(base);
    if (parts && parts->first == QLatin1String("item"))
        return DocumentPlace{values.item, parts->second};
    // namedSource gives a name only for a base with a colon, so `parts` is set whenever this
    // branch is taken.
    if (const auto name = namedSource(base))
        return DocumentPlace{values.document(*name), parts->second};
    return std::nullopt;
}

// Applies the filters as arithmetic on the unrounded number, not on the shown text. The loop stops
// as soon as there is no number, whether the base had none or a filter gave none.
std::optional<double> number(const QString& token, const CustomValueBag& values)
{
    const Parts p = split(token);
    auto n = baseNumber(p.base, values);
    for (const QString& f : p.filters) {
        if (!n)
            break;
        n = CustomFilters::arithmetic(f, *n);
    }
    return n;
}

std::optional<double> number(const std::optional<QString>& path, const std::optional<QString>& text,
                             const CustomValueBag& values)
{
    // A path that is not empty decides alone: if it finds no number, the text is not tried.
    if (path && !path->isEmpty()) {
        std::optional<QString> source;
        QString rest = *path;
        const qsizetype colon = path->indexOf(u':');
        // "shop:price" reads "price" from the source "shop". If the part before the colon is no
        // valid name, as in "a.b:c", the whole string stays the path and no source is named.
        if (colon >= 0 && isValidName(QStringView(*path).left(colon))) {
            source = path->left(colon);
            rest = path->mid(colon + 1);
        }
        const auto doc = values.document(source);
        return doc ? doc->number(rest) : std::nullopt;
    }
    if (!text)
        return std::nullopt;
    // The first token alone counts, so "{cpu} of {ram}" gives the CPU load. A text without tokens
    // must itself read as a number.
    const QList<Found> tokens = scan(*text);
    if (!tokens.isEmpty())
        return number(tokens.first().token, values);
    return CustomValue::readNumber(*text);
}

// Gives filters a value with its kind intact. The order matters: dates are taken before numbers,
// and numbers before text, so a base is turned into text only when nothing more exact fits.
CustomValue rawValue(const QString& base, const CustomValueBag& values)
{
    if (const auto app = appValue(base, values))
        return *app;
    if (const auto doc = document(base, values))
        return doc->document ? doc->document->typedValue(doc->path) : CustomValue::none();
    if (startsWith(base, "data:"))
        return values.data ? values.data->typedValue(base.mid(5)) : CustomValue::none();
    // The whole moment is passed on, whatever pattern follows the colon; the pattern only matters
    // for unfiltered output.
    if (base == QLatin1String("time") || base == QLatin1String("date") || startsWith(base, "time:")
        || startsWith(base, "date:"))
        return CustomValue::fromDate(values.now);
    if (const auto n = baseNumber(base, values))
        return CustomValue::fromNumber(*n);
    // Reached by text bases such as "host", "user" and "weekday". A base carries no filters, so
    // this takes the unfiltered route in uncappedString and does not come back here.
    if (const auto s = resolveString(base, values))
        return CustomValue::fromText(*s);
    return CustomValue::none();
}

QString render(const QString& text, const CustomValueBag& values) { return render(text, values, nullptr); }

// Copies the text piece by piece, with `at` marking the end of the last token. For "CPU {cpu}%" it
// copies "CPU ", adds the value of the token at 4, moves `at` to 9 and ends with "%". A token
// without an answer is copied with its braces, so the user sees what was typed.
QString render(const QString& text, const CustomValueBag& values, bool* cut)
{
    const QList<Found> tokens = scan(text);
    if (tokens.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (const Found& f : tokens) {
        out += QStringView(text).sliced(at, f.start - at);
        if (const auto s = resolveString(f.token, values, cut))
            out += *s;
        else
            out += QStringView(text).sliced(f.start, f.length);
        at = f.start + f.length;
    }
    out += QStringView(text).sliced(at);
    return out;
}

// Suggestions for the editors, not the test for what is valid: "ram.free" is known without being
// listed, and the rows with a pattern are examples of a form that takes others.
QList<Info> systemTokens()
{
    static const char* const rows[][3] = {
        {"time", "custom.token.time", "Time, e.g. 14:05"},
        {"time:HH:mm", "custom.token.timeFormat", "Time in your own format"},
        {"date", "custom.token.date", "Date, e.g. 12 Aug"},
        {"date:EEEE", "custom.token.dateFormat", "Date in your own format"},
        {"weekday", "custom.token.weekday", "Day of the week"},
        {"battery", "custom.token.battery", "Battery level, 0\u2013100"},
        {"battery.state", "custom.token.batteryState", "Charging / on battery"},
        {"cpu", "custom.token.cpu", "CPU load, 0\u2013100"},
        {"ram", "custom.token.ram", "Memory in use, 0\u2013100"},
        {"ram.used", "custom.token.ramUsed", "Memory in use, in GB"},
        {"ram.total", "custom.token.ramTotal", "Memory installed, in GB"},
        {"disk.free", "custom.token.diskFree", "Free disk space, in GB"},
        {"disk.total", "custom.token.diskTotal", "Disk size, in GB"},
        {"disk", "custom.token.disk", "Disk in use, 0\u2013100"},
        {"host", "custom.token.host", "This computer\u2019s name"},
        {"user", "custom.token.user", "Your short user name"},
        {"uptime", "custom.token.uptime", "How long this computer has been up"},
    };
    QList<Info> out;
    // The rows hold a token, a localization key and an English text. The text has characters
    // outside Latin-1 and must be read as UTF-8.
    for (const auto& r : rows)
        out.append({QString::fromUtf8(r[0]), L(QString::fromLatin1(r[1]), QString::fromUtf8(r[2]))});
    return out;
}

} // namespace qv::CustomTokens
