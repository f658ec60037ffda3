#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <array>
#include <utility>

class QPainter;

namespace qv {

namespace WorldLand {
struct Raster;
}

// Where the sun stands overhead: declination from the day of the year (a
// 365-day year) and longitude from the UTC time of day; radians.
namespace SunGeometry {
struct Point {
    double lat = 0;
    double lon = 0;
};
Point subsolar(const QDateTime& at);
std::array<double, 3> direction(const Point& p);
// Whether the sun is up over a place in degrees.
bool isDay(const Point& sun, double latitude, double longitude);
} // namespace SunGeometry

// The land dots lit by the sun at one minute: one fill per light band (13),
// a glowing sun at the subsolar point (repeated across the date line).
struct WorldMapPlot {
    static constexpr double rasterSwitch = 230;
    static constexpr int bands = 13;

    double minute = 0; // whole minutes since 2001-01-01 00:00 UTC
    QColor dayLand;
    QColor nightLand;
    QColor marker;

    bool operator==(const WorldMapPlot& o) const
    {
        return minute == o.minute && dayLand == o.dayLand && nightLand == o.nightLand && marker == o.marker;
    }

    static double minuteOf(const QDateTime& now);
    QDateTime moment() const;
    // The light band (0 night ... 12 day) and the dot radius in cells for a sine of the sun's elevation.
    static std::pair<int, double> band(double d);
    // The x positions the sun marker is drawn at in a canvas of width w.
    // The compact raster below the switch width, the detailed one from it on.
    static const WorldLand::Raster& raster(double width);
    static QVector<double> markerXs(double x, double w, double glow);

    void paint(QPainter& painter, const QRectF& rect) const;
};

// The plot drawn once per minute, colours and size; hovering draws the picture again.
class WorldMapPlotCache {
public:
    void paint(QPainter& painter, const QRectF& rect, const WorldMapPlot& plot);
    int renders() const { return m_renders; }

private:
    QImage m_image;
    WorldMapPlot m_plot;
    QSizeF m_size;
    qreal m_ratio = 0;
    int m_renders = 0;
};

} // namespace qv
