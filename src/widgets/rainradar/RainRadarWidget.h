#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/weather/WeatherWarning.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <optional>

namespace qv {

// The "rainradar" kind: its catalogue metadata, traits and views, the zoom,
// the captions of radar pictures and the choice of the picture shown.
struct RainRadarWidget {
    RainRadarWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    enum class Zoom { city, region, country };
    static Zoom zoom(const WidgetInstance* instance);
    static QString title(Zoom zoom);
    static double widthKm(Zoom zoom, bool sample);
    // Only the exact text "off" turns "loop" or "warnings" off.
    static bool isOn(const WidgetInstance* instance, const QString& key);
    // "_step": an optional sign and digits, limited to 0...12; 6 otherwise.
    static int step(const WidgetInstance* instance);

    // "Now", "−10 min", "+20 min": minutes rounded half away from zero.
    static QString label(const QDateTime& frame, const QDateTime& now);
    // The time alone today, else the weekday and the time.
    static QString shortMoment(const QDateTime& date, const QDateTime& now);
    // The pixel edge requested for a view edge of `points`: 64·⌈2p/64⌉ within 128...1280.
    static int bucket(double points);
    // Now rounded down to a whole ten minutes since 1970.
    static QDateTime mark(const QDateTime& now);

    struct Pick {
        std::optional<int> picked;
        QDateTime until;
    };
    // The picture shown: the picked one while it holds, else the loop's or now's.
    static int frameIndex(int count, int nowPos, const Pick& pick, const QDateTime& now, bool loops);
    // Two example warnings for "_warning" = "1".
    static QList<WeatherWarning> exampleWarnings(const WidgetInstance* instance, const QDateTime& now);
};

// The made-up rain picture of sample content and stills: value noise over a
// drifting band with two storm cells, coloured by the radar's classes.
namespace RainRadarDemoField {
double noise(double x, double y);
double rain(double u, double v, double shift);
// 180 pixels wide, height round(aspect × 180) within 40...1440; a non-finite aspect counts as 1.
QImage image(int step, double aspect);
int cacheSize();
} // namespace RainRadarDemoField

} // namespace qv
