#pragma once

#include "EnergyReading.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// The day's energy in watt-hours, integrated from consecutive readings, and
// the power samples of the last hour.
struct EnergyLedger {
    struct Sample {
        QDateTime time;
        double watts = 0;
        EnergyReading::Source source = EnergyReading::Source::mains;
        friend bool operator==(const Sample&, const Sample&) = default;
    };
    static constexpr double keptSeconds = 3600;
    static constexpr int maxSamples = 361;
    static constexpr double sampleSpacing = 9.85;

    std::optional<QDateTime> day; // start of the day wattHours belongs to
    double wattHours = 0;
    bool hasEnergyMeasurements = false;
    QList<Sample> samples; // oldest first
    // The start of the next integration step; never stored.
    struct Previous {
        Sample sample;
        EnergyReading::Cadence cadence;
    };
    std::optional<Previous> previous;

    // `zone` defines where days begin; none: this machine's local time, read
    // without building the system's zone for each reading.
    void record(const EnergyReading& reading, const QDateTime& now, const std::optional<QTimeZone>& zone = std::nullopt);

    // "power-history.json": dates as seconds since 2001-01-01 UTC.
    nlohmann::ordered_json toJson() const;
    // None when a key is missing, of the wrong type, or a source unknown.
    static std::optional<EnergyLedger> fromJson(const nlohmann::ordered_json& json);
};

} // namespace qv
