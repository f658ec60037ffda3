/*
 * Draws a dotted land map lit by the sun at a given minute and keeps the finished picture for
 * reuse. The minute becomes a UTC time, the time becomes the point where the sun is overhead, and
 * that point becomes a unit vector. The dot product of this vector with a land dot's normal picks
 * the light band, which sets the dot's colour and size. The cache runs the full drawing only when
 * the plot, the size or the pixel scale has changed, and otherwise copies its stored image.
 */
#include "widgets/worldmap/WorldMapPlot.h"

#include "parts/TileTheme.h"
#include "widgets/worldmap/WorldLand.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kDeg = M_PI / 180;
const QDateTime& referenceDate()
{
    static const QDateTime ref(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return ref;
}

// Device pixels per point: the device's ratio times the painter's own scale.
qreal pixelScale(const QPainter& p)
{
    // The root of the determinant is the scale of lengths, so it also holds under rotation: m11 =
    // m22 = 2 gives sqrt(4) = 2. A degenerate transform counts as 1, and the clamp bounds the
    // images allocated from the result.
    const qreal device = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QTransform t = p.deviceTransform();
    const qreal scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    return std::clamp(device * (scale > 0 ? scale : 1.0), 1.0, 8.0);
}

} // namespace

SunGeometry::Point SunGeometry::subsolar(const QDateTime& at)
{
    const QDateTime utc = at.toUTC();
    const int n = utc.isValid() ? utc.date().dayOfYear() : 1;
    Point p;
    // Day 81 gives sin(2π) = 0, the equinox; day 172 gives nearly +23.44 degrees, the northern
    // summer solstice.
    p.lat = 23.44 * std::sin(2 * M_PI * (n + 284) / 365.0) * kDeg;
    const QTime t = utc.isValid() ? utc.time() : QTime(0, 0);
    const double hours = t.hour() + t.minute() / 60.0 + t.second() / 3600.0;
    // The sun moves west 15 degrees an hour from longitude 0 at 12:00 UTC, so 18:00 gives -90
    // degrees, stored in radians.
    p.lon = -15 * (hours - 12) * kDeg;
    return p;
}

// A unit vector with its first axis through latitude 0, longitude 0 and its third through the
// north pole. The land dots' normals must use the same axes for the dot products in paint() to
// mean anything.
std::array<double, 3> SunGeometry::direction(const Point& p)
{
    return {std::cos(p.lat) * std::cos(p.lon), std::cos(p.lat) * std::sin(p.lon), std::sin(p.lat)};
}

bool SunGeometry::isDay(const Point& sun, double latitude, double longitude)
{
    // The sum is the sine of the sun's elevation. Exactly on the horizon counts as night, and the
    // sun comes in radians while the place comes in degrees.
    const auto s = direction(sun);
    const double la = latitude * kDeg, lo = longitude * kDeg;
    return s[0] * std::cos(la) * std::cos(lo) + s[1] * std::cos(la) * std::sin(lo) + s[2] * std::sin(la) > 0;
}

double WorldMapPlot::minuteOf(const QDateTime& now)
{
    // Rounding down gives every moment within a minute the same value, also before the reference
    // date, so plots made in the same minute compare equal.
    return std::floor(referenceDate().msecsTo(now) / 60000.0);
}

QDateTime WorldMapPlot::moment() const
{
    return referenceDate().addSecs(qint64(minute) * 60);
}

std::pair<int, double> WorldMapPlot::band(double d)
{
    // Twilight spans sines from -0.12 to 0.12, eased at both ends. For d = 0.06, t goes from 0.75
    // to 0.84, which gives band 10 and a radius of about 0.43 cells; d = 0 gives band 6 and 0.40.
    double t = std::clamp((d + 0.12) / 0.24, 0.0, 1.0);
    t = t * t * (3 - 2 * t);
    return {int(std::round(t * 12)), 0.36 + 0.08 * t};
}

const WorldLand::Raster& WorldMapPlot::raster(double width)
{
    return width < rasterSwitch ? WorldLand::compact() : WorldLand::detailed();
}

QVector<double> WorldMapPlot::markerXs(double x, double w, double glow)
{
    QVector<double> xs;
    // With w = 360, x = 355 and glow = 10, the copies at -5 and 355 stay and the one at 715 is
    // dropped, so the glow continues on the opposite edge.
    for (const double at : {x - w, x, x + w})
        if (at >= -glow && at <= w + glow)
            xs << at;
    return xs;
}

void WorldMapPlot::paint(QPainter& p, const QRectF& rect) const
{
    const double W = rect.width(), H = rect.height();
    if (W <= 0 || H <= 0)
        return;
    const SunGeometry::Point sunPoint = SunGeometry::subsolar(moment());
    const auto s = SunGeometry::direction(sunPoint);
    const WorldLand::Raster& land = raster(W);
    const double cell = W / std::max(land.columns, 1);

    // The dots gathered per light band: the band fixes the colour and, to a
    // hundredth of a cell, the size.
    std::array<QVector<QPointF>, bands> dots;
    for (const WorldLand::Dot& dot : land.dots) {
        const double d = s[0] * dot.normal[0] + s[1] * dot.normal[1] + s[2] * dot.normal[2];
        dots[band(d).first].push_back(QPointF(W * dot.x, H * dot.y));
    }
    p.save();
    p.translate(rect.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // One antialiased dot per band, stamped at every dot of the band.
    const qreal ratio = pixelScale(p);
    for (int k = 0; k < bands; ++k) {
        if (dots[k].isEmpty())
            continue;
        const double r = cell * (0.36 + 0.08 * k / 12.0);
        // Two spare pixels leave room for the smoothed edge around the dot.
        const int side = int(std::ceil(2 * r * ratio)) + 2;
        QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        {
            // The stamp is painted in raw pixels, so its pixel ratio is set only afterwards. The
            // inner scope ends this painter before the image is used.
            QPainter sp(&stamp);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.setPen(Qt::NoPen);
            sp.setBrush(TileTheme::withOpacity(TileTheme::mix(nightLand, dayLand, k / 12.0), 0.7 + 0.3 * k / 12.0));
            sp.drawEllipse(QPointF(side / 2.0, side / 2.0), r * ratio, r * ratio);
        }
        stamp.setDevicePixelRatio(ratio);
        const QPointF half(side / (2 * ratio), side / (2 * ratio));
        for (const QPointF& at : dots[k])
            p.drawImage(at - half, stamp);
    }

    const double X = (sunPoint.lon / kDeg + 180) / 360 * W;
    const double Y = H * (90 - sunPoint.lat / kDeg) / 180;
    // The lower bound of 1.6 keeps the sun visible when the cells are tiny.
    const double F = std::max(cell, 1.6), G = 3.2 * F, R = 1.05 * F;
    for (const double x : markerXs(X, W, G)) {
        const QPointF c(x, Y);
        QRadialGradient glow(c, G);
        glow.setColorAt(0, TileTheme::withOpacity(marker, 0.55));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(glow);
        p.drawEllipse(c, G, G);
        QRadialGradient disc(c + QPointF(-0.3 * R, -0.35 * R), 1.5 * R);
        disc.setColorAt(0, TileTheme::mix(marker, Qt::white, 0.75));
        disc.setColorAt(1, marker);
        p.setBrush(disc);
        p.drawEllipse(c, R, R);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.75f));
        p.drawEllipse(QRectF(x - 0.62 * R, Y - 0.72 * R, 0.6 * R, 0.42 * R));
        QLinearGradient rim(QPointF(x, Y - R), QPointF(x, Y + R));
        rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.7f));
        rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.05f));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(rim), 0.5));
        p.drawEllipse(c, R, R);
        // Without this reset the next copy's glow and disc would be outlined with the rim pen.
        p.setPen(Qt::NoPen);
    }
    p.restore();
}

void WorldMapPlotCache::paint(QPainter& painter, const QRectF& rect, const WorldMapPlot& plot)
{
    const qreal ratio = pixelScale(painter);
    // The position is not compared because the image is painted from the origin and placed at the
    // rectangle's corner when drawn. Any new field that alters the picture must join the plot's
    // equality, or stale images will be shown.
    if (m_image.isNull() || !(plot == m_plot) || rect.size() != m_size || ratio != m_ratio) {
        const QSize px = (rect.size() * ratio).toSize();
        if (px.isEmpty())
            return;
        m_image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter p(&m_image);
        plot.paint(p, QRectF(QPointF(), rect.size()));
        m_plot = plot;
        m_size = rect.size();
        m_ratio = ratio;
        ++m_renders;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect.topLeft(), m_image);
    painter.restore();
}

} // namespace qv
