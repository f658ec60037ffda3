#include "services/weather/WeatherForecast.h"

#include "services/weather/AirQualityCache.h"
#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Localization.h"

#include <QTimeZone>
#include <climits>
#include <cmath>

namespace qv::WeatherForecast {

QUrl forecastURL(double latitude, double longitude, const QUrl& origin)
{
    const auto lat = WeatherFetch::fixed(latitude, 4);
    const auto lon = WeatherFetch::fixed(longitude, 4);
    if (!lat || !lon)
        return QUrl();
    const QUrl host = origin.isEmpty() ? WeatherHosts::origin(WeatherHosts::Host::forecast) : origin;
    return WeatherFetch::address(host, QStringLiteral("/v1/forecast"), {
        {QStringLiteral("latitude"), *lat},
        {QStringLiteral("longitude"), *lon},
        {QStringLiteral("current"), QStringLiteral("temperature_2m,apparent_temperature,weather_code,is_day,wind_speed_10m,wind_direction_10m")},
        {QStringLiteral("hourly"), QStringLiteral("temperature_2m,weather_code")},
        {QStringLiteral("daily"), QStringLiteral("temperature_2m_max,temperature_2m_min,weather_code,sunrise,sunset,precipitation_probability_max,wind_gusts_10m_max,sunshine_duration")},
        {QStringLiteral("wind_speed_unit"), QStringLiteral("kmh")},
        {QStringLiteral("minutely_15"), QStringLiteral("precipitation")},
        {QStringLiteral("forecast_minutely_15"), QStringLiteral("12")},
        {QStringLiteral("forecast_days"), QStringLiteral("8")},
        {QStringLiteral("timezone"), QStringLiteral("auto")},
    });
}

std::optional<int> wholeDegrees(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::round(value); // halves away from zero
    if (r < double(INT_MIN) || r > double(INT_MAX))
        return std::nullopt;
    return int(r);
}

namespace {

// The number the `count` digits at `from` write; -1 when one is no digit.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// "yyyy-MM-dd"; invalid for any other form or an impossible date. Read by
// hand: the answer holds some two hundred of them.
QDate dayDate(QStringView text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return QDate();
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return QDate();
    return QDate(year, month, day);
}

// "yyyy-MM-ddTHH:mm"; invalid for any other form or an impossible time.
std::pair<QDate, QTime> dayAndMinute(QStringView text)
{
    if (text.size() != 16 || text.at(10) != QLatin1Char('T') || text.at(13) != QLatin1Char(':'))
        return {};
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2);
    if (hour < 0 || minute < 0 || !QTime::isValid(hour, minute, 0))
        return {};
    return {dayDate(text.left(10)), QTime(hour, minute)};
}

bool isMinuteTime(QStringView text)
{
    return dayAndMinute(text).first.isValid();
}

// "yyyy-MM-ddTHH:mm" read in `zone`; invalid for any other form.
QDateTime minuteTime(QStringView text, const QTimeZone& zone)
{
    const auto [date, time] = dayAndMinute(text);
    if (!date.isValid())
        return QDateTime();
    return QDateTime(date, time, zone);
}

// The two characters after the first 11 of a time text ("09" of 2025-03-14T09:00).
QString hourLabel(const QString& text)
{
    return text.mid(11, 2);
}

struct Malformed {};

// Beyond what air near the ground has ever measured.
constexpr double kColdestAir = -90, kHottestAir = 60;
// How far wind chill or sultriness takes the felt temperature from the air's.
constexpr double kFeltBand = 40;
// Above the strongest gust ever measured (408 km/h).
constexpr double kFastestWind = 500;

int degrees(double value)
{
    const auto d = wholeDegrees(value);
    if (!d)
        throw Malformed{};
    return *d;
}

// Whole degrees of an air temperature that can be true.
int airDegrees(double value)
{
    if (!(value >= kColdestAir && value <= kHottestAir))
        throw Malformed{};
    return degrees(value);
}

// How many entries the parallel lists share: longer lists are cut to the shortest.
qsizetype hourlyCount(const OMResponse::Hourly& h)
{
    return std::min({h.time.size(), h.temps.size(), h.codes.size()});
}

qsizetype dailyCount(const OMResponse::Daily& d)
{
    return std::min({d.time.size(), d.tempMax.size(), d.tempMin.size(), d.codes.size()});
}

// Values, not only types: unknown weather codes, hour texts that are no
// times and temperatures and winds no place has mean the answer is made up;
// they would be drawn as if measured. What the lists share is what counts.
void checkValues(const OMResponse& r)
{
    const OMResponse::Hourly& h = r.hourly;
    const OMResponse::Daily& d = r.daily;
    const qsizetype n = hourlyCount(h), m = dailyCount(d);
    if (!WxConditions::isWmoCode(r.current.code))
        throw Malformed{};
    for (qsizetype i = 0; i < n; ++i)
        if (!WxConditions::isWmoCode(h.codes.at(i)) || !isMinuteTime(h.time.at(i)))
            throw Malformed{};
    for (qsizetype i = 0; i < m; ++i)
        if (!WxConditions::isWmoCode(d.codes.at(i)))
            throw Malformed{};

    const OMResponse::Current& c = r.current;
    for (qsizetype i = 0; i < n; ++i)
        airDegrees(h.temps.at(i));
    // Today's range stands at the head of the lists, also where the lists are cut.
    for (qsizetype i = 0; i < std::max<qsizetype>(m, 1); ++i) {
        airDegrees(d.tempMax.at(i));
        airDegrees(d.tempMin.at(i));
        if (d.tempMax.at(i) < d.tempMin.at(i))
            throw Malformed{};
    }
    airDegrees(c.temperature);
    if (!(std::fabs(c.apparent - c.temperature) <= kFeltBand))
        throw Malformed{};
    if (c.windSpeed && !(*c.windSpeed >= 0 && *c.windSpeed <= kFastestWind))
        throw Malformed{};
    if (c.windDirection && !(*c.windDirection >= 0 && *c.windDirection <= 360))
        throw Malformed{};
}

} // namespace

WxResult<WxLive> mapResponse(const OMResponse& r, const QDateTime& now)
{
    try {
        if (r.daily.tempMax.isEmpty() || r.daily.tempMin.isEmpty())
            throw Malformed{};
        checkValues(r);

        const int offset = r.utcOffsetSeconds && std::llabs(*r.utcOffsetSeconds) <= 14 * 3600
                               ? int(*r.utcOffsetSeconds)
                               : QDateTime::currentDateTime().offsetFromUtc();
        QTimeZone zone(offset);
        if (!zone.isValid())
            zone = QTimeZone::systemTimeZone();

        // The strip starts at this hour's entry, else at the first: no clock
        // test, as a host whose clock differs, or whose hours begin at the
        // next one, still sends the weather.
        const QString hourText = now.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd'T'HH"));
        const qsizetype n = hourlyCount(r.hourly);
        if (n == 0)
            throw Malformed{};
        qsizetype start = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (r.hourly.time.at(i).startsWith(hourText)) {
                start = i;
                break;
            }
        }

        WxLive live;
        for (qsizetype i = start; i < std::min(n, start + 12); ++i) {
            live.hourly.append(WxLiveHour{live.hourly.isEmpty() ? QStringLiteral("Now") : hourLabel(r.hourly.time.at(i)),
                                          WxConditions::fromWmo(r.hourly.codes.at(i)), degrees(r.hourly.temps.at(i))});
        }
        if (live.hourly.isEmpty())
            throw Malformed{};

        auto firstTime = [&](const std::optional<QList<QString>>& list) -> std::optional<QDateTime> {
            if (!list || list->isEmpty())
                return std::nullopt;
            const QDateTime t = minuteTime(list->first(), zone);
            return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
        };
        live.sunrise = firstTime(r.daily.sunrise);
        live.sunset = firstTime(r.daily.sunset);

        const qsizetype m = dailyCount(r.daily);
        for (qsizetype i = 1; i < m && live.daily.size() < 7; ++i) {
            const QString& dayText = r.daily.time.at(i);
            // A day whose date does not read is left out.
            const QDate date = dayDate(dayText);
            if (!date.isValid())
                continue;
            WxLiveDay day;
            day.date = QDateTime(date, QTime(0, 0), zone);
            day.condition = WxConditions::fromWmo(r.daily.codes.at(i));
            day.lo = degrees(r.daily.tempMin.at(i));
            day.hi = degrees(r.daily.tempMax.at(i));
            day.details = r.daily.details(i);
            for (qsizetype h = 0; h < n; ++h) {
                const QString& t = r.hourly.time.at(h);
                if (!t.startsWith(dayText))
                    continue;
                const QString label = hourLabel(t);
                bool ok = false;
                const int hour = label.toInt(&ok);
                if (label.isEmpty() || !ok || hour % 2 != 0)
                    continue;
                day.hours.append(WxLiveHour{label, WxConditions::fromWmo(r.hourly.codes.at(h)), degrees(r.hourly.temps.at(h))});
            }
            live.daily.append(day);
        }

        // Lists of different lengths are unusable 15-minute data; the rest still counts.
        if (r.minutely && r.minutely->time.size() == r.minutely->precipitation.size()) {
            const auto& mt = r.minutely->time;
            const auto& mp = r.minutely->precipitation;
            for (qsizetype i = 0; i < mt.size(); ++i) {
                const QDateTime t = minuteTime(mt.at(i), zone);
                const std::optional<double> mm = mp.at(i);
                if (!t.isValid() || !mm || !std::isfinite(*mm) || *mm < 0 || *mm > 200) // more than a quarter hour brings
                    continue;
                live.rain.append(WxRainStep{t.addSecs(-900), *mm});
            }
        }

        live.city = L(QStringLiteral("weather.currentLocation"), QStringLiteral("Current Location"));
        live.temp = degrees(r.current.temperature);
        live.feels = degrees(r.current.apparent);
        live.hi = degrees(r.daily.tempMax.first());
        live.lo = degrees(r.daily.tempMin.first());
        live.condition = WxConditions::fromWmo(r.current.code);
        live.code = int(r.current.code);
        live.windKmh = r.current.windSpeed;
        live.windFrom = r.current.windDirection;
        live.isDay = r.current.isDay == 1;
        live.timeZone = zone;
        return WxResult<WxLive>::ok(std::move(live));
    } catch (const Malformed&) {
        return WxResult<WxLive>::fail(WxFetchError::malformed);
    }
}

QCoro::Task<WxResult<WxLive>> fetchForecast(double latitude, double longitude, AirQualityCache& cache)
{
    const QUrl url = forecastURL(latitude, longitude);
    if (url.isEmpty())
        co_return WxResult<WxLive>::fail(WxFetchError::badURL);
    WeatherRequest request = WeatherFetch::request(url, 10000, WeatherFetch::ForecastCap);
    const WeatherReply reply = co_await WeatherFetch::get(std::move(request));
    if (reply.error)
        co_return WxResult<WxLive>::fail(*reply.error);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<OMResponse> decoded = OMResponse::decode(reply.body);
    if (!decoded)
        co_return WxResult<WxLive>::fail(WxFetchError::undecodable);
    WxResult<WxLive> mapped = mapResponse(*decoded, now);
    if (!mapped)
        co_return mapped;
    mapped.value->air = co_await cache.cachedAirQuality(latitude, longitude);
    co_return mapped;
}

QCoro::Task<WxResult<WxLive>> fetchForecast(double latitude, double longitude)
{
    return fetchForecast(latitude, longitude, AirQualityCache::shared());
}

} // namespace qv::WeatherForecast
