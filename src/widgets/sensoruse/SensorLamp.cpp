/*
 * Draws one sensor's lamp from proportions that geometry() derives from the room it is given.
 * paint() draws the disc, ring and symbol and then hands over to paintLight(), which can also run
 * alone. Both work from the same geometry, so the light lands in the same place either way, and
 * callers can use its bounds to limit a repaint.
 */
#include "widgets/sensoruse/SensorLamp.h"

#include "kit/SymbolLibrary.h"
#include "parts/TileTheme.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

SensorLamp::Geometry SensorLamp::geometry(const QRectF& room)
{
    Geometry g;
    // The shorter side decides the diameter, and a negative size counts as zero.
    const double d = std::max(0.0, std::min(room.width(), room.height()));
    g.square = QRectF(room.center().x() - d / 2, room.center().y() - d / 2, d, d);
    g.ring = std::max(d * 0.045, 1.0);
    g.light = std::max(d * 0.24, 5.0);
    // The offset 0.355 * √2 is about 0.5 of the diameter, so the light's centre sits on the disc's
    // rim at 45 degrees. With d = 30 the light is 7.2 wide and its halo 18, reaching 4.65 past the
    // square on the top and right.
    g.lightCentre = g.square.center() + QPointF(d * 0.355, -d * 0.355);
    const double halo = g.light * 2.5;
    g.lightBounds = QRectF(g.lightCentre.x() - halo / 2, g.lightCentre.y() - halo / 2, halo, halo);
    return g;
}

double SensorLamp::glowAt(const QDateTime& t)
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const double seconds = epoch.msecsTo(t) / 1000.0;
    // The sine is moved to 0…1, then to 0.35…0.70: half a second after the epoch gives 0.70, one
    // and a half seconds gives 0.35.
    return (std::sin(seconds * std::numbers::pi) * 0.5 + 0.5) * 0.35 + 0.35;
}

void SensorLamp::paint(QPainter& p, const QRectF& room, double glow) const
{
    const Geometry g = geometry(room);
    const double d = g.square.width();
    if (d <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? TileTheme::withOpacity(color, 0.14) : TileTheme::withOpacity(textSecondary, 0.06));
    p.drawEllipse(g.square);
    // The ring lies inside the disc's edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(on ? TileTheme::withOpacity(color, 0.85) : TileTheme::withOpacity(textSecondary, 0.26), g.ring));
    // A pen straddles its path, so the ellipse is inset by half the line width.
    p.drawEllipse(g.square.adjusted(g.ring / 2, g.ring / 2, -g.ring / 2, -g.ring / 2));
    const double points = d * 0.4;
    const double box = points * SymbolLibrary::kBoxPerPoint;
    const QRectF symbolRect(g.square.center().x() - box / 2, g.square.center().y() - box / 2, box, box);
    SymbolLibrary::instance().draw(p, symbol, symbolRect, on ? QBrush(color) : QBrush(TileTheme::withOpacity(textSecondary, 0.8)));
    p.restore();
    if (on)
        paintLight(p, room, glow);
}

void SensorLamp::paintLight(QPainter& p, const QRectF& room, double glow) const
{
    if (!on)
        return;
    const Geometry g = geometry(room);
    const double s = g.light;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QRadialGradient halo(g.lightCentre, s * 1.25);
    halo.setColorAt(0, TileTheme::withOpacity(color, glow));
    halo.setColorAt(0.24, TileTheme::withOpacity(color, glow)); // s × 0.3 of the s × 1.25 radius
    halo.setColorAt(1, TileTheme::withOpacity(color, 0));
    p.setBrush(halo);
    p.drawEllipse(g.lightCentre, s * 1.25, s * 1.25);
    p.setBrush(color);
    p.drawEllipse(g.lightCentre, s / 2, s / 2);
    const double rim = std::max(s * 0.09, 0.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.55f), rim));
    p.drawEllipse(g.lightCentre, s / 2 - rim / 2, s / 2 - rim / 2);
    p.restore();
}

} // namespace qv
