#pragma once

#include "services/weather/WxAirQuality.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVector>
#include <functional>
#include <optional>

namespace qv {

// One detailed air reading of a place: both indexes, particles, gases, UV,
// pollen by species and the European index for the coming hours.
struct AirReading {
    struct Pollen {
        QString kind; // alder, birch, grass, mugwort, olive, ragweed
        double value = 0;
        QString title() const;
        bool operator==(const Pollen&) const = default;
    };

    int euAQI = 0;
    std::optional<int> usAQI;
    std::optional<double> pm25, pm10; // absent when the answer has no number for them
    std::optional<double> ozone, no2, so2, co, uv;
    QVector<Pollen> pollen;               // highest first
    QVector<std::optional<int>> hourly;   // from the current hour, at most 24; a gap where an hour has no value
    QDateTime updated;

    WxAirQuality::Band band() const;
    static QString uvTitle(double uv);
    static const AirReading& demo();
    bool operator==(const AirReading&) const = default;
};

// What one request brought: a reading, or none, and whether the answer held
// values that no air has (a negative or far too high index or concentration).
struct AirAnswer {
    std::optional<AirReading> reading;
    bool malformed = false;
};

// The shared source of detailed air readings, one per two-decimal place. No
// timer: tiles call refreshIfStale while they show a place, and the service
// fetches a missing reading at once and a present one once an hour, trying
// a place at most every five minutes.
class AirQualityService : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<AirAnswer>(double latitude, double longitude)>;

    explicit AirQualityService(Fetch fetch = {}, QObject* parent = nullptr);
    static AirQualityService& shared();

    static QString key(double latitude, double longitude);
    std::optional<AirReading> reading(double latitude, double longitude) const;
    bool isUnavailable(double latitude, double longitude) const;
    // The last answer for a place without a reading held impossible values.
    bool isMalformed(double latitude, double longitude) const;
    bool isInFlight(double latitude, double longitude) const { return m_inFlight.contains(key(latitude, longitude)); }
    void refreshIfStale(double latitude, double longitude, const QDateTime& now);

    static QUrl url(double latitude, double longitude, const QUrl& origin = QUrl());
    // None for an answer without a usable index; `malformed` is set when a
    // number in it is negative or beyond what air holds.
    static std::optional<AirReading> parse(const QByteArray& body, const QDateTime& now, bool* malformed = nullptr);
    static QCoro::Task<AirAnswer> fetch(double latitude, double longitude);

signals:
    void changed();

private:
    QCoro::Task<> run(QString key, double latitude, double longitude);

    Fetch m_fetch;
    QHash<QString, AirReading> m_readings;
    QSet<QString> m_unavailable;
    QSet<QString> m_malformed; // a subset of m_unavailable
    QSet<QString> m_inFlight;
    QHash<QString, QDateTime> m_lastTry;
};

} // namespace qv
