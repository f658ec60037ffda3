#pragma once

#include "services/weather/WxAirQuality.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

// Air quality per place ("%.2f,%.2f"), asked at most once an hour; a failure
// is remembered as long as a value. Kept in memory only.
class AirQualityCache {
public:
    using Clock = std::function<QDateTime()>;
    using Fetch = std::function<QCoro::Task<std::optional<WxAirQuality>>()>;

    explicit AirQualityCache(Clock clock = {});
    static AirQualityCache& shared();

    static QString key(double latitude, double longitude);
    QCoro::Task<std::optional<WxAirQuality>> reading(QString key, Fetch fetch);
    // The place's air quality from the air-quality host.
    QCoro::Task<std::optional<WxAirQuality>> cachedAirQuality(double latitude, double longitude);
    int count() const { return int(m_entries.size()); }

    static QUrl airQualityURL(double latitude, double longitude, const QUrl& origin = QUrl());
    static std::optional<WxAirQuality> parse(const QByteArray& body);
    static QCoro::Task<std::optional<WxAirQuality>> fetchAirQuality(double latitude, double longitude);
    // The air host's answer to `url`, capped; none (logged unless the host
    // answered with an error status) when it could not be had.
    // The body of one GET; a transport failure is logged under `log`.
    static QCoro::Task<std::optional<QByteArray>> fetchBody(const QUrl& url, int timeoutMs, const QLoggingCategory& log);

private:
    struct Entry {
        std::optional<WxAirQuality> value;
        QDateTime at;
    };
    QDateTime now() const;

    Clock m_clock;
    QHash<QString, Entry> m_entries;
};

} // namespace qv
