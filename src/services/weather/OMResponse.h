#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace qv {

struct WxDayDetails;

// The decoded forecast answer: strict for the parts a reading needs, tolerant
// for the optional lists.
struct OMResponse {
    struct Current {
        double temperature = 0;
        double apparent = 0;
        long long code = 0;
        long long isDay = 0;
        std::optional<double> windSpeed;
        std::optional<double> windDirection;
        std::optional<QString> time; // the local time the values hold for
    };
    struct Hourly {
        QList<QString> time;
        QList<double> temps;
        QList<long long> codes;
    };
    struct Daily {
        QList<QString> time;
        QList<double> tempMax;
        QList<double> tempMin;
        QList<long long> codes;
        std::optional<QList<QString>> sunrise;
        std::optional<QList<QString>> sunset;
        std::optional<QList<std::optional<double>>> precipitationChance;
        std::optional<QList<std::optional<double>>> gustKmh;
        std::optional<QList<std::optional<double>>> sunshineSeconds;

        WxDayDetails details(qsizetype index) const;
    };
    struct Minutely {
        QList<QString> time;
        QList<std::optional<double>> precipitation;
    };

    Current current;
    Hourly hourly;
    Daily daily;
    std::optional<long long> utcOffsetSeconds;
    std::optional<Minutely> minutely;

    // None for a body that is not JSON of this shape.
    static std::optional<OMResponse> decode(const QByteArray& body);
};

} // namespace qv
