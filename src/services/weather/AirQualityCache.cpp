/*
 * Fetches a small air reading over HTTP, decodes it and keeps the outcome in memory for an hour.
 * cachedAirQuality hands reading a place key and a fetch callback; reading answers from m_entries
 * or awaits that callback, which goes through airQualityURL, fetchBody and parse. Each of those
 * steps reports failure as an empty result, so the caller learns only that there is no value. A
 * pending reading touches the cache again after its await, so the cache must outlive it.
 */
#include "services/weather/AirQualityCache.h"

#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherLog.h"

#include <nlohmann/json.hpp>
#include <cmath>

namespace qv {

AirQualityCache::AirQualityCache(Clock clock)
    : m_clock(std::move(clock))
{
}

AirQualityCache& AirQualityCache::shared()
{
    static AirQualityCache cache;
    return cache;
}

QDateTime AirQualityCache::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

QString AirQualityCache::key(double latitude, double longitude)
{
    return QString::asprintf("%.2f,%.2f", latitude, longitude);
}

QCoro::Task<std::optional<WxAirQuality>> AirQualityCache::reading(QString key, Fetch fetch)
{
    const auto it = m_entries.constFind(key);
    if (it != m_entries.constEnd() && it->at.secsTo(now()) < 3600)
        co_return it->value;
    const std::optional<WxAirQuality> value = co_await fetch();
    // Taken after the await, so the hour runs from the answer's arrival, not from the question.
    // The iterator above is not used past the await, since other calls may have changed the hash
    // meanwhile.
    const QDateTime at = now();
    m_entries.insert(key, Entry{value, at});
    // The sweep drops entries that have reached 3600 seconds, the limit the lookup uses, so
    // nothing still servable is lost. With 30 fresh entries the hash stays at 30: 24 only decides
    // when to sweep.
    if (m_entries.size() > 24) {
        for (auto e = m_entries.begin(); e != m_entries.end();) {
            if (e.key() != key && e->at <= at.addSecs(-3600))
                e = m_entries.erase(e);
            else
                ++e;
        }
    }
    co_return value;
}

QCoro::Task<std::optional<WxAirQuality>> AirQualityCache::cachedAirQuality(double latitude, double longitude)
{
    return reading(key(latitude, longitude), [latitude, longitude] { return fetchAirQuality(latitude, longitude); });
}

QUrl AirQualityCache::airQualityURL(double latitude, double longitude, const QUrl& origin)
{
    const auto lat = WeatherFetch::fixed(latitude, 4);
    const auto lon = WeatherFetch::fixed(longitude, 4);
    if (!lat || !lon)
        return QUrl();
    const QUrl host = origin.isEmpty() ? WeatherHosts::origin(WeatherHosts::Host::airQuality) : origin;
    return WeatherFetch::address(host, QStringLiteral("/v1/air-quality"), {
        {QStringLiteral("latitude"), *lat},
        {QStringLiteral("longitude"), *lon},
        {QStringLiteral("current"), QStringLiteral("european_aqi,pm2_5,pm10")},
        {QStringLiteral("timezone"), QStringLiteral("auto")},
    });
}

std::optional<WxAirQuality> AirQualityCache::parse(const QByteArray& body)
{
    const auto root = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    const auto c = root.find("current");
    if (c == root.end() || !c->is_object())
        return std::nullopt;
    // A missing or null field is merely absent, while text or another kind sets `bad` and refuses
    // the whole answer. A "european_aqi" of 41.6 with a null "pm10" gives index 42 without PM10; a
    // "pm10" of "16" in quotes gives none.
    auto number = [&](const char* key, bool& bad) -> std::optional<double> {
        const auto v = c->find(key);
        if (v == c->end() || v->is_null())
            return std::nullopt;
        if (!v->is_number()) {
            bad = true;
            return std::nullopt;
        }
        const double d = v->get<double>();
        if (!std::isfinite(d)) {
            bad = true;
            return std::nullopt;
        }
        return d;
    };
    // Beyond what any air has shown, or below zero: made up, so no air at all.
    auto within = [](const std::optional<double>& v, double most) { return !v || (*v >= 0 && *v <= most); };
    bool bad = false;
    const auto aqi = number("european_aqi", bad);
    const auto pm25 = number("pm2_5", bad);
    const auto pm10 = number("pm10", bad);
    if (bad || !aqi || !within(aqi, 1000) || !within(pm25, 5000) || !within(pm10, 20000))
        return std::nullopt;
    return WxAirQuality{int(std::round(*aqi)), pm25, pm10};
}

// Both `url` and `log` are references into the caller's data, and `log` is used after the await,
// so they must stay valid until the task ends.
QCoro::Task<std::optional<QByteArray>> AirQualityCache::fetchBody(const QUrl& url, int timeoutMs,
                                                                   const QLoggingCategory& log)
{
    WeatherRequest request = WeatherFetch::request(url, timeoutMs, WeatherFetch::SmallCap);
    const WeatherReply reply = co_await WeatherFetch::get(std::move(request));
    if (reply.error) {
        if (*reply.error != WxFetchError::badStatus)
            qCInfo(log).noquote() << "air quality unavailable:" << WxFetchErrors::name(*reply.error);
        co_return std::nullopt;
    }
    co_return reply.body;
}

QCoro::Task<std::optional<WxAirQuality>> AirQualityCache::fetchAirQuality(double latitude, double longitude)
{
    const QUrl url = airQualityURL(latitude, longitude);
    if (url.isEmpty())
        co_return std::nullopt;
    const std::optional<QByteArray> body = co_await fetchBody(url, 10000, lcWeather());
    if (!body)
        co_return std::nullopt;
    const auto value = parse(*body);
    if (value)
        qCInfo(lcWeather).noquote() << "air quality" << value->index << "EAQI";
    co_return value;
}

} // namespace qv
