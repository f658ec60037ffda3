#pragma once

#include "services/weather/WxAirQuality.h"
#include "services/weather/WxCondition.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace qv {

// One hour of a strip: "Now" or the two-digit hour, the sky and whole degrees.
struct WxLiveHour {
    QString label;
    WxCondition condition = WxCondition::clouds;
    int temp = 0;
    bool operator==(const WxLiveHour&) const = default;
};

// Extras of one day; each is absent when the answer lacks it or it is out of range.
struct WxDayDetails {
    std::optional<double> precipitationChance;
    std::optional<double> gustKmh;
    std::optional<double> sunshineHours;
    bool operator==(const WxDayDetails&) const = default;
};

struct WxLiveDay {
    QDateTime date; // local midnight in the reading's zone
    WxCondition condition = WxCondition::clouds;
    int lo = 0;
    int hi = 0;
    WxDayDetails details;
    QList<WxLiveHour> hours; // the even hours
    bool operator==(const WxLiveDay&) const = default;
};

// Precipitation in one 15-minute step, dated at the step's start.
struct WxRainStep {
    QDateTime date;
    double mm = 0;
    bool operator==(const WxRainStep&) const = default;
};

// One complete reading for one place; metric, whole degrees Celsius.
struct WxLive {
    QString city;
    int temp = 0;
    int feels = 0;
    int hi = 0;
    int lo = 0;
    WxCondition condition = WxCondition::clouds;
    std::optional<int> code;
    std::optional<double> windKmh;
    std::optional<double> windFrom;
    bool isDay = false;
    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> sunset;
    QList<WxLiveHour> hourly;
    QList<WxLiveDay> daily;
    std::optional<WxAirQuality> air;
    std::optional<QString> countryCode;
    bool approximate = false;
    QTimeZone timeZone;
    QList<WxRainStep> rain;
    bool operator==(const WxLive&) const = default;
};

} // namespace qv
