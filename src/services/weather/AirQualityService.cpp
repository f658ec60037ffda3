/*
 * Keeps the latest detailed air reading for each place and decides when to ask for a new one.
 * refreshIfStale passes a request through its checks and starts run, which awaits m_fetch, files
 * the outcome and emits changed. The default fetch chains url, AirQualityCache::fetchBody and
 * parse. The lookups by coordinates only read the stored state and never start a request, so a
 * view has to call refreshIfStale itself. All the containers share the two-decimal key, and run
 * keeps their contents consistent with each other.
 */
#include "services/weather/AirQualityService.h"

#include "services/weather/AirQualityCache.h"
#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherHub.h"
#include "settings/Localization.h"

#include <QLoggingCategory>
#include <QPointer>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>

namespace qv {

// The air readings' own lines, apart from the weather's.
Q_LOGGING_CATEGORY(lcAirQuality, "quorvane.AirQuality")

namespace {

// These names build the request fields and the lookups in parse ("birch" becomes "birch_pollen")
// and are stored as Pollen::kind. A kind added here also needs a branch in Pollen::title, whose
// last line names everything else ragweed.
const char* const kPollenKinds[] = {"alder", "birch", "grass", "mugwort", "olive", "ragweed"};

// The most any air has shown, with room to spare (indexes, µg/m³, grains/m³):
// an answer beyond them, or below zero, is made up.
constexpr double kMostIndex = 1000;
// The index, PM2.5 and PM10 limits equal the numbers in AirQualityCache::parse; changing them in
// one place alone would make the two decoders disagree about the same answer.
constexpr double kMostPM25 = 5000;
constexpr double kMostPM10 = 20000;
constexpr double kMostOzone = 2000;
constexpr double kMostNO2 = 5000;
constexpr double kMostSO2 = 20000;
constexpr double kMostCO = 100000;
constexpr double kMostUV = 20;
constexpr double kMostPollen = 100000;

// Thrown by plausible and caught in parse, so that one impossible number, however deep in the
// answer, abandons the whole reading instead of leaving a hole in it.
struct Impossible {};

// A JSON number from 0 to `most`; text, null and the rest are none. Throws
// for a number outside that span (infinity included).
std::optional<double> plausible(const nlohmann::json& v, double most)
{
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(d >= 0 && d <= most))
        throw Impossible{};
    return d;
}

std::optional<double> airNumber(const nlohmann::json& object, const char* name, double most)
{
    const auto v = object.find(name);
    return v == object.end() ? std::nullopt : plausible(*v, most);
}

} // namespace

QString AirReading::Pollen::title() const
{
    if (kind == QLatin1String("alder"))
        return L(QStringLiteral("air.pollen.alder"), QStringLiteral("Alder"));
    if (kind == QLatin1String("birch"))
        return L(QStringLiteral("air.pollen.birch"), QStringLiteral("Birch"));
    if (kind == QLatin1String("grass"))
        return L(QStringLiteral("air.pollen.grass"), QStringLiteral("Grass"));
    if (kind == QLatin1String("mugwort"))
        return L(QStringLiteral("air.pollen.mugwort"), QStringLiteral("Mugwort"));
    if (kind == QLatin1String("olive"))
        return L(QStringLiteral("air.pollen.olive"), QStringLiteral("Olive"));
    return L(QStringLiteral("air.pollen.ragweed"), QStringLiteral("Ragweed"));
}

// Goes through WxAirQuality so that the detailed and the small reading share one set of band
// limits.
WxAirQuality::Band AirReading::band() const
{
    return WxAirQuality{euAQI, pm25, pm10}.band();
}

// Each limit belongs to the higher class and the value is not rounded first: 2.9 is low, 3 is
// moderate, 11 is extreme.
QString AirReading::uvTitle(double uv)
{
    if (uv < 3)
        return L(QStringLiteral("air.uv.low"), QStringLiteral("Low"));
    if (uv < 6)
        return L(QStringLiteral("air.uv.moderate"), QStringLiteral("Moderate"));
    if (uv < 8)
        return L(QStringLiteral("air.uv.high"), QStringLiteral("High"));
    if (uv < 11)
        return L(QStringLiteral("air.uv.veryHigh"), QStringLiteral("Very high"));
    return L(QStringLiteral("air.uv.extreme"), QStringLiteral("Extreme"));
}

// Built on the first call and then shared, so `updated` stays at that moment. The sample keeps the
// order parse produces: pollen from the highest down, and 24 hours that begin with the current
// index, 34.
const AirReading& AirReading::demo()
{
    static const AirReading reading = [] {
        AirReading r;
        r.euAQI = 34;
        r.usAQI = 48;
        r.pm25 = 9.8;
        r.pm10 = 16.4;
        r.ozone = 71.0;
        r.no2 = 14.0;
        r.so2 = 3.0;
        r.co = 190.0;
        r.uv = 4.2;
        r.pollen = {{QStringLiteral("birch"), 38.0}, {QStringLiteral("grass"), 6.0}, {QStringLiteral("alder"), 0.0}};
        r.hourly = {34, 33, 31, 30, 29, 28, 30, 34, 39, 44, 47, 46, 43, 40, 37, 35, 33, 32, 31, 30, 29, 28, 27, 27};
        r.updated = QDateTime::currentDateTimeUtc();
        return r;
    }();
    return reading;
}

// An empty `fetch` selects the network one; a caller can pass its own to supply answers without a
// request.
AirQualityService::AirQualityService(Fetch fetch, QObject* parent)
    : QObject(parent)
    , m_fetch(fetch ? std::move(fetch) : Fetch(&AirQualityService::fetch))
{
}

AirQualityService& AirQualityService::shared()
{
    static AirQualityService* service = [] {
        auto* s = new AirQualityService();
        // Tiles redraw on the one weather signal.
        QObject::connect(s, &AirQualityService::changed, &WeatherHub::shared(), &WeatherHub::notify);
        return s;
    }();
    return *service;
}

// Nearby coordinates share all stored state: latitudes 48.1371 and 48.1412 both become "48.14".
// The request itself carries the finer coordinates of whichever call started it.
QString AirQualityService::key(double latitude, double longitude)
{
    return QString::asprintf("%.2f,%.2f", latitude, longitude);
}

std::optional<AirReading> AirQualityService::reading(double latitude, double longitude) const
{
    const auto it = m_readings.constFind(key(latitude, longitude));
    return it == m_readings.constEnd() ? std::nullopt : std::optional<AirReading>(*it);
}

bool AirQualityService::isUnavailable(double latitude, double longitude) const
{
    return m_unavailable.contains(key(latitude, longitude));
}

bool AirQualityService::isMalformed(double latitude, double longitude) const
{
    return m_malformed.contains(key(latitude, longitude));
}

// The checks run from a request already under way, through a reading younger than an hour, to a
// try younger than five minutes. After a failed try at 12:00, calls up to 12:04:59 do nothing and
// one at 12:05 asks again. `now` is compared with the UTC clock time that fetch stamps on
// readings, so it must be real time too.
void AirQualityService::refreshIfStale(double latitude, double longitude, const QDateTime& now)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    const QString k = key(latitude, longitude);
    if (m_inFlight.contains(k))
        return;
    if (const auto it = m_readings.constFind(k); it != m_readings.constEnd() && it->updated.msecsTo(now) < 3600 * 1000)
        return;
    if (const auto it = m_lastTry.constFind(k); it != m_lastTry.constEnd() && it->msecsTo(now) < 300 * 1000)
        return;
    m_lastTry.insert(k, now);
    // Must come before run: a QCoro task starts at once and may finish before the call returns.
    // Marked afterwards, such a place would stay in flight and never be asked again.
    m_inFlight.insert(k);
    run(k, latitude, longitude);
}

QCoro::Task<> AirQualityService::run(QString k, double latitude, double longitude)
{
    QPointer<AirQualityService> self(this);
    // The service can be destroyed during the await. The copy keeps the callable alive in the
    // coroutine's own frame, and the QPointer check comes before any member is touched again.
    Fetch fetch = m_fetch;
    const AirAnswer result = co_await fetch(latitude, longitude);
    if (!self)
        co_return;
    m_inFlight.remove(k);
    // A reading clears both failure marks, and a failure sets them only where no reading exists.
    // So a place is never both readable and unavailable, and a failed refresh leaves the older
    // reading on show.
    if (result.reading) {
        m_readings.insert(k, *result.reading);
        m_unavailable.remove(k);
        m_malformed.remove(k);
    } else if (!m_readings.contains(k)) {
        m_unavailable.insert(k);
        if (result.malformed)
            m_malformed.insert(k);
        else
            m_malformed.remove(k);
    }
    emit changed();
}

// Returns an empty address when a coordinate cannot be formatted, which fetch takes as no answer.
// Two forecast days are needed to fill 24 hours: from 15:00, today supplies 9 and tomorrow the
// other 15.
QUrl AirQualityService::url(double latitude, double longitude, const QUrl& origin)
{
    const auto lat = WeatherFetch::fixed(latitude, 4);
    const auto lon = WeatherFetch::fixed(longitude, 4);
    if (!lat || !lon)
        return QUrl();
    QStringList current;
    for (const char* kind : kPollenKinds)
        current << QString::fromLatin1(kind) + QStringLiteral("_pollen");
    current << QStringLiteral("european_aqi") << QStringLiteral("us_aqi") << QStringLiteral("pm2_5")
            << QStringLiteral("pm10") << QStringLiteral("ozone") << QStringLiteral("nitrogen_dioxide")
            << QStringLiteral("sulphur_dioxide") << QStringLiteral("carbon_monoxide") << QStringLiteral("uv_index");
    const QUrl host = origin.isEmpty() ? WeatherHosts::origin(WeatherHosts::Host::airQuality) : origin;
    return WeatherFetch::address(host, QStringLiteral("/v1/air-quality"),
                                 {
                                     {QStringLiteral("latitude"), *lat},
                                     {QStringLiteral("longitude"), *lon},
                                     {QStringLiteral("current"), current.join(u',')},
                                     {QStringLiteral("hourly"), QStringLiteral("european_aqi")},
                                     {QStringLiteral("forecast_days"), QStringLiteral("2")},
                                     {QStringLiteral("timezone"), QStringLiteral("auto")},
                                 });
}

std::optional<AirReading> AirQualityService::parse(const QByteArray& body, const QDateTime& now, bool* malformed)
{
    const auto root = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    const auto c = root.find("current");
    if (c == root.end() || !c->is_object())
        return std::nullopt;
    AirReading r;
    try {
        const auto eu = airNumber(*c, "european_aqi", kMostIndex);
        // The European index is the one required field. Without it there is no reading, yet the
        // answer does not count as malformed.
        if (!eu)
            return std::nullopt;
        r.euAQI = int(std::round(*eu));
        if (const auto us = airNumber(*c, "us_aqi", kMostIndex))
            r.usAQI = int(std::round(*us));
        for (const char* kind : kPollenKinds) {
            const std::string name = std::string(kind) + "_pollen";
            if (const auto v = airNumber(*c, name.c_str(), kMostPollen))
                r.pollen.push_back({QString::fromLatin1(kind), *v});
        }
        // Stable, so kinds with equal values keep the order of kPollenKinds.
        std::stable_sort(r.pollen.begin(), r.pollen.end(), [](const auto& a, const auto& b) { return a.value > b.value; });

        const auto hourly = root.find("hourly");
        if (hourly != root.end() && hourly->is_object()) {
            const auto times = hourly->find("time");
            const auto values = hourly->find("european_aqi");
            if (times != hourly->end() && times->is_array() && values != hourly->end() && values->is_array()) {
                std::string stamp;
                // Thirteen characters keep the date and the hour, so ISO times compare correctly
                // as text. A current time ending in T14:45 is cut to T14: the entry T13:00 sorts
                // before it and T14:00 does not, so the list starts at 14:00. Uncut, it would
                // start at 15:00.
                if (const auto t = c->find("time"); t != c->end() && t->is_string())
                    stamp = t->get<std::string>().substr(0, 13);
                size_t start = 0;
                for (size_t i = 0; i < times->size(); ++i) {
                    const auto& t = (*times)[i];
                    if (t.is_string() && !(t.get<std::string>() < stamp)) {
                        start = i;
                        break;
                    }
                }
                // `start` is a position in `times` used on `values`, which relies on the two
                // arrays running in parallel. The size check ends the list early when fewer than
                // 24 hours remain.
                for (size_t i = start; i < values->size() && i < start + 24; ++i) {
                    // A missing hour stays a gap, so that later hours keep their place.
                    const auto v = plausible((*values)[i], kMostIndex);
                    r.hourly.push_back(v ? std::optional<int>(int(std::round(*v))) : std::nullopt);
                }
            }
        }
        r.pm25 = airNumber(*c, "pm2_5", kMostPM25);
        r.pm10 = airNumber(*c, "pm10", kMostPM10);
        r.ozone = airNumber(*c, "ozone", kMostOzone);
        r.no2 = airNumber(*c, "nitrogen_dioxide", kMostNO2);
        r.so2 = airNumber(*c, "sulphur_dioxide", kMostSO2);
        r.co = airNumber(*c, "carbon_monoxide", kMostCO);
        r.uv = airNumber(*c, "uv_index", kMostUV);
    } catch (const Impossible&) {
        // The flag is only ever set, never cleared, so the caller must pass it in as false;
        // AirAnswer starts it that way.
        if (malformed)
            *malformed = true;
        return std::nullopt;
    }
    // The time of receipt, not of measurement; refreshIfStale counts the hour from here.
    r.updated = now;
    return r;
}

QCoro::Task<AirAnswer> AirQualityService::fetch(double latitude, double longitude)
{
    const QUrl address = url(latitude, longitude);
    if (address.isEmpty())
        co_return AirAnswer{};
    const std::optional<QByteArray> body = co_await AirQualityCache::fetchBody(address, 12000, lcAirQuality());
    if (!body)
        co_return AirAnswer{};
    AirAnswer answer;
    answer.reading = parse(*body, QDateTime::currentDateTimeUtc(), &answer.malformed);
    if (answer.reading)
        qCInfo(lcAirQuality).noquote() << "air quality" << answer.reading->euAQI << "EAQI," << answer.reading->pollen.size()
                                       << "pollen kinds";
    else if (answer.malformed)
        qCInfo(lcAirQuality).noquote() << "air quality answer refused: a value no air has";
    co_return answer;
}

} // namespace qv
