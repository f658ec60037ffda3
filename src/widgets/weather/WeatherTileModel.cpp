/*
 * Turns one set of inputs (settings, the clock, what the weather service holds, the current focus)
 * into the values and texts a weather tile shows. The constructor does the resolving once: it
 * picks a live or sample reading, applies a chosen condition, converts units and derives a status.
 * The const methods then answer from that stored result, so a new input needs a new model. A
 * focused day or hour takes precedence over the present reading in the condition, the temperature
 * and the labels, with the day checked first. Sample readings come from fixed tables and pass
 * through the same conversion as live ones.
 */
#include "widgets/weather/WeatherTileModel.h"
#include "widgets/common/WidgetPlace.h"
#include "widgets/weather/WeatherOptions.h"

#include "services/weather/WeatherUnits.h"
#include "services/weather/WxRainNowcast.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"
#include "time/LocalCalendar.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace qv {

namespace {

using Set = std::array<const char*, 4>;

// One condition's sample weather, in Celsius. The four symbols repeat over longer lists through `i
// % 4`, while `rain` may have any length: its size decides how many quarter-hour steps demoRain
// makes.
struct ConditionRow {
    Set hours;
    Set days;
    int temp, feels, hi, lo;
    int sunriseHour, sunsetHour;
    std::array<int, 12> hourTemps;
    QList<double> rain;
};

// The table is built on the first call and lives on, so callers may keep the reference. The enum's
// value is the index: the rows must stand in the order of WxCondition's values, and a new
// condition needs its own row here or the read runs past the end.
const ConditionRow& rowOf(WxCondition c)
{
    static const ConditionRow rows[] = {
        {{"sun.max.fill", "sun.max.fill", "sun.max.fill", "cloud.sun.fill"},
         {"sun.max.fill", "cloud.sun.fill", "sun.max.fill", "cloud.fill"},
         26, 28, 29, 18, 6, 21, {26, 27, 28, 28, 27, 26, 24, 22, 21, 20, 19, 18},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{"cloud.sun.fill", "cloud.fill", "cloud.fill", "cloud.sun.fill"},
         {"cloud.fill", "cloud.sun.fill", "cloud.rain.fill", "sun.max.fill"},
         18, 17, 21, 13, 7, 19, {18, 18, 19, 19, 18, 17, 17, 16, 15, 15, 14, 13},
         {0, 0, 0, 0.2, 0.5, 0.7, 0.4, 0.2}},
        {{"cloud.rain.fill", "cloud.rain.fill", "cloud.drizzle.fill", "cloud.fill"},
         {"cloud.rain.fill", "cloud.drizzle.fill", "cloud.fill", "cloud.sun.fill"},
         12, 10, 14, 8, 7, 18, {12, 12, 13, 13, 12, 12, 11, 11, 10, 10, 9, 8},
         {0.6, 0.9, 0.7, 0.4, 0.2, 0, 0, 0}},
        {{"cloud.snow.fill", "cloud.snow.fill", "snowflake", "cloud.fill"},
         {"cloud.snow.fill", "snowflake", "cloud.fill", "cloud.sun.fill"},
         -3, -7, 0, -6, 8, 16, {-3, -3, -2, -2, -3, -3, -4, -4, -5, -5, -6, -6},
         {0.3, 0.4, 0.3, 0.2, 0, 0, 0, 0}},
    };
    return rows[int(c)];
}

// Added to both the low and the high of a row, so every sample day keeps the same spread: the
// first row's 18 to 29 becomes 16 to 27 on the second day.
constexpr std::array<int, 7> kPictureDayOffsets = {0, -2, 1, -1, 2, 0, -3};
constexpr std::array<int, 12> kPreviewHours = {21, 22, 22, 21, 20, 19, 18, 17, 17, 16, 16, 15};
constexpr std::array<std::pair<int, int>, 7> kPreviewDays = {
    {{15, 24}, {14, 22}, {16, 25}, {13, 20}, {12, 19}, {14, 23}, {15, 24}}};

// `i` is not checked and must be 0 to 6; demoReading's loop over seven days keeps to that.
WxDayDetails demoDetails(int i)
{
    static const double chance[] = {82, 64, 30, 14, 73, 50, 8};
    static const double gust[] = {34, 42, 24, 19, 36, 28, 16};
    static const double sun[] = {1.5, 2.0, 3.5, 6.0, 1.0, 2.5, 5.0};
    return {chance[i], gust[i], sun[i]};
}

QString nowLabel() { return L(QStringLiteral("weather.now"), QStringLiteral("Now")); }

// Labels and times read the zone of the clock's tick, not the system's anew.
QString hourLabel(const QDateTime& t) { return Localization::locale().toString(LocalCalendar::toLocal(t), QStringLiteral("HH")); }

QString dayLabel(const QDateTime& t) { return Localization::locale().toString(LocalCalendar::toLocal(t), QStringLiteral("ddd")); }

// The local moment of `now`'s day at hh:mm; a time the clock skips moves on.
std::optional<QDateTime> atTime(const QDateTime& now, int hour, int minute)
{
    const auto ms = LocalCalendar::resolve(LocalCalendar::date(now.toMSecsSinceEpoch()), hour, minute);
    // Without a moment the sunrise or sunset stays empty, and the night checks then have no
    // daylight span to compare with.
    if (!ms)
        return std::nullopt;
    return LocalCalendar::toLocal(*ms);
}

// `picture` takes the temperatures and sun times from the condition's row; otherwise one fixed
// mild set is used for every condition. Symbols and rain follow the condition in both cases.
WxReading demoReading(WxCondition c, const QDateTime& now, bool picture)
{
    const ConditionRow& row = rowOf(c);
    WxReading r;
    if (picture) {
        r.temp = row.temp, r.feels = row.feels, r.hi = row.hi, r.lo = row.lo;
    } else {
        r.temp = 21, r.feels = 19, r.hi = 24, r.lo = 15;
    }
    // An entry's id is also its distance from `now` in hours: isNight turns it back into a time,
    // and scrubEntry finds the entry by it.
    for (int i = 0; i < 12; ++i)
        r.hourly.push_back({i, i == 0 ? nowLabel() : hourLabel(now.addSecs(3600LL * i)), row.hours[i % 4],
                            picture ? row.hourTemps[i] : kPreviewHours[i]});
    // The sample days begin with tomorrow, so id 0 is the day after `now`.
    for (int i = 0; i < 7; ++i) {
        WxDayEntry d{i, dayLabel(now.addDays(i + 1)), row.days[i % 4], 0, 0, demoDetails(i), {}};
        if (picture)
            d.lo = row.lo + kPictureDayOffsets[i], d.hi = row.hi + kPictureDayOffsets[i];
        else
            d.lo = kPreviewDays[i].first, d.hi = kPreviewDays[i].second;
        r.daily.push_back(d);
    }
    r.sunrise = picture ? atTime(now, row.sunriseHour, 30) : atTime(now, 6, 30);
    r.sunset = picture ? atTime(now, row.sunsetHour, 45) : atTime(now, 20, 45);
    r.rain = WeatherTileModel::demoRain(c, now);
    r.timeZone = LocalCalendar::zone();
    return r;
}

// `firstIsNow` is true for the hours ahead, whose first entry is the present. It is false for the
// hours inside a forecast day, where the first entry keeps its own label.
WxHourEntry hourFromLive(int i, const WxLiveHour& h, bool firstIsNow)
{
    return {i, i == 0 && firstIsNow ? nowLabel() : h.label, WeatherTileModel::symbol(h.condition), h.temp};
}

} // namespace

QString WeatherStatus::title() const
{
    switch (kind) {
    case Kind::loading:
        return L(QStringLiteral("weather.state.loading"), QStringLiteral("Loading Weather"));
    case Kind::denied:
        return L(QStringLiteral("weather.state.denied"), QStringLiteral("Location Off"));
    case Kind::notFound:
        return L(QStringLiteral("weather.state.nolocation"), QStringLiteral("Location not found"));
    case Kind::failed:
        return L(QStringLiteral("weather.state.failed"), QStringLiteral("Weather Unavailable"));
    }
    return {};
}

QString WeatherStatus::detail() const
{
    switch (kind) {
    case Kind::loading:
        return L(QStringLiteral("weather.state.loading.sub"), QStringLiteral("Finding your location…"));
    case Kind::denied:
        // This system's own words: consent is given in the widget settings.
        return L(QStringLiteral("weather.state.denied.none"),
                 QStringLiteral("Location is off. Allow it in the widget settings or choose a city."));
    case Kind::notFound:
        return L(QStringLiteral("weather.state.nolocation.sub"),
                 QStringLiteral("Your location is unknown. Choose a city in the widget settings."));
    // The one kind that shows the stored message, which comes from the service's error or from a
    // seeded state.
    case Kind::failed:
        return message;
    }
    return {};
}

QString WeatherStatus::symbol() const
{
    switch (kind) {
    case Kind::loading:
        return QStringLiteral("location");
    case Kind::denied:
        return QStringLiteral("location.slash.fill");
    case Kind::notFound:
        return QStringLiteral("mappin.slash");
    case Kind::failed:
        return QStringLiteral("exclamationmark.triangle.fill");
    }
    return {};
}

// The order of the steps matters: the live reading must be known before the units, since its
// country can decide them, and the reading must be complete before it is converted to Fahrenheit.
WeatherTileModel::WeatherTileModel(Inputs inputs)
    : m_in(std::move(inputs))
{
    m_drives = fetchAllowed(m_in);
    const bool picture = m_in.snapshotMode || m_in.showsDemoContent;
    if (!picture && m_in.service) {
        const Service& s = *m_in.service;
        // A live or fetching surface takes the service's current reading once it is ready. In
        // every other case the last good one serves, and if that is empty too, m_live stays empty
        // and sample numbers step in.
        if ((m_in.isLiveSurface || m_in.fetchesLiveData) && s.state.status == WeatherService::Status::ready
            && s.state.reading)
            m_live = s.state.reading;
        else
            m_live = s.lastGood;
    }

    const QString units = WeatherOptions::units().text(m_in.settings);
    // An explicit "f" or "c" wins. Any other value leaves the choice to the country of the live
    // reading, then to that of the fixed place; with neither, prefersFahrenheit gets no country
    // and has the language and the system region to go by.
    if (units == QLatin1String("f") || units == QLatin1String("c")) {
        m_fahrenheit = units == QLatin1String("f");
    } else {
        std::optional<QString> country;
        if (m_live && m_live->countryCode)
            country = m_live->countryCode;
        else if (const auto fixed = fixedLocation(m_in.settings))
            country = fixed->countryCode;
        m_fahrenheit = WeatherUnits::prefersFahrenheit(country, m_in.language, m_in.systemRegionIsUS);
    }

    const WxCondition manual = manualCondition(m_in.settings);
    const bool manualMode = mode(m_in.settings) == QLatin1String("manual");
    // A chosen condition brings its own sample reading and forecast (snow
    // below freezing), never the warm preview's numbers under its sky.
    m_reading = m_live ? fromLive(*m_live)
        : m_in.snapshotMode || manualMode ? pictureReading(manual, m_in.now)
                                          : previewReading(manual, m_in.now);
    // The live temperatures and rain stay; the symbols alone change to the chosen condition.
    if (manualMode && m_live)
        m_reading = reskin(std::move(m_reading), manual);
    // Pictures and demos carry no air quality unless "_air" seeds an index.
    if (!m_live && (m_in.snapshotMode || m_in.interactionDemo)) {
        const auto index = seed(WeatherOptions::air().text(m_in.settings));
        // The range is checked while the value is still 64 bits wide, so a huge seed adds no air
        // quality instead of being cut down to some other int.
        if (index && *index >= -1000 && *index <= 1000)
            m_reading.air = WxAirQuality{int(*index), 12, 19};
    }
    // The one place where units change. Everything before it counts as Celsius, and a second pass
    // would convert again: 20 becomes 68, then 154.
    if (m_fahrenheit)
        m_reading = inFahrenheit(std::move(m_reading));

    if (auto seeded = seededStatus(m_in)) {
        // A seeded status goes first. It exists only in snapshot mode, where m_drives is false and
        // the service's state would not be read anyway.
        m_status = seeded;
    } else if (m_drives && m_in.service && !m_in.service->lastGood) {
        using St = WeatherService::Status;
        const WeatherService::State& st = m_in.service->state;
        switch (st.status) {
        case St::ready:
            break;
        case St::error:
            m_status = WeatherStatus{WeatherStatus::Kind::failed, st.message};
            break;
        // Idle counts as loading, so a tile whose fetch has not begun already says that it is
        // loading.
        case St::idle:
        case St::loading:
            m_status = WeatherStatus{WeatherStatus::Kind::loading, {}};
            break;
        case St::permissionDenied:
            m_status = WeatherStatus{WeatherStatus::Kind::denied, {}};
            break;
        case St::noLocation:
            m_status = WeatherStatus{WeatherStatus::Kind::notFound, {}};
            break;
        }
    }
}

QString WeatherTileModel::mode(const WidgetSettings& s) { return WeatherOptions::mode().text(s); }

// An empty result means this computer's place. That covers a setting other than "custom" as well
// as a custom place with a missing name or an unreadable coordinate.
std::optional<FixedLocation> WeatherTileModel::fixedLocation(const WidgetSettings& s)
{
    if (WidgetPlace::loc().text(s) != QLatin1String("custom"))
        return std::nullopt;
    const QString name = WidgetPlace::name().text(s);
    const auto lat = Numbers::fractional(WidgetPlace::latitude().text(s));
    const auto lon = Numbers::fractional(WidgetPlace::longitude().text(s));
    // A place off the globe is no place: the tile falls back to this computer's.
    if (name.isEmpty() || !lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
        return std::nullopt;
    FixedLocation place{*lat, *lon, name, std::nullopt};
    // The country is set only if one is stored. Left empty, it lets the unit choice fall back to
    // language and region.
    if (const auto code = WidgetPlace::country().stored(s))
        place.countryCode = *code;
    return place;
}

// An unknown name gives snow. The result also matters outside manual mode: without a live reading
// it picks the symbols and rain of the sample numbers.
WxCondition WeatherTileModel::manualCondition(const WidgetSettings& s)
{
    return WxConditions::fromName(WeatherOptions::condition().text(s)).value_or(WxCondition::snow);
}

// Pictures and demos never fetch. A live surface fetches in "auto" mode but not under a manual
// condition, unless fetchesLiveData is set, which allows the fetch in either mode.
bool WeatherTileModel::fetchAllowed(const Inputs& in)
{
    return (in.isLiveSurface || in.fetchesLiveData) && !in.snapshotMode && !in.showsDemoContent
        && (mode(in.settings) == QLatin1String("auto") || in.fetchesLiveData);
}

QString WeatherTileModel::locationKey(const Inputs& in)
{
    if (!fetchAllowed(in))
        return QStringLiteral("off");
    // This computer's place gets an empty name and zero coordinates. It still differs from a
    // chosen city at 0, 0, because fixedLocation refuses an empty name.
    const auto place = fixedLocation(in.settings);
    const double lat = place ? place->latitude : 0;
    const double lon = place ? place->longitude : 0;
    // The three values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a place name containing "%2" would itself be filled in.
    return QStringLiteral("live|%1|%2|%3")
        .arg(place ? place->name : QString(), Numbers::text(lat).value_or(QStringLiteral("0.0")),
             Numbers::text(lon).value_or(QStringLiteral("0.0")));
}

// A focused day or hour holds just a symbol name, so its condition is read back from that. After
// them comes the manual choice, which also stands in when there is no live reading.
WxCondition WeatherTileModel::shownCondition() const
{
    if (const auto day = scrubbedDay())
        return condition(day->symbol);
    if (const auto hour = scrubEntry())
        return condition(hour->symbol);
    if (mode(m_in.settings) == QLatin1String("manual") || !m_live)
        return manualCondition(m_in.settings);
    return m_live->condition;
}

bool WeatherTileModel::isNight() const
{
    if (scrubbedDay())
        return false; // forecast days always show day
    if (const auto hour = scrubEntry(); hour && m_reading.sunrise && m_reading.sunset) {
        const QDateTime t = m_in.now.addSecs(3600LL * hour->id);
        const QDateTime& rise = *m_reading.sunrise;
        const QDateTime& set = *m_reading.sunset;
        // The hours ahead can reach past midnight, so today's daylight is also tried one day
        // later. With the sun up from 06:30 to 20:45 and now at 22:00, entry 10 is 08:00 tomorrow:
        // outside today's span, but inside the shifted one, so it is day.
        const bool day = (rise <= t && t < set) || (rise.addSecs(86400) <= t && t < set.addSecs(86400));
        return !day;
    }
    return nightByClock();
}

// In manual mode the night setting decides alone. In "auto" mode a sample reading always counts as
// day, although it carries sun times.
bool WeatherTileModel::nightByClock() const
{
    if (mode(m_in.settings) == QLatin1String("manual"))
        return WeatherOptions::night().text(m_in.settings) == QLatin1String("1");
    if (!m_live || !m_reading.sunrise || !m_reading.sunset)
        return false;
    // Sunrise itself is day and sunset itself is night, the same bounds as in isNight.
    return m_in.now < *m_reading.sunrise || m_in.now >= *m_reading.sunset;
}

QString WeatherTileModel::conditionSymbol() const
{
    const WxCondition c = shownCondition();
    // Clear sky is the one condition with a night symbol; the others look the same at any hour.
    if (c == WxCondition::clear && isNight())
        return QStringLiteral("moon.stars.fill");
    return symbol(c);
}

QString WeatherTileModel::city() const
{
    if (m_live)
        return m_live->city;
    if (const auto place = fixedLocation(m_in.settings))
        return place->name;
    return WeatherOptions::city().text(m_in.settings);
}

bool WeatherTileModel::skyFill() const { return WeatherOptions::sky().text(m_in.settings) == QLatin1String("fill"); }

bool WeatherTileModel::dryWindowEnabled() const
{
    return WeatherOptions::dryWindow().text(m_in.settings) == QLatin1String("on");
}

WeatherDryWindow WeatherTileModel::dryWindowOutlook() const
{
    if (m_live)
        return WeatherDryWindow::forecast(m_live->rain, m_in.now);
    if (m_in.snapshotMode || m_in.showsDemoContent)
        return WeatherDryWindow::forecast(m_reading.rain, m_in.now);
    // A real surface that has no live reading gets an empty outlook, so the sample rain is not
    // presented as a forecast.
    return {};
}

bool WeatherTileModel::dryWindowInteractive() const
{
    return m_in.isLiveSurface || m_in.snapshotMode || m_in.showsDemoContent;
}

bool WeatherTileModel::showsDryWindowCard() const
{
    // A status takes the tile over, so the card stays hidden while one is set, even if it was
    // opened before.
    return m_in.showingDryWindow && dryWindowEnabled() && !m_status;
}

std::optional<QString> WeatherTileModel::staleText() const
{
    if (!m_live || !m_in.service || !m_in.service->lastGoodAt || !m_in.now.isValid())
        return std::nullopt;
    const QDateTime at = *m_in.service->lastGoodAt;
    // An age of exactly staleAfterSeconds is still fresh. A time later than `now` gives a negative
    // age and no text either.
    if (at.secsTo(m_in.now) <= staleAfterSeconds)
        return std::nullopt;
    const QString time = Localization::locale().toString(LocalCalendar::toLocal(at), QStringLiteral("HH:mm"));
    return L(QStringLiteral("weather.state.stale"), QStringLiteral("Updated %@"), time);
}

// Consent matters only when the tile fetches for this computer's own place; a chosen city needs
// none.
bool WeatherTileModel::offersPrecise() const
{
    return m_in.isLiveSurface && !m_in.snapshotMode && m_drives && !fixedLocation(m_in.settings)
        && m_in.consentNotDetermined;
}

bool WeatherTileModel::showsPrecisePill() const
{
    if (m_in.snapshotMode)
        return m_in.picturePill;
    if (!m_in.isLiveSurface || !m_drives || fixedLocation(m_in.settings))
        return false;
    // The pill also stays once consent has been decided, for as long as the live reading is marked
    // approximate.
    return offersPrecise() || (m_live && m_live->approximate);
}

bool WeatherTileModel::showsPreciseChip() const
{
    return offersPrecise() && city().isEmpty() && (m_in.overTile || m_in.screenReader);
}

std::optional<WeatherTileModel::RainInfo> WeatherTileModel::rainInfo() const
{
    const auto note = WxRainNowcast::note(m_reading.rain, m_in.now);
    if (!note)
        return std::nullopt;
    // The wording turns to snow if the present condition or either of the first two live hours is
    // snow. With a live reading the manual condition has no say here, as the rain amounts are the
    // live ones.
    bool snow = (m_live ? m_live->condition : manualCondition(m_in.settings)) == WxCondition::snow;
    if (m_live)
        for (qsizetype i = 0; i < std::min<qsizetype>(2, m_live->hourly.size()); ++i)
            snow = snow || m_live->hourly[i].condition == WxCondition::snow;
    using K = WxRainNowcast::Note::Kind;
    RainInfo info;
    info.symbol = snow ? QStringLiteral("snowflake") : QStringLiteral("umbrella.fill");
    switch (note->kind) {
    case K::startsIn:
        info.text = snow ? L(QStringLiteral("weather.snow.in"), QStringLiteral("Snow in %d min"), note->minutes)
                         : L(QStringLiteral("weather.rain.in"), QStringLiteral("Rain in %d min"), note->minutes);
        break;
    case K::stopsIn:
        info.text = snow
            ? L(QStringLiteral("weather.snow.stops"), QStringLiteral("Snow stops in %d min"), note->minutes)
            : L(QStringLiteral("weather.rain.stops"), QStringLiteral("Rain stops in %d min"), note->minutes);
        break;
    case K::continues:
        info.text = snow ? L(QStringLiteral("weather.snow.on"), QStringLiteral("Snow continues"))
                         : L(QStringLiteral("weather.rain.on"), QStringLiteral("Rain continues"));
        break;
    }
    // Amounts that are negative or not finite become 0, so each bar has a usable height and the
    // bars still match the steps one for one.
    for (const WxRainStep& step : WxRainNowcast::ahead(m_reading.rain, m_in.now))
        info.bars.push_back(std::isfinite(step.mm) ? std::max(step.mm, 0.0) : 0.0);
    return info;
}

std::optional<qint64> WeatherTileModel::seed(const QString& text)
{
    return Numbers::whole(text);
}

std::optional<int> WeatherTileModel::scrubIndex() const
{
    if (m_in.focus && m_in.focus->kind == ForecastFocus::Kind::hour)
        return m_in.focus->index;
    if (!m_in.snapshotMode && !m_in.interactionDemo)
        return std::nullopt;
    const auto value = seed(WeatherOptions::scrub().text(m_in.settings));
    // Checked before the cast: a seed too large for an int means no focus, not some other hour.
    if (!value || *value < INT_MIN || *value > INT_MAX)
        return std::nullopt;
    return int(*value);
}

std::optional<WxHourEntry> WeatherTileModel::scrubEntry() const
{
    const auto index = scrubIndex();
    // Entry 0 is the present, so focusing it counts as no focus and the tile shows its current
    // numbers.
    if (!index || *index < 1)
        return std::nullopt;
    for (const WxHourEntry& h : m_reading.hourly)
        if (h.id == *index)
            return h;
    return std::nullopt;
}

std::optional<WxDayEntry> WeatherTileModel::scrubbedDay() const
{
    std::optional<qint64> wanted;
    // Any focus silences the seed, and an hour focus yields no day. That matters because callers
    // ask for the day first, and a seeded day would otherwise hide the focused hour.
    if (m_in.focus)
        wanted = m_in.focus->kind == ForecastFocus::Kind::day ? std::optional<qint64>(m_in.focus->index) : std::nullopt;
    else if (m_in.snapshotMode || m_in.interactionDemo)
        wanted = seed(WeatherOptions::scrubDay().text(m_in.settings));
    if (!wanted)
        return std::nullopt;
    for (const WxDayEntry& d : m_reading.daily)
        if (d.id == *wanted)
            return d;
    return std::nullopt;
}

std::optional<QString> WeatherTileModel::scrubLabel() const
{
    if (const auto day = scrubbedDay())
        return day->day;
    // A purely numeric label gets minutes, "14" becoming "14:00"; a label such as "Now" stays as
    // it is.
    if (const auto hour = scrubEntry())
        return seed(hour->hour) ? hour->hour + QStringLiteral(":00") : hour->hour;
    return std::nullopt;
}

int WeatherTileModel::focusTemperature() const
{
    if (const auto day = scrubbedDay())
        return day->hi;
    if (const auto hour = scrubEntry())
        return hour->temp;
    return m_reading.temp;
}

// A focused hour leaves the range alone; only a day brings its own low and high.
std::pair<int, int> WeatherTileModel::focusRange() const
{
    if (const auto day = scrubbedDay())
        return {day->lo, day->hi};
    return {m_reading.lo, m_reading.hi};
}

// Splits the length into `count` equal cells. With 7 cells over 300, position 150 is 3.5 and gives
// cell 3. Positions outside the strip go to the first or last cell.
std::optional<int> WeatherTileModel::forecastCell(double position, double length, int count)
{
    if (count <= 0 || !std::isfinite(length) || length <= 0 || !std::isfinite(position))
        return std::nullopt;
    double f = position / length;
    if (!(f >= 0))
        f = 0;
    f = std::min(f, 1.0);
    // At the far edge f is 1 and the product equals `count`, one past the last cell; the minimum
    // brings it back.
    return std::min(count - 1, int(f * count));
}

std::optional<int> WeatherTileModel::sliderItem(double value, int count)
{
    if (!std::isfinite(value) || count <= 0)
        return std::nullopt;
    // Clamping comes before rounding, so the cast gets a value in range: of 7 items, 2.6 picks 3
    // and 9 picks 6.
    return int(std::round(std::clamp(value, 0.0, double(count - 1))));
}

std::optional<int> WeatherTileModel::curveIndex(double x, double width, int count)
{
    if (count <= 0 || !std::isfinite(x) || !std::isfinite(width))
        return std::nullopt;
    // The curve's points sit on both edges, so there are count - 1 gaps, unlike the cells of
    // forecastCell. Twelve points over 220 stand 20 apart, and x = 55 is 2.75, so point 3. The
    // minimum width of 1 avoids dividing by zero.
    const double at = x / std::max(width, 1.0) * (count - 1);
    return int(std::clamp(std::round(at), 0.0, double(count - 1)));
}

QList<WxHourEntry> WeatherTileModel::curveHours() const
{
    if (const auto day = scrubbedDay())
        return dayCurve(*day);
    return m_reading.hourly.mid(0, 12);
}

// Uses the day's own hours if there are at least two, the least that makes a line. Otherwise it
// draws twelve points two hours apart from the low and high, which are already in the shown unit.
QList<WxHourEntry> WeatherTileModel::dayCurve(const WxDayEntry& day)
{
    if (day.hours.size() >= 2)
        return day.hours;
    QList<WxHourEntry> hours;
    for (int i = 0; i < 12; ++i) {
        // A cosine wave with its low at 04:00 and its high at 16:00. For 14 to 22, entry 2 gives
        // 14, entry 5 (10:00) lies halfway at 18 and entry 8 gives 22.
        const double r = (1 - std::cos((2.0 * i - 4) * 2 * M_PI / 24)) * 0.5 * (day.hi - day.lo);
        hours.push_back({i, QStringLiteral("%1").arg(2 * i, 2, 10, QLatin1Char('0')), day.symbol,
                         day.lo + int(std::round(r))});
    }
    return hours;
}

QStringList WeatherTileModel::hourValues(int count) const
{
    QStringList values;
    for (int i = 0; i < std::min<int>(count, int(m_reading.hourly.size())); ++i) {
        const WxHourEntry& h = m_reading.hourly[i];
        values << h.hour + QStringLiteral(", ") + QString::number(h.temp) + QStringLiteral("\u00b0");
    }
    return values;
}

QStringList WeatherTileModel::dayValues(int count) const
{
    QStringList values;
    for (int i = 0; i < std::min<int>(count, int(m_reading.daily.size())); ++i) {
        const WxDayEntry& d = m_reading.daily[i];
        values << QStringLiteral("%1, %2\u00b0 \u2013 %3\u00b0").arg(d.day).arg(d.lo).arg(d.hi);
    }
    return values;
}

QString WeatherTileModel::hoursHeading() const
{
    if (const auto day = scrubbedDay())
        return L(QStringLiteral("weather.dayHours"), QStringLiteral("%@ \u00b7 hourly"), day->day);
    return L(QStringLiteral("weather.dashboard.hours"), QStringLiteral("Next hours"));
}

// A missing or non-finite value gives no text rather than a zero, and the same holds for gusts and
// sunshine. 81.6 reads "82%".
std::optional<QString> WeatherTileModel::chanceText(const std::optional<double>& percent)
{
    if (!percent || !std::isfinite(*percent))
        return std::nullopt;
    return Localization::locale().toString(qint64(std::round(*percent))) + QStringLiteral("%");
}

std::optional<QString> WeatherTileModel::gustText(const std::optional<double>& kmh)
{
    if (!kmh || !std::isfinite(*kmh))
        return std::nullopt;
    return L(QStringLiteral("weather.dashboard.gustValue"), QStringLiteral("%@ km/h"),
             Localization::locale().toString(qint64(std::round(*kmh))));
}

std::optional<QString> WeatherTileModel::sunshineText(const std::optional<double>& hours)
{
    if (!hours || !std::isfinite(*hours))
        return std::nullopt;
    // Rounded to tenths first, so the test for a whole number sees what will be printed: 2.04
    // becomes 2 without a decimal, 3.46 becomes 3.5.
    const double tenths = std::round(*hours * 10) / 10;
    const bool whole = std::fmod(tenths, 1.0) == 0;
    return L(QStringLiteral("weather.dashboard.sunValue"), QStringLiteral("%@ h"),
             Localization::locale().toString(tenths, 'f', whole ? 0 : 1));
}

// The value is widened before its sign is flipped, because the lowest int has no positive
// counterpart in an int.
QString WeatherTileModel::temperatureText(int degrees)
{
    // A true minus sign, as a thermometer writes it.
    return (degrees < 0 ? QStringLiteral("\u2212") + QString::number(-qint64(degrees)) : QString::number(degrees))
        + QStringLiteral("\u00b0");
}

QString WeatherTileModel::hiLoText() const
{
    return L(QStringLiteral("weather.high"), QStringLiteral("H")) + QLatin1Char(' ') + temperatureText(m_reading.hi)
        + QStringLiteral("  ") + L(QStringLiteral("weather.low"), QStringLiteral("L")) + QLatin1Char(' ')
        + temperatureText(m_reading.lo);
}

QString WeatherTileModel::feelsText() const
{
    // While a day or hour is focused, its label takes this line's place, since the felt
    // temperature belongs to the present.
    if (const auto label = scrubLabel())
        return *label;
    QString degrees = QString::number(m_reading.feels);
    if (m_reading.feels < 0)
        degrees = QStringLiteral("\u2212") + QString::number(-qint64(m_reading.feels));
    return L(QStringLiteral("weather.feelsLike"), QStringLiteral("Feels like %@°"), degrees);
}

// Ids are list positions, for the hours inside a day too, because the focus looks entries up by
// id.
WxReading WeatherTileModel::fromLive(const WxLive& live)
{
    WxReading r;
    r.temp = live.temp, r.feels = live.feels, r.hi = live.hi, r.lo = live.lo;
    r.sunrise = live.sunrise, r.sunset = live.sunset, r.air = live.air, r.timeZone = live.timeZone;
    r.rain = live.rain;
    for (int i = 0; i < live.hourly.size(); ++i)
        r.hourly.push_back(hourFromLive(i, live.hourly[i], true));
    for (int i = 0; i < live.daily.size(); ++i) {
        const WxLiveDay& d = live.daily[i];
        WxDayEntry e{i, QString(), symbol(d.condition), d.lo, d.hi, d.details, {}};
        // The weekday is named in the place's own zone, with the calendar's zone as a fallback. In
        // another zone a day that starts at midnight could get its neighbour's name.
        const QTimeZone zone = live.timeZone.isValid() ? live.timeZone : LocalCalendar::zone();
        e.day = Localization::locale().toString(d.date.toTimeZone(zone), QStringLiteral("ddd"));
        for (int h = 0; h < d.hours.size(); ++h)
            e.hours.push_back(hourFromLive(h, d.hours[h], false));
        r.daily.push_back(e);
    }
    return r;
}

WxReading WeatherTileModel::pictureReading(WxCondition condition, const QDateTime& now)
{
    return demoReading(condition, now, true);
}

WxReading WeatherTileModel::previewReading(WxCondition condition, const QDateTime& now)
{
    return demoReading(condition, now, false);
}

QList<WxRainStep> WeatherTileModel::demoRain(WxCondition condition, const QDateTime& now)
{
    // Whole quarter hours counted from 2001-01-01 00:00 UTC, in whole seconds.
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const qint64 since = now.toSecsSinceEpoch() - reference;
    // Rounds down to a quarter hour. The double remainder keeps that true before the reference
    // date: for -100 it is 800, giving -900, where a plain % would round up to 0.
    const qint64 floored = since - ((since % 900) + 900) % 900;
    const qint64 start = (reference + floored) * 1000;
    QList<WxRainStep> steps;
    const QList<double>& mm = rowOf(condition).rain;
    for (int k = 0; k < mm.size(); ++k)
        steps.push_back({LocalCalendar::toLocal(start + 900000LL * k), mm[k]});
    return steps;
}

// Works for lists of any length, since the four symbols repeat. It must run on the reading itself,
// because shownCondition reads a focused entry's condition from its symbol.
WxReading WeatherTileModel::reskin(WxReading reading, WxCondition condition)
{
    const ConditionRow& row = rowOf(condition);
    for (int i = 0; i < reading.hourly.size(); ++i)
        reading.hourly[i].symbol = row.hours[i % 4];
    for (int i = 0; i < reading.daily.size(); ++i)
        reading.daily[i].symbol = row.days[i % 4];
    return reading;
}

// Rounds to the nearest degree: 21 gives 69.8 and so 70, -3 gives 26.6 and so 27.
int WeatherTileModel::toFahrenheit(int celsius) { return int(std::round(celsius * 9.0 / 5.0 + 32.0)); }

WxReading WeatherTileModel::inFahrenheit(WxReading r)
{
    r.temp = toFahrenheit(r.temp), r.feels = toFahrenheit(r.feels);
    r.hi = toFahrenheit(r.hi), r.lo = toFahrenheit(r.lo);
    for (WxHourEntry& h : r.hourly)
        h.temp = toFahrenheit(h.temp);
    for (WxDayEntry& d : r.daily) {
        d.lo = toFahrenheit(d.lo), d.hi = toFahrenheit(d.hi);
        // A day's own hours are converted along with its low and high, so dayCurve can return them
        // as they are.
        for (WxHourEntry& h : d.hours)
            h.temp = toFahrenheit(h.temp);
    }
    return r;
}

QString WeatherTileModel::symbol(WxCondition condition)
{
    switch (condition) {
    case WxCondition::clear:
        return QStringLiteral("sun.max.fill");
    case WxCondition::clouds:
        return QStringLiteral("cloud.sun.fill");
    case WxCondition::rain:
        return QStringLiteral("cloud.rain.fill");
    case WxCondition::snow:
        return QStringLiteral("cloud.snow.fill");
    }
    return {};
}

// Reads a condition back from a symbol name by its parts. Drizzle and bolts count as rain, and
// "sun.max" is matched rather than "sun" so that "cloud.sun.fill" stays clouds. Whatever matches
// nothing is clouds as well.
WxCondition WeatherTileModel::condition(const QString& s)
{
    if (s.contains(QLatin1String("snow")))
        return WxCondition::snow;
    for (const char* wet : {"rain", "drizzle", "bolt"})
        if (s.contains(QLatin1String(wet)))
            return WxCondition::rain;
    if (s.contains(QLatin1String("sun.max")) || s.contains(QLatin1String("moon")))
        return WxCondition::clear;
    return WxCondition::clouds;
}

// Lets a picture show a chosen status without a service. Outside snapshot mode the setting is
// ignored, and an unknown word means no status.
std::optional<WeatherStatus> WeatherTileModel::seededStatus(const Inputs& in)
{
    if (!in.snapshotMode)
        return std::nullopt;
    const QString seed = WeatherOptions::state().text(in.settings);
    using K = WeatherStatus::Kind;
    if (seed == QLatin1String("loading"))
        return WeatherStatus{K::loading, {}};
    if (seed == QLatin1String("denied"))
        return WeatherStatus{K::denied, {}};
    if (seed == QLatin1String("notFound"))
        return WeatherStatus{K::notFound, {}};
    if (seed == QLatin1String("failed"))
        return WeatherStatus{K::failed, L(QStringLiteral("data.offline"), QStringLiteral("No connection"))};
    return std::nullopt;
}

} // namespace qv
