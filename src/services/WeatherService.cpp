/*
 * Keeps the weather of one place current, either a fixed city or the approximate place found from
 * the network address. `refreshIfStale` decides whether a fetch is due; `beginRefresh` and
 * `beginIPFallback` open an attempt, and the coroutines `runIPFetch` and `completeFetch` carry it
 * out and report through `setState`. Each attempt raises `m_generation`, and an answer that comes
 * back with an older number is dropped. `m_lastGood` outlives failed attempts, so the loading
 * state shows only while there has been no reading yet.
 */
#include "services/WeatherService.h"

#include "services/AirQualityCache.h"
#include "services/ReverseGeocoder.h"
#include "services/WeatherForecast.h"
#include "services/WeatherHub.h"
#include "services/WeatherLog.h"

#include <QPointer>
#include <QTimer>

namespace qv {

// Clock, timer and network calls are held as functions, so a service can be built with others in
// their place.
WeatherService::Environment WeatherService::Environment::standard()
{
    Environment env;
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    env.schedule = [](int ms, QObject* context, std::function<void()> work) {
        // With `context` given, Qt drops the call if that object is destroyed before the time is
        // up.
        QTimer::singleShot(ms, context, std::move(work));
    };
    env.forecast = [](double latitude, double longitude) { return WeatherForecast::fetchForecast(latitude, longitude); };
    env.ipLookup = [] { return IPLocator::fetchIPLocation(); };
    env.placeInfo = [](double latitude, double longitude) { return ReverseGeocoder::placeInfo(latitude, longitude); };
    return env;
}

WeatherService& WeatherService::shared()
{
    static WeatherService* service = new WeatherService(std::nullopt, Environment::standard()); // process lifetime
    return *service;
}

// Four decimals decide what counts as the same city: 52.52 and 13.405 give "52.5200,13.4050", and
// places that round alike share one service, made with the first one's name.
QString WeatherService::cityKey(const FixedLocation& place)
{
    return QString::asprintf("%.4f,%.4f", place.latitude, place.longitude);
}

WeatherService& WeatherService::service(const std::optional<FixedLocation>& place)
{
    if (!place)
        return shared();
    static QHash<QString, WeatherService*> cities;
    const QString key = cityKey(*place);
    // For a new key `operator[]` inserts a null pointer, and the reference lets the lines below
    // fill that very entry.
    WeatherService*& entry = cities[key];
    if (!entry)
        entry = new WeatherService(place, Environment::standard()); // kept for the life of the process
    return *entry;
}

WeatherService::WeatherService(std::optional<FixedLocation> place, Environment environment, QObject* parent)
    : QObject(parent)
    , m_fixed(std::move(place))
    , m_env(std::move(environment))
{
}

QDateTime WeatherService::now() const
{
    return m_env.now ? m_env.now() : QDateTime::currentDateTimeUtc();
}

void WeatherService::setState(State state)
{
    // Stored before anyone is told, so listeners that read the state back see the new one.
    m_state = std::move(state);
    emit stateChanged();
    WeatherHub::shared().notify();
}

void WeatherService::refreshIfStale(const QDateTime& now)
{
    if (m_refreshing || m_awaitingAuthorization) {
        // An attempt has 120 seconds: at 120 it is still waited for, at 121 it is given up.
        if (!m_refreshStarted || m_refreshStarted->secsTo(now) <= 120)
            return;
        const qint64 seconds = m_refreshStarted->secsTo(now);
        m_refreshing = false;
        const bool wasAwaiting = m_awaitingAuthorization;
        m_awaitingAuthorization = false;
        ++m_generation; // a late answer of the abandoned attempt changes nothing
        if (m_fixed) {
            qCWarning(lcWeather).noquote() << QStringLiteral("fixed-city fetch timed out after %1s \u2014 will retry").arg(seconds);
            // Counts as a fetch, so the city is not asked again at once. Without a good reading
            // the error state set below makes the wait 180 s; with one, the state stays as it was
            // and so does its threshold.
            m_lastFetch = now;
            if (!m_lastGood)
                setState({Status::error, std::nullopt, WxFetchErrors::message(WxFetchError::timedOut)});
        } else {
            qCWarning(lcWeather).noquote()
                << QStringLiteral("in-flight refresh timed out after %1s \u2014 using approximate IP location").arg(seconds);
            beginIPFallback(wasAwaiting);
        }
        return;
    }
    if (!m_lastFetch) {
        beginRefresh(now);
        return;
    }
    // Seconds until the next fetch is due: half an hour normally, three minutes after a failure.
    // Denied permission waits the full half hour if an earlier reading is there to show.
    qint64 threshold = 1800;
    if (m_state.status == Status::error || m_state.status == Status::noLocation)
        threshold = 180;
    else if (m_state.status == Status::permissionDenied)
        threshold = m_lastGood ? 1800 : 180;
    if (m_lastFetch->secsTo(now) >= threshold)
        beginRefresh(now);
}

void WeatherService::beginRefresh(const QDateTime& now)
{
    if (m_fixed) {
        ++m_generation;
        m_refreshing = true;
        m_refreshStarted = now;
        if (!m_lastGood)
            setState({Status::loading, std::nullopt, QString()});
        // The coroutine starts at once and runs on by itself after its first wait; nobody awaits
        // it here, so its outcome arrives through `setState`. Coordinates of a fixed city count as
        // precise, hence `approximate` is false.
        completeFetch(m_fixed->latitude, m_fixed->longitude, m_fixed->name, m_fixed->countryCode, m_generation, false, false);
        return;
    }
    // Device location is not part of this build: the place comes from the
    // network address, as when location use is restricted.
    qCInfo(lcWeather).noquote() << "authorization denied/restricted \u2014 using approximate IP location";
    beginIPFallback(true);
}

// `denied` only matters if no place is found: it picks `permissionDenied` over `noLocation` as the
// state to show.
void WeatherService::beginIPFallback(bool denied)
{
    ++m_generation;
    m_refreshing = true;
    m_refreshStarted = now();
    if (!m_lastGood)
        setState({Status::loading, std::nullopt, QString()});
    runIPFetch(m_generation, false, denied);
}

void WeatherService::scheduleQuickApproximate(int seconds)
{
    const int armed = m_generation;
    QPointer<WeatherService> self(this);
    auto bridge = [self, armed, seconds] {
        if (!self || self->m_generation != armed || !(self->m_refreshing || self->m_awaitingAuthorization) || self->m_lastGood)
            return;
        qCInfo(lcWeather).noquote()
            << QStringLiteral("precise fix still pending after %1 s \u2014 bridging with approximate IP location").arg(seconds);
        self->runIPFetch(armed, true, false);
    };
    if (m_env.schedule)
        m_env.schedule(seconds * 1000, this, bridge);
    else
        QTimer::singleShot(seconds * 1000, this, bridge);
}

QCoro::Task<> WeatherService::runIPFetch(int generation, bool keepInFlight, bool deniedOnFailure)
{
    QPointer<WeatherService> self(this);
    std::optional<IPLocation> place;
    // A place found less than an hour ago is used again without a new lookup; the forecast itself
    // is still fetched.
    if (m_cachedIP && m_cachedIPAt && m_cachedIPAt->secsTo(now()) < 3600) {
        qCInfo(lcWeather) << "IP fallback uses the remembered approximate location.";
        place = m_cachedIP;
    } else {
        IPLookup lookup;
        if (m_env.ipLookup)
            lookup = co_await m_env.ipLookup();
        // The service may be gone after the wait, so `self` has to be tested before any member is
        // read.
        if (!self || m_generation != generation)
            co_return;
        if (!lookup.location) {
            qCWarning(lcWeather).noquote()
                << QStringLiteral("IP fallback failed \u2014 no approximate location%1")
                       .arg(lookup.unreliable ? QStringLiteral(" (the address looks like a VPN, relay or hosting network)") : QString());
            // With `keepInFlight` another attempt is still running, and its flags, fetch time and
            // state are left to it.
            if (!keepInFlight) {
                m_refreshing = false;
                m_lastFetch = now();
                if (!m_lastGood)
                    setState({deniedOnFailure ? Status::permissionDenied : Status::noLocation, std::nullopt, QString()});
            }
            co_return;
        }
        m_cachedIP = lookup.location;
        m_cachedIPAt = now();
        qCInfo(lcWeather) << "IP fallback found an approximate location.";
        place = lookup.location;
    }
    co_await completeFetch(place->latitude, place->longitude, place->city, place->country, generation, true, keepInFlight);
}

QCoro::Task<> WeatherService::completeFetch(double latitude, double longitude, std::optional<QString> city,
                                            std::optional<QString> country, int generation, bool approximate,
                                            bool keepInFlight)
{
    QPointer<WeatherService> self(this);
    // Starts out as a network failure, so an environment without a forecast function ends in the
    // error branch below.
    WxResult<WxLive> result = WxResult<WxLive>::fail(WxFetchError::network);
    if (m_env.forecast)
        result = co_await m_env.forecast(latitude, longitude);
    if (!self)
        co_return;
    if (!result) {
        if (generation != m_generation)
            co_return;
        if (keepInFlight) {
            qCWarning(lcWeather).noquote() << "approximate bridge fetch failed:" << WxFetchErrors::name(result.error);
            co_return;
        }
        m_lastFetch = now();
        qCWarning(lcWeather).noquote() << "forecast fetch failed:" << WxFetchErrors::name(result.error);
        m_refreshing = false;
        // The state carries no reading now, but `m_lastGood` is kept and can still lend its city
        // name later.
        setState({Status::error, std::nullopt, WxFetchErrors::message(result.error)});
        co_return;
    }
    WxLive reading = std::move(*result.value);
    reading.approximate = approximate;
    // A known city name spares the reverse lookup. Otherwise name and country are each taken from
    // the lookup, or failing that from the last good reading.
    if (city) {
        reading.city = *city;
        reading.countryCode = country;
    } else {
        std::optional<PlaceInfo> info;
        if (m_env.placeInfo) {
            info = co_await m_env.placeInfo(latitude, longitude);
            if (!self)
                co_return;
        }
        if (info && info->city)
            reading.city = *info->city;
        else if (m_lastGood)
            reading.city = m_lastGood->city;
        if (info && info->countryCode)
            reading.countryCode = info->countryCode;
        else if (m_lastGood)
            reading.countryCode = m_lastGood->countryCode;
    }
    // Tested after the last wait, because a newer attempt may have begun during the forecast or
    // the place lookup.
    if (generation != m_generation)
        co_return;
    const QDateTime at = now();
    // An approximate reading does not replace a precise one while the last fetch is under 30
    // minutes old; the attempt is closed and the state left alone.
    if (approximate && m_lastGoodIsPrecise && m_lastFetch && m_lastFetch->secsTo(at) < 1800) {
        if (!keepInFlight)
            m_refreshing = false;
        co_return;
    }
    m_lastGood = reading;
    m_lastCoordinate = Coordinate{latitude, longitude};
    m_lastGoodIsPrecise = !approximate;
    // A reading that only bridges the wait does not count as the fetch, so the attempt still
    // running sets the time itself.
    if (!keepInFlight)
        m_lastFetch = at;
    qCInfo(lcWeather).noquote() << QStringLiteral("Forecast ready: %1\u00b0C, %2%3")
                                       .arg(reading.temp)
                                       .arg(WxConditions::name(reading.condition),
                                            approximate ? QStringLiteral(" (approximate)") : QString());
    // Cleared before the state goes out, so a listener that answers by calling `refreshIfStale`
    // finds this attempt closed.
    if (!keepInFlight)
        m_refreshing = false;
    setState({Status::ready, std::move(reading), QString()});
}

void WeatherService::retryLocation()
{
    m_cachedIP.reset();
    m_cachedIPAt.reset();
    // Without a last fetch `refreshIfStale` begins at once, whatever the threshold; an attempt
    // already under way keeps its 120 seconds.
    m_lastFetch.reset();
    if (m_state.status == Status::noLocation)
        setState({Status::idle, std::nullopt, QString()});
    refreshIfStale(now());
}

} // namespace qv
