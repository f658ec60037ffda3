#pragma once

#include "LocalCalendar.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <array>
#include <optional>

namespace qv {

// The Moon as seen from the Earth, by the low-precision mean elements and
// largest periodic terms of the lunar series: phase, lit share, position,
// rise and set of a local day, the next principal phase and the phase names.
// Pure functions, safe from any thread; every moon drawing and value asks here.
class MoonMath {
public:
    // The four principal phases; raw values 0...3, target fraction raw × 0.25.
    enum class Phase { newMoon = 0, firstQuarter = 1, full = 2, lastQuarter = 3 };
    static std::optional<Phase> phase(int raw);
    static const std::array<Phase, 4>& allPhases();
    static QString title(Phase phase);

    struct Illumination {
        double phase = 0;    // share of the lunar cycle, 0 <= phase < 1: 0 new, 0.5 full
        double fraction = 0; // lit part of the disc, 0...1
        double angle = 0;    // bright limb's position angle, radians from north towards east
        bool operator==(const Illumination&) const = default;
    };

    struct Position {
        double altitude = 0; // radians above the horizon, refraction included
        double azimuth = 0;  // radians from the south towards the west
        double distance = 0; // km from the Earth's centre
        bool operator==(const Position&) const = default;
    };

    // At most one flag, and a flag only when both dates are empty.
    struct Times {
        std::optional<QDateTime> rise;
        std::optional<QDateTime> set;
        bool alwaysUp = false;
        bool alwaysDown = false;
        bool operator==(const Times&) const = default;
    };

    static Illumination illumination(const QDateTime& at);
    static Position position(const QDateTime& at, double latitude, double longitude);
    // Moonrise and moonset within the local calendar day (in `zone`) holding
    // `on`: from its start up to the next day's start, however long the day.
    static Times times(const QDateTime& on, double latitude, double longitude,
                       const QTimeZone& zone = LocalCalendar::zone());
    // The first instant after `after` at which the phase reaches the target;
    // an instant exactly on it gives the next month's.
    static QDateTime next(Phase phase, const QDateTime& after);
    // The name of a phase fraction, one of eight.
    static QString name(double phase);
};

} // namespace qv
