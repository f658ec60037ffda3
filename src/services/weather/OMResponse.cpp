/*
 * Turns the JSON body of a forecast into typed lists and numbers, or into nothing. Small readers
 * check one value each and throw a private type on a mismatch; decode catches it at the end, so a
 * bad required value rejects the whole answer, while some optional parts catch it earlier and are
 * merely left out. Range checks are not made while decoding: details makes them later, for the one
 * day asked for.
 */
#include "services/weather/OMResponse.h"

#include "services/weather/WxLive.h"

#include <nlohmann/json.hpp>
#include <cmath>

namespace qv {

namespace {

using Json = nlohmann::json;

// Carries no message, since the catching code only needs to know that a value did not fit. It does
// not leave decode.
struct Bad {};

// A key whose value is null is found here and then refused by the reader that takes the value. The
// reference points into the parsed document and lives as long as that does.
const Json& member(const Json& object, const char* key)
{
    if (!object.is_object())
        throw Bad{};
    auto it = object.find(key);
    if (it == object.end())
        throw Bad{};
    return *it;
}

// An absent key and a null value give the same answer, so callers need one test only.
const Json* optionalMember(const Json& object, const char* key)
{
    auto it = object.find(key);
    return (it == object.end() || it->is_null()) ? nullptr : &*it;
}

// Whole numbers pass too: 7 becomes 7.0. Text such as "7" does not.
double real(const Json& v)
{
    if (!v.is_number())
        throw Bad{};
    return v.get<double>();
}

long long integer(const Json& v)
{
    if (v.is_number_integer())
        return v.get<long long>();
    if (v.is_number_float()) { // "3.0" is a whole number too
        const double d = v.get<double>();
        // The bound lies below the largest long long, about 9.22e18, so the cast is always
        // defined; 3.5 fails the trunc test and is refused.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
            return static_cast<long long>(d);
    }
    throw Bad{};
}

QString text(const Json& v)
{
    if (!v.is_string())
        throw Bad{};
    return QString::fromStdString(v.get<std::string>());
}

// One unreadable element throws away the whole list instead of being skipped, because a gap would
// shift the later values against the list of times.
template <typename T, typename F>
QList<T> list(const Json& v, F element)
{
    if (!v.is_array())
        throw Bad{};
    QList<T> out;
    out.reserve(qsizetype(v.size()));
    for (const Json& e : v)
        out.append(element(e));
    return out;
}

// A null entry keeps its place as an empty value, so index 3 still means the fourth day.
std::optional<double> optionalReal(const Json& v)
{
    if (v.is_null())
        return std::nullopt;
    return real(v);
}

// An optional list that is dropped whole when it cannot be read.
template <typename T, typename F>
std::optional<QList<T>> tolerantList(const Json& object, const char* key, F element)
{
    const Json* v = optionalMember(object, key);
    if (!v)
        return std::nullopt;
    try {
        return list<T>(*v, element);
    } catch (const Bad&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<OMResponse> OMResponse::decode(const QByteArray& body)
{
    // The last argument turns parse exceptions off: broken JSON comes back as a discarded value,
    // tested next.
    const Json root = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    try {
        OMResponse r;
        const Json& c = member(root, "current");
        r.current.temperature = real(member(c, "temperature_2m"));
        r.current.apparent = real(member(c, "apparent_temperature"));
        r.current.code = integer(member(c, "weather_code"));
        r.current.isDay = integer(member(c, "is_day"));
        // Wind may be missing, but a value of the wrong type still rejects the answer; the time
        // below is ignored unless it is text.
        if (const Json* w = optionalMember(c, "wind_speed_10m")) r.current.windSpeed = real(*w);
        if (const Json* w = optionalMember(c, "wind_direction_10m")) r.current.windDirection = real(*w);
        if (const Json* t = optionalMember(c, "time"); t && t->is_string()) r.current.time = text(*t);

        const Json& h = member(root, "hourly");
        r.hourly.time = list<QString>(member(h, "time"), text);
        r.hourly.temps = list<double>(member(h, "temperature_2m"), real);
        r.hourly.codes = list<long long>(member(h, "weather_code"), integer);

        const Json& d = member(root, "daily");
        r.daily.time = list<QString>(member(d, "time"), text);
        r.daily.tempMax = list<double>(member(d, "temperature_2m_max"), real);
        r.daily.tempMin = list<double>(member(d, "temperature_2m_min"), real);
        r.daily.codes = list<long long>(member(d, "weather_code"), integer);
        // Sunrise and sunset may be missing as well, yet a list that is there has to be readable.
        // The three lists below go through tolerantList and cannot fail the answer in that way.
        if (const Json* s = optionalMember(d, "sunrise")) r.daily.sunrise = list<QString>(*s, text);
        if (const Json* s = optionalMember(d, "sunset")) r.daily.sunset = list<QString>(*s, text);
        r.daily.precipitationChance = tolerantList<std::optional<double>>(d, "precipitation_probability_max", optionalReal);
        r.daily.gustKmh = tolerantList<std::optional<double>>(d, "wind_gusts_10m_max", optionalReal);
        r.daily.sunshineSeconds = tolerantList<std::optional<double>>(d, "sunshine_duration", optionalReal);

        if (const Json* o = optionalMember(root, "utc_offset_seconds"))
            r.utcOffsetSeconds = integer(*o);
        if (const Json* m = optionalMember(root, "minutely_15")) {
            try {
                // Filled on its own and moved in once both lists are read, so the result never
                // holds times without their precipitation.
                Minutely minutely;
                minutely.time = list<QString>(member(*m, "time"), text);
                minutely.precipitation = list<std::optional<double>>(member(*m, "precipitation"), optionalReal);
                r.minutely = std::move(minutely);
            } catch (const Bad&) {
            }
        }
        return r;
    } catch (const Bad&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Each list is checked against the index by itself, so a short or absent list costs only its own
// value. An index out of range leaves all three fields untouched.
WxDayDetails OMResponse::Daily::details(qsizetype index) const
{
    auto at = [index](const std::optional<QList<std::optional<double>>>& l) -> std::optional<double> {
        if (!l || index < 0 || index >= l->size())
            return std::nullopt;
        const std::optional<double> v = l->at(index);
        if (!v || !std::isfinite(*v))
            return std::nullopt;
        return v;
    };
    WxDayDetails d;
    if (auto v = at(precipitationChance); v && *v >= 0 && *v <= 100)
        d.precipitationChance = v;
    if (auto v = at(gustKmh); v && *v >= 0 && *v <= 500) // above the strongest gust measured
        d.gustKmh = v;
    // At most the seconds of a full day; 27000 becomes 7.5 hours.
    if (auto v = at(sunshineSeconds); v && *v >= 0 && *v <= 86400)
        d.sunshineHours = *v / 3600.0;
    return d;
}

} // namespace qv
