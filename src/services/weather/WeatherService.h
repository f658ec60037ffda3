#pragma once

#include "services/weather/FixedLocation.h"
#include "services/weather/IPLocation.h"
#include "platform/LocationProvider.h"
#include "services/weather/WxFetchError.h"
#include "services/weather/WxLive.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

namespace qv {

// A place name found for a coordinate.
struct PlaceInfo {
    std::optional<QString> city;
    std::optional<QString> countryCode;
};

// The weather source of one place: the shared service for this computer's
// place, or one service per fixed city. It decides when its reading is stale,
// finds the place, has the forecast fetched, and publishes its state with the
// last good reading; every assignment of the state is followed by one
// WeatherHub::changed(). Nothing is stored on disk.
class WeatherService : public QObject {
    Q_OBJECT
public:
    enum class Status { idle, loading, ready, error, permissionDenied, noLocation };
    struct State {
        Status status = Status::idle;
        std::optional<WxLive> reading; // ready only
        QString message;               // error only
        bool operator==(const State&) const = default;
    };
    // Whether the device location may be used, from the user's consent record
    // and the system's position source.
    enum class Authorization { notDetermined, restricted, denied, authorized };
    // Asks the user whether the device location may be used; the answer may
    // come later, or never when the question is closed unanswered.
    using ConsentQuestion = std::function<void(std::function<void(bool allowed)> answer)>;

    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };

    // What a service uses of the world; tests replace any of it.
    struct Environment {
        std::function<QDateTime()> now;
        // Runs `work` after `ms` milliseconds on the main thread.
        std::function<void(int ms, QObject* context, std::function<void()> work)> schedule;
        std::function<QCoro::Task<WxResult<WxLive>>(double, double)> forecast;
        std::function<QCoro::Task<IPLookup>()> ipLookup;
        // None: place names are off.
        std::function<QCoro::Task<std::optional<PlaceInfo>>(double, double)> placeInfo;
        // Device location, made on first use by the shared service only.
        std::function<platform::LocationProvider*(QObject* parent)> locationProvider;
        // Whether the application is active, and work to run once it becomes so.
        std::function<bool()> appActive;
        std::function<void(QObject* context, std::function<void()> work)> whenActive;
        // The consent question; an empty one means nobody can be asked.
        const ConsentQuestion* question = nullptr;
        static Environment standard();
    };

    static WeatherService& shared();
    // The shared service for none; else one city service per "%.4f,%.4f" key,
    // kept for the life of the process (the first name given wins).
    static WeatherService& service(const std::optional<FixedLocation>& place);
    static QString cityKey(const FixedLocation& place);
    // The application's consent question, filled at start-up by the layer that
    // draws it.
    static void setConsentQuestion(ConsentQuestion question);

    WeatherService(std::optional<FixedLocation> place, Environment environment, QObject* parent = nullptr);

    const State& state() const { return m_state; }
    const std::optional<WxLive>& lastGood() const { return m_lastGood; }
    // When the last good reading arrived; a tile shows it once that is long ago.
    const std::optional<QDateTime>& lastGoodAt() const { return m_lastGoodAt; }
    const std::optional<Coordinate>& lastCoordinate() const { return m_lastCoordinate; }
    const std::optional<FixedLocation>& fixedLocation() const { return m_fixed; }
    bool isRefreshing() const { return m_refreshing; }
    int fetchGeneration() const { return m_generation; }

    // The entry point for every user: only comparisons when nothing is stale.
    void refreshIfStale(const QDateTime& now);
    // The user's retry after "no place": forgets the estimate and the last fetch.
    void retryLocation();

    static QString message(WxFetchError error) { return WxFetchErrors::message(error); }
    // The message of a place lookup that reached no host.
    static QString noConnection();

    Authorization authorization();
    // The user asks for the precise place: a fix when allowed, else the question.
    void requestPreciseLocation();
    // Asks the consent question again, whatever the record says.
    void openLocationSettings();
    // The consent record or the source changed.
    void authorizationChanged();

    // The network-address road (approximate place): only after the user's
    // yes; without it the place is refused instead.
    void beginIPFallback(bool denied);
    void scheduleQuickApproximate(int seconds);

signals:
    void stateChanged();

private:
    QDateTime now() const;
    void setState(State state);
    void showLoading();
    void beginRefresh(const QDateTime& now);
    platform::LocationProvider* provider();
    void startLocationRequest();
    void promptWhenActive();
    void askConsent();
    // The user said yes to revealing this computer's place.
    bool consentGiven() const;
    // No place without a yes: the place is forgotten and the state says so.
    void refuseLocation(const QDateTime& at);
    void stopContinuousUpdates();
    void locationResolved(double latitude, double longitude);
    void locationFailed(platform::LocationProvider::Failure failure, int code);
    QCoro::Task<> runIPFetch(int generation, bool keepInFlight, bool deniedOnFailure);
    QCoro::Task<> completeFetch(double latitude, double longitude, std::optional<QString> city,
                                std::optional<QString> country, int generation, bool approximate, bool keepInFlight);

    std::optional<FixedLocation> m_fixed;
    Environment m_env;
    State m_state;
    std::optional<WxLive> m_lastGood;
    std::optional<QDateTime> m_lastGoodAt;
    std::optional<Coordinate> m_lastCoordinate;
    std::optional<QDateTime> m_lastFetch;
    bool m_refreshing = false;
    bool m_lastGoodIsPrecise = false;
    bool m_awaitingAuthorization = false;
    bool m_hasPromptedThisSession = false;
    bool m_activateObserverPending = false;
    bool m_asking = false;            // the consent question is on screen
    bool m_locating = false;          // a fix is awaited from the provider
    bool m_usingContinuousFallback = false;
    bool m_onIPRoad = false; // the refresh in flight is the approximate lookup
    platform::LocationProvider* m_provider = nullptr;
    std::optional<QDateTime> m_refreshStarted;
    int m_generation = 0;
    std::optional<IPLocation> m_cachedIP;
    std::optional<QDateTime> m_cachedIPAt;
};

} // namespace qv
