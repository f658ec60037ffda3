#pragma once

#include <QDateTime>
#include <optional>

namespace qv {

// The colours of the live sky for a moment of the day, eased between
// keyframes placed around sunrise and sunset.
class LiveBackdropPalette {
public:
    struct RGB {
        double r = 0, g = 0, b = 0;
        friend bool operator==(const RGB&, const RGB&) = default;
    };

    struct Sky {
        RGB top;
        RGB bottom;
        double stars = 0;
        double aurora = 0;
        double horizon = 0;
        friend bool operator==(const Sky&, const Sky&) = default;
    };

    static Sky night();

    // The day starts at midnight in `date`'s own time zone. Missing sun times
    // fall back to 06:30 and 19:30.
    static Sky sky(const QDateTime& date, const std::optional<QDateTime>& sunrise,
                   const std::optional<QDateTime>& sunset);
};

} // namespace qv
