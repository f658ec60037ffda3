/*
 * Keeps the weather of one place current, either a fixed city or wherever this computer is.
 * refreshIfStale() decides whether an attempt is due and beginRefresh() picks its road: a fixed
 * city goes straight to the forecast, otherwise the stored consent leads to the question, the
 * position source, the network-address estimate or a refusal. A reading is published only by
 * completeFetch(), through setState(). m_generation ties asynchronous answers to their attempt, so
 * raising it makes earlier ones drop out, while m_refreshing and m_awaitingAuthorization mark an
 * attempt as open.
 */
#include "services/weather/WeatherService.h"

#include "platform/GeoLocationProvider.h"
#include "services/weather/AirQualityCache.h"
#include "services/weather/LocationConsent.h"
#include "services/weather/ReverseGeocoder.h"
#include "services/weather/WeatherForecast.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherLog.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace qv {

namespace {
// The standard environment keeps the address of this slot, not a copy of the question, so a
// question set after a service was created still reaches it.
WeatherService::ConsentQuestion& consentQuestionSlot()
{
    static WeatherService::ConsentQuestion question;
    return question;
}

// beginRefresh() puts the consent question on its own only when this preference is true;
// requestPreciseLocation() does not look at it.
const QString userPlacedKey = QStringLiteral("quorvane.weather.userPlaced");
} // namespace

// With an empty question askConsent() returns at once and the stored consent stays as it was.
void WeatherService::setConsentQuestion(ConsentQuestion question)
{
    consentQuestionSlot() = std::move(question);
}

// Clock, timer, lookups, position source and app state are reached through these functions, so a
// service can be built with others. The consent is not among them: it is read from the preferences
// directly.
WeatherService::Environment WeatherService::Environment::standard()
{
    Environment env;
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    // The context object ties the timer to its owner: Qt drops the work if the owner is destroyed
    // first.
    env.schedule = [](int ms, QObject* context, std::function<void()> work) {
        QTimer::singleShot(ms, context, std::move(work));
    };
    env.forecast = [](double latitude, double longitude) { return WeatherForecast::fetchForecast(latitude, longitude); };
    env.ipLookup = [] { return IPLocator::fetchIPLocation(); };
    env.placeInfo = [](double latitude, double longitude) { return ReverseGeocoder::placeInfo(latitude, longitude); };
    env.locationProvider = [](QObject* parent) -> platform::LocationProvider* {
        return new platform::GeoLocationProvider(parent);
    };
    // A process without a QGuiApplication counts as inactive, so promptWhenActive() does not ask
    // there.
    env.appActive = [] {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               && QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    env.whenActive = [](QObject* context, std::function<void()> work) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        // The handler has to know its own connection, which exists only once connect() has
        // returned, so both share it through a pointer filled in afterwards.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, context,
                                       [connection, work = std::move(work)](Qt::ApplicationState state) {
                                           if (state != Qt::ApplicationActive)
                                               return;
                                           // Disconnecting first makes the work run once, not at
                                           // each later activation.
                                           QObject::disconnect(*connection);
                                           work();
                                       });
    };
    env.question = &consentQuestionSlot();
    return env;
}

WeatherService& WeatherService::shared()
{
    static WeatherService* service = new WeatherService(std::nullopt, Environment::standard()); // process lifetime
    return *service;
}

// Four decimals decide whether two places are the same: latitudes 52.52001 and 52.52004 both give
// "52.5200". The name is not part of the key, so such places share the service made for the first,
// along with its name.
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
    // A reference into the hash: operator[] inserts a null pointer for a new key, and the
    // assignment below fills that same entry.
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

// The state is stored before either signal goes out, so a receiver that reads it back sees the new
// one. The hub is told for each service, fixed cities included.
void WeatherService::setState(State state)
{
    m_state = std::move(state);
    emit stateChanged();
    WeatherHub::shared().notify();
}

void WeatherService::showLoading()
{
    // A tile keeps its reading through a refresh, and keeps what went wrong
    // through a retry: it would otherwise flip between looking and failing.
    if (m_lastGood || m_state.status == Status::error || m_state.status == Status::noLocation
        || m_state.status == Status::permissionDenied)
        return;
    setState({Status::loading, std::nullopt, QString()});
}

// One call either gives up an attempt that has run too long, starts one that is due, or does
// nothing. While an attempt is open no second one starts beside it.
void WeatherService::refreshIfStale(const QDateTime& now)
{
    if (m_refreshing || m_awaitingAuthorization) {
        // At 120 seconds the attempt may still go on; at 121 it is abandoned.
        if (!m_refreshStarted || m_refreshStarted->secsTo(now) <= 120)
            return;
        const qint64 seconds = m_refreshStarted->secsTo(now);
        stopContinuousUpdates();
        m_locating = false; // a late fix of the abandoned attempt is ignored
        m_refreshing = false;
        const bool wasAwaiting = m_awaitingAuthorization;
        m_awaitingAuthorization = false;
        ++m_generation; // a late answer of the abandoned attempt changes nothing
        // What follows depends on where the attempt stalled. Setting m_lastFetch puts the next try
        // on the normal schedule, and a reading already held stays on show instead of giving way
        // to an error.
        if (m_fixed) {
            qCWarning(lcWeather).noquote() << QStringLiteral("fixed-city fetch timed out after %1s \u2014 will retry").arg(seconds);
            m_lastFetch = now;
            if (!m_lastGood)
                setState({Status::error, std::nullopt, WxFetchErrors::message(WxFetchError::timedOut)});
        } else if (m_onIPRoad) {
            // The approximate lookup itself stalled: say so, and retry on the schedule.
            qCWarning(lcWeather).noquote()
                << QStringLiteral("approximate location lookup timed out after %1s \u2014 will retry").arg(seconds);
            m_onIPRoad = false;
            m_lastFetch = now;
            if (!m_lastGood)
                setState({Status::error, std::nullopt, noConnection()});
        } else if (wasAwaiting) {
            qCWarning(lcWeather).noquote()
                << QStringLiteral("location question unanswered after %1s \u2014 the weather needs a city").arg(seconds);
            // Only this attempt is treated as refused; nothing is written to the stored consent.
            // The question stays open, and a late answer still takes effect through
            // authorizationChanged().
            refuseLocation(now);
        } else {
            qCWarning(lcWeather).noquote()
                << QStringLiteral("in-flight refresh timed out after %1s \u2014 using approximate IP location").arg(seconds);
            // The position source gave nothing in time, so the estimate takes over as a new
            // attempt with its own two minutes.
            beginIPFallback(false);
        }
        return;
    }
    // No m_lastFetch means that nothing has finished yet, or that it was reset to make the next
    // call start at once.
    if (!m_lastFetch) {
        beginRefresh(now);
        return;
    }
    // Seconds between the end of one attempt and the start of the next. A failure at 12:00 is
    // tried again from 12:03, a good reading is renewed from 12:30. A refusal normally leaves no
    // reading, so it falls under the short limit.
    qint64 threshold = 1800;
    if (m_state.status == Status::error || m_state.status == Status::noLocation)
        threshold = 180;
    else if (m_state.status == Status::permissionDenied)
        threshold = m_lastGood ? 1800 : 180;
    if (m_lastFetch->secsTo(now) >= threshold)
        beginRefresh(now);
}

// The generation goes up before anything is started, so answers still on their way from an earlier
// attempt no longer match.
void WeatherService::beginRefresh(const QDateTime& now)
{
    if (m_fixed) {
        ++m_generation;
        m_refreshing = true;
        m_refreshStarted = now;
        showLoading();
        // The known name spares the place lookup. The returned task is dropped on purpose: a QCoro
        // coroutine starts at once and runs on without its task being held.
        completeFetch(m_fixed->latitude, m_fixed->longitude, m_fixed->name, m_fixed->countryCode, m_generation, false, false);
        return;
    }
    ++m_generation;
    switch (authorization()) {
    case Authorization::authorized:
        startLocationRequest();
        return;
    case Authorization::notDetermined: {
        // Nothing that reveals the place (the network address, the device
        // location, a place name) is asked for before the user's yes.
        const bool canAsk = m_env.question && *m_env.question;
        // The service asks on its own at most once per run, and only if a question is set and the
        // preference allows it. The start time is recorded so that refreshIfStale() can end the
        // wait.
        if (!m_hasPromptedThisSession && canAsk && Preferences::standard().boolValue(userPlacedKey)) {
            m_hasPromptedThisSession = true;
            m_awaitingAuthorization = true;
            m_refreshStarted = now;
            showLoading();
            promptWhenActive();
        } else {
            // Nobody is asked before they placed a weather widget, nor twice unprompted.
            if (m_state.status != Status::permissionDenied)
                qCInfo(lcWeather).noquote() << "location not allowed yet \u2014 the weather needs a city";
            refuseLocation(now);
        }
        return;
    }
    case Authorization::restricted:
        // With consent, "restricted" means that there is no usable position source, so the
        // estimate is allowed.
        if (consentGiven()) {
            qCInfo(lcWeather).noquote() << "no device location \u2014 using approximate IP location";
            beginIPFallback(false);
            return;
        }
        break;
    case Authorization::denied:
        break;
    }
    qCInfo(lcWeather).noquote() << "location not allowed \u2014 the weather needs a city";
    refuseLocation(now);
}

// False for a fixed city, which therefore makes no network-address or place-name lookup. The
// preference is read afresh at each call, so a consent withdrawn during an attempt counts at its
// next step.
bool WeatherService::consentGiven() const
{
    return !m_fixed && LocationConsents::read(Preferences::standard()) == LocationConsent::granted;
}

// Drops whatever tells where the user is: the remembered estimate, the coordinate and the reading.
// It also closes the open attempt, and m_lastFetch then spaces out the next check of the consent.
void WeatherService::refuseLocation(const QDateTime& at)
{
    stopContinuousUpdates();
    m_locating = false;
    m_refreshing = false;
    m_onIPRoad = false;
    m_awaitingAuthorization = false;
    m_lastFetch = at;
    ++m_generation; // an answer of a lookup begun before the refusal changes nothing
    m_cachedIP.reset();
    m_cachedIPAt.reset();
    m_lastCoordinate.reset();
    m_lastGoodIsPrecise = false;
    // Already refused and nothing left to clear: the repeated checks send no further change
    // signals.
    if (!m_lastGood && m_state.status == Status::permissionDenied)
        return;
    m_lastGood.reset();
    m_lastGoodAt.reset();
    setState({Status::permissionDenied, std::nullopt, QString()});
}

// Creates the position source on first need and keeps it as a child of this service.
// authorization() calls this only after consent was granted, so no source exists before the user's
// yes. A fixed city gets null.
platform::LocationProvider* WeatherService::provider()
{
    if (m_provider || m_fixed || !m_env.locationProvider)
        return m_provider;
    m_provider = m_env.locationProvider(this);
    if (!m_provider)
        return nullptr;
    connect(m_provider, &platform::LocationProvider::positionUpdated, this, [this](double latitude, double longitude) {
        if (!m_locating)
            return; // nothing asked, or the attempt was abandoned
        // Cleared before the fix is used, so one attempt takes one fix even if the source delivers
        // several.
        m_locating = false;
        locationResolved(latitude, longitude);
    });
    connect(m_provider, &platform::LocationProvider::failed, this,
            [this](platform::LocationProvider::Failure failure, int code) {
                // The flag is not cleared here, because locationFailed() may decide to go on
                // waiting for a fix.
                if (m_locating)
                    locationFailed(failure, code);
            });
    return m_provider;
}

// Combines the stored consent with the presence of a position source. "Restricted" covers both a
// fixed city and a consent without a source; callers tell them apart with consentGiven().
WeatherService::Authorization WeatherService::authorization()
{
    if (m_fixed)
        return Authorization::restricted;
    switch (LocationConsents::read(Preferences::standard())) {
    case LocationConsent::notDetermined:
        return Authorization::notDetermined;
    case LocationConsent::denied:
        return Authorization::denied;
    case LocationConsent::granted:
        break;
    }
    platform::LocationProvider* source = provider();
    return source && source->hasSource() ? Authorization::authorized : Authorization::restricted;
}

void WeatherService::startLocationRequest()
{
    m_onIPRoad = false;
    m_refreshing = true;
    m_refreshStarted = now();
    m_usingContinuousFallback = false;
    // Has to be set before requestUpdate(): a fix or failure delivered during that call would
    // otherwise be ignored.
    m_locating = true;
    showLoading();
    qCInfo(lcWeather) << "requesting one-shot location fix";
    // If no reading has arrived after 4 seconds, the estimate fills the gap while the precise
    // request goes on.
    scheduleQuickApproximate(4);
    if (platform::LocationProvider* source = provider())
        source->requestUpdate();
}

// Asks at once when the app is active, otherwise on its next activation.
void WeatherService::promptWhenActive()
{
    if (!m_env.appActive || m_env.appActive()) {
        qCInfo(lcWeather).noquote() << "authorization not determined \u2014 prompting";
        askConsent();
        return;
    }
    // One activation is enough, so a second wait would only repeat the question.
    if (m_activateObserverPending || !m_env.whenActive)
        return;
    qCInfo(lcWeather).noquote() << "authorization not determined \u2014 deferring prompt until the app is active";
    m_activateObserverPending = true;
    QPointer<WeatherService> self(this);
    m_env.whenActive(this, [self] {
        if (!self)
            return;
        self->m_activateObserverPending = false;
        // Restarts the clock, so the time spent waiting for the app is not taken from the time to
        // answer.
        self->m_refreshStarted = self->now();
        qCInfo(lcWeather).noquote() << "app became active \u2014 prompting for location";
        self->askConsent();
    });
}

// m_asking keeps a second question from opening over the first. The answer may come much later, so
// the callback holds a guarded pointer and does nothing once the service is gone.
void WeatherService::askConsent()
{
    if (m_asking || !m_env.question || !*m_env.question)
        return;
    m_asking = true;
    QPointer<WeatherService> self(this);
    (*m_env.question)([self](bool allowed) {
        if (!self)
            return;
        self->m_asking = false;
        // Stored before authorizationChanged() runs, because that reads the consent back from the
        // preferences.
        LocationConsents::write(Preferences::standard(), allowed ? LocationConsent::granted : LocationConsent::denied);
        self->authorizationChanged();
    });
}

// Puts the consent question again, even after an earlier no; it opens no settings page.
void WeatherService::openLocationSettings()
{
    if (m_fixed)
        return;
    askConsent();
}

// The user's own request, so it needs neither the once-per-run allowance nor the placed-widget
// preference, and it does not wait for the app to become active.
void WeatherService::requestPreciseLocation()
{
    if (m_fixed)
        return;
    switch (authorization()) {
    case Authorization::authorized:
        m_lastFetch.reset();
        // Makes a fetch or bridge still running for the previous attempt drop out before the new
        // request starts.
        ++m_generation;
        startLocationRequest();
        return;
    case Authorization::notDetermined:
        // Uses up the automatic question, so beginRefresh() does not ask again later in this run.
        m_hasPromptedThisSession = true;
        m_awaitingAuthorization = true;
        m_refreshStarted = now();
        qCInfo(lcWeather).noquote() << "user requested precise location \u2014 prompting";
        askConsent();
        return;
    case Authorization::restricted:
    case Authorization::denied:
        break;
    }
    qCInfo(lcWeather).noquote() << "precise location denied \u2014 asking again";
    openLocationSettings();
}

void WeatherService::authorizationChanged()
{
    const Authorization status = authorization();
    qCInfo(lcWeather).noquote() << QStringLiteral("authorization changed \u2192 %1").arg(int(status));
    switch (status) {
    case Authorization::notDetermined:
        return;
    case Authorization::restricted:
        if (consentGiven()) {
            // Allowed, but this computer has no position source: the estimate stands in.
            m_locating = false;
            // The estimate is started only if something was waiting for the answer or the tile
            // stood at refused; otherwise the current state stays.
            if (m_awaitingAuthorization || m_state.status == Status::permissionDenied) {
                m_awaitingAuthorization = false;
                beginIPFallback(false);
            }
            return;
        }
        [[fallthrough]];
    case Authorization::denied:
        if (m_fixed) {
            m_awaitingAuthorization = false;
            m_refreshing = false;
            return;
        }
        // "Don't Allow": the place is forgotten and the tile asks for a city.
        refuseLocation(now());
        return;
    case Authorization::authorized:
        break;
    }
    // An attempt that waited for the answer goes on at once. A tile that stood at refused only
    // becomes idle without m_lastFetch, and the next refreshIfStale() starts the fetch.
    if (m_awaitingAuthorization) {
        m_awaitingAuthorization = false;
        startLocationRequest();
    } else if (m_state.status == Status::permissionDenied) {
        m_lastFetch.reset();
        setState({Status::idle, std::nullopt, QString()});
    }
}

// Does nothing unless the continuous fallback is running, so each way out of an attempt can call
// it.
void WeatherService::stopContinuousUpdates()
{
    if (!m_usingContinuousFallback)
        return;
    m_usingContinuousFallback = false;
    if (m_provider)
        m_provider->stopUpdates();
}

void WeatherService::locationResolved(double latitude, double longitude)
{
    stopContinuousUpdates();
    if (m_fixed)
        return;
    qCInfo(lcWeather) << "location fix acquired";
    // No name is passed, so completeFetch() looks one up. The current generation is the right one,
    // because the m_locating check has already dropped fixes of abandoned attempts.
    completeFetch(latitude, longitude, std::nullopt, std::nullopt, m_generation, false, false);
}

// A first "unknown" is answered with continuous updates; a denial, a second "unknown" or another
// failure ends the precise attempt and turns to the estimate.
void WeatherService::locationFailed(platform::LocationProvider::Failure failure, int code)
{
    using Failure = platform::LocationProvider::Failure;
    if (m_fixed)
        return;
    if (failure == Failure::denied) {
        m_awaitingAuthorization = false;
        m_locating = false;
        stopContinuousUpdates();
        qCInfo(lcWeather).noquote() << "location denied mid-request \u2014 using approximate IP location";
        // True makes a failed estimate show as permission denied instead of no location or no
        // connection.
        beginIPFallback(true);
        return;
    }
    if (failure == Failure::locationUnknown && !m_usingContinuousFallback) {
        qCInfo(lcWeather).noquote() << "one-shot fix failed (locationUnknown) \u2014 falling back to continuous updates";
        m_usingContinuousFallback = true;
        // m_locating stays set, so the next fix or failure still counts. The new start gives
        // continuous updates their own two minutes: after a failure at 30 seconds the attempt may
        // last until 150.
        m_refreshStarted = now();
        if (m_provider)
            m_provider->startUpdates();
        return;
    }
    qCWarning(lcWeather).noquote() << QStringLiteral("location failed (error %1) \u2014 using approximate IP location")
                                          .arg(code < 0 ? QStringLiteral("nil") : QString::number(code));
    m_locating = false;
    stopContinuousUpdates();
    m_awaitingAuthorization = false;
    beginIPFallback(false);
}

// Checks the consent again, since it may have changed while the position source was being tried,
// and refuses instead of looking the address up.
void WeatherService::beginIPFallback(bool denied)
{
    if (m_fixed)
        return;
    if (!consentGiven()) {
        refuseLocation(now());
        return;
    }
    // Also disarms a quick bridge scheduled for the precise attempt, which compares its own
    // generation. m_onIPRoad lets refreshIfStale() tell a stalled estimate from a stalled fix.
    ++m_generation;
    m_onIPRoad = true;
    m_refreshing = true;
    m_refreshStarted = now();
    showLoading();
    runIPFetch(m_generation, false, denied);
}

void WeatherService::scheduleQuickApproximate(int seconds)
{
    // Remembers the attempt the timer belongs to. When it fires, the bridge runs only if that
    // attempt is still open, no reading has arrived and the consent still stands.
    const int armed = m_generation;
    QPointer<WeatherService> self(this);
    auto bridge = [self, armed, seconds] {
        if (!self || self->m_generation != armed || !(self->m_refreshing || self->m_awaitingAuthorization) || self->m_lastGood
            || !self->consentGiven())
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

// With keepInFlight the lookup is a bridge beside a precise request and must not close that
// attempt. Without it, the lookup is the attempt itself and has to clear the flags when it fails.
QCoro::Task<> WeatherService::runIPFetch(int generation, bool keepInFlight, bool deniedOnFailure)
{
    QPointer<WeatherService> self(this);
    std::optional<IPLocation> place;
    // A remembered estimate serves for under an hour: after 59 minutes it is reused, after 60 the
    // address is looked up again.
    if (m_cachedIP && m_cachedIPAt && m_cachedIPAt->secsTo(now()) < 3600) {
        qCInfo(lcWeather) << "IP fallback uses the remembered approximate location.";
        place = m_cachedIP;
    } else {
        IPLookup lookup;
        if (m_env.ipLookup && consentGiven())
            lookup = co_await m_env.ipLookup();
        // The service may have been destroyed or the attempt replaced during the wait. The pointer
        // is tested first, because m_generation belongs to the service.
        if (!self || m_generation != generation)
            co_return;
        if (!lookup.location) {
            qCWarning(lcWeather).noquote()
                << QStringLiteral("IP fallback failed \u2014 no approximate location%1")
                       .arg(lookup.unreliable ? QStringLiteral(" (the address looks like a VPN, relay or hosting network)") : QString());
            if (!keepInFlight) {
                m_refreshing = false;
                m_onIPRoad = false;
                m_lastFetch = now();
                if (!m_lastGood) {
                    if (deniedOnFailure)
                        setState({Status::permissionDenied, std::nullopt, QString()});
                    else if (lookup.unreachable)
                        setState({Status::error, std::nullopt, noConnection()});
                    else
                        setState({Status::noLocation, std::nullopt, QString()});
                }
            } else if (!m_lastGood && lookup.unreachable) {
                // The precise fix may still come; until then the tile says why it has nothing
                // rather than loading for as long as the position source stays silent.
                setState({Status::error, std::nullopt, noConnection()});
            }
            co_return;
        }
        // Remembered only after the generation check, so an answer arriving after a refusal cannot
        // bring back the place that refuseLocation() cleared.
        m_cachedIP = lookup.location;
        m_cachedIPAt = now();
        qCInfo(lcWeather) << "IP fallback found an approximate location.";
        place = lookup.location;
    }
    co_await completeFetch(place->latitude, place->longitude, place->city, place->country, generation, true, keepInFlight);
}

// Fetches the forecast, adds a place name if none was given, and publishes the reading. After each
// wait it checks that the service still exists, and it compares the generation before changing the
// service's state.
QCoro::Task<> WeatherService::completeFetch(double latitude, double longitude, std::optional<QString> city,
                                            std::optional<QString> country, int generation, bool approximate,
                                            bool keepInFlight)
{
    QPointer<WeatherService> self(this);
    // The sky widgets need only the place; they need not wait for its weather.
    if (!m_lastGood && generation == m_generation)
        m_lastCoordinate = Coordinate{latitude, longitude};
    // Stands as the result when the environment has no forecast function.
    WxResult<WxLive> result = WxResult<WxLive>::fail(WxFetchError::network);
    if (m_env.forecast)
        result = co_await m_env.forecast(latitude, longitude);
    if (!self)
        co_return;
    if (!result) {
        if (generation != m_generation)
            co_return;
        // A failed bridge is only logged, because the precise request is still running and may yet
        // succeed.
        if (keepInFlight) {
            qCWarning(lcWeather).noquote() << "approximate bridge fetch failed:" << WxFetchErrors::name(result.error);
            co_return;
        }
        m_lastFetch = now();
        qCWarning(lcWeather).noquote() << "forecast fetch failed:" << WxFetchErrors::name(result.error);
        m_refreshing = false;
        m_onIPRoad = false;
        // The error is shown even if an older reading is held. m_lastGood itself stays, and the
        // error state makes the next try due after 180 seconds.
        setState({Status::error, std::nullopt, WxFetchErrors::message(result.error)});
        co_return;
    }
    WxLive reading = std::move(*result.value);
    reading.approximate = approximate;
    if (city) {
        reading.city = *city;
        reading.countryCode = country;
    } else {
        std::optional<PlaceInfo> info;
        // The lookup sends the coordinate out, so it needs the consent. City and country each fall
        // back to the last reading on their own when the lookup lacks them.
        if (m_env.placeInfo && consentGiven()) {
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
    // Checked again because the name lookup gave time for a refusal or a newer attempt. Nothing
    // after this line waits, so the writes below belong to the current attempt.
    if (generation != m_generation)
        co_return;
    const QDateTime at = now();
    // An estimate does not displace a precise reading while m_lastFetch is under 1800 seconds old:
    // with a fetch at 12:00, one arriving at 12:20 is dropped and one at 12:30 is taken.
    if (approximate && m_lastGoodIsPrecise && m_lastFetch && m_lastFetch->secsTo(at) < 1800) {
        if (!keepInFlight)
            m_refreshing = false;
        co_return;
    }
    m_lastGood = reading;
    m_lastGoodAt = at;
    m_lastCoordinate = Coordinate{latitude, longitude};
    m_lastGoodIsPrecise = !approximate;
    // A bridge leaves m_lastFetch and m_refreshing alone, so the precise request stays open and
    // can replace the estimate.
    if (!keepInFlight)
        m_lastFetch = at;
    qCInfo(lcWeather).noquote() << QStringLiteral("Forecast ready: %1\u00b0C, %2%3")
                                       .arg(reading.temp)
                                       .arg(WxConditions::name(reading.condition),
                                            approximate ? QStringLiteral(" (approximate)") : QString());
    if (!keepInFlight) {
        m_refreshing = false;
        m_onIPRoad = false;
    }
    // Comes last: the reading is moved away here, after the log line has used it and m_lastGood
    // has taken its copy, and receivers of the signal find the other fields up to date.
    setState({Status::ready, std::move(reading), QString()});
}

QString WeatherService::noConnection()
{
    return L(QStringLiteral("data.offline"), QStringLiteral("No connection"));
}

// Forgets the remembered estimate too, so a retry on another network looks the address up afresh.
void WeatherService::retryLocation()
{
    m_cachedIP.reset();
    m_cachedIPAt.reset();
    m_lastFetch.reset();
    // The user's own retry shows that it is looking again.
    if (m_state.status == Status::noLocation || (m_state.status == Status::error && !m_lastGood))
        setState({Status::idle, std::nullopt, QString()});
    // Starts at once, since m_lastFetch is gone, unless an attempt is already open; that one keeps
    // its two minutes.
    refreshIfStale(now());
}

} // namespace qv
