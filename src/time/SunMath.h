#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace qv {

// Constants the sun's and the moon's positions share.
namespace SkyAngles {
inline constexpr double kRad = 0.017453292519943295; // radians a degree
inline constexpr double kSinObliquity = 0.39778370349342274; // of the Earth's axis
inline constexpr double kCosObliquity = 0.9174792233260962;
} // namespace SkyAngles

// Where the sun stands and when it crosses the twilight, horizon and golden
// altitudes, by the low-precision sunrise equation: one pass, no refraction
// beyond the -0.833° horizon. Pure functions, safe from any thread.
class SunMath {
public:
    struct Position {
        double altitude = 0; // degrees above the horizon
        double azimuth = 0;  // degrees from north through east, 0 <= azimuth < 360
        bool operator==(const Position&) const = default;
    };

    struct Times {
        std::optional<QDateTime> dawn;
        std::optional<QDateTime> blueEnd;
        std::optional<QDateTime> sunrise;
        std::optional<QDateTime> goldenEnd;
        QDateTime noon;
        std::optional<QDateTime> golden;
        std::optional<QDateTime> sunset;
        std::optional<QDateTime> blueStart;
        std::optional<QDateTime> dusk;
        double noonAltitude = 0;

        bool isMidnightSun() const { return !sunrise && noonAltitude > 0; }
        bool isPolarNight() const { return !sunrise && noonAltitude <= 0; }
        bool operator==(const Times&) const = default;
    };

    static Position position(const QDateTime& at, double latitude, double longitude);
    // The events of the solar day whose transit lies nearest `on`; callers pass
    // the middle of the local day.
    static Times times(const QDateTime& on, double latitude, double longitude);
    static QDateTime middle(const QDateTime& of, const QTimeZone& zone);
};

} // namespace qv
