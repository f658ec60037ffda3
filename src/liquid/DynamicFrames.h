#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace qv {

// The images of a picture that changes with the appearance or the time of
// day, and the choice of the one shown now.
struct DynamicFrames {
    enum class Mode { light, dark, followsSystem, dynamic };
    struct ByTime {
        double time = 0; // fraction of the day
        int index = 0;
    };
    struct BySun {
        double altitude = 0;
        double azimuth = 0;
        int index = 0;
    };

    std::optional<int> light;
    std::optional<int> dark;
    QList<ByTime> byTime; // sorted by time
    QList<BySun> bySun;

    static Mode mode(const QString& style);
    // The image shown now: between 0 and count - 1, else `primary`.
    static int frameIndex(const DynamicFrames& frames, int count, int primary, const QString& style,
                          bool systemIsDark, const QDateTime& now, const QTimeZone& zone);
    // The sun of a place guessed from the time zone alone.
    struct Sun {
        double altitude = 0;
        double azimuth = 0;
    };
    static Sun approximateSun(const QDateTime& at, const QTimeZone& zone);
    static double latitudeOf(const QTimeZone& zone);
};

} // namespace qv
