#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace qv {

// One temperature per group of sensors.
struct SensorReading {
    enum class Kind { soc, battery, storage }; // in the order readings are listed

    Kind kind = Kind::soc;
    double celsius = 0;
    int sources = 0; // sensors that answered, rejected values included

    static QString rawValue(Kind kind); // "soc", "battery", "storage"
    bool operator==(const SensorReading&) const = default;
};

struct FanReading {
    int id = 0; // the fan's index from 0
    double rpm = 0;
    std::optional<double> maximum;
    bool operator==(const FanReading&) const = default;
};

// One read of the machine's temperatures and fans.
struct SensorSnapshot {
    // When the read finished; invalid for the snapshot never read.
    QDateTime sampledAt;
    // The same moment on the monotonic clock, in seconds: what throttles go by,
    // so a wall clock set back never makes an old reading look new.
    double sampledTick = 0;
    QList<SensorReading> temperatures; // at most one per kind, in kind order
    QList<double> fans;                // rpm of each fan reading
    bool hasFans = false;
    bool fanHardwareKnown = false;
    QList<FanReading> fanReadings;
    std::optional<double> hottestCelsius;

    bool sampled() const { return sampledAt.isValid(); }
    std::optional<SensorReading> reading(SensorReading::Kind kind) const;
    // Whether the two would look the same on a tile: equal in whole °C, whole
    // °F and eighths of a degree, in whole rpm, and in every count and flag.
    bool showsSame(const SensorSnapshot& other) const;
    bool operator==(const SensorSnapshot&) const = default;

    // The rule of one read: values outside the open range 0…150 °C are
    // rejected but counted; the chip shows its hottest sensor, battery and
    // storage the mean; `hottestCelsius` is the hottest accepted value.
    struct Raw {
        SensorReading::Kind kind;
        double celsius;
    };
    void setTemperatures(const QList<Raw>& values);
};

namespace SensorRounding {
// Halves away from zero.
long long whole(double value);
bool sameAtDisplay(double a, double b);
} // namespace SensorRounding

} // namespace qv
