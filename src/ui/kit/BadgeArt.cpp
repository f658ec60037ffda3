/*
 * Draws a badge picture for a widget kind and works out the numbers such pictures need: hand
 * angles, moon shape, sun position, digits. draw() looks the kind up, the registry's own drawing
 * first and the local table second, then sets up the painter and hands over. The helpers in the
 * inner namespace are building blocks for those drawings and mostly work around an origin at the
 * badge's centre. The calculations touch no painter and replace an invalid time or date with a
 * fixed one.
 */
#include "ui/kit/BadgeArt.h"

#include "model/WidgetRegistry.h"
#include "ui/kit/BadgeArtParts.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "kit/SymbolLibrary.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace qv {

// Helpers of the drawings; a named namespace keeps them apart from other
// files of the library in a unity batch.
namespace badgeart {

QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor faded(const QColor& c, double a)
{
    // Multiplies the alpha the colour already has, so fading a half-transparent colour by 0.5
    // leaves a quarter.
    QColor out = c.toRgb();
    out.setAlphaF(float(out.alphaF() * a));
    return out;
}

QRectF box(qreal w, qreal h, QPointF centre) { return {centre.x() - w / 2, centre.y() - h / 2, w, h}; }

void fillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& brush)
{
    p.fillPath(kit::continuousRoundedRect(r, radius), brush);
}
void fillCapsule(QPainter& p, const QRectF& r, const QBrush& brush)
{
    fillRounded(p, r, std::min(r.width(), r.height()) / 2, brush);
}
void fillCircle(QPainter& p, QPointF c, qreal d, const QBrush& brush)
{
    QPainterPath path;
    path.addEllipse(box(d, d, c));
    p.fillPath(path, brush);
}

QPen strokePen(const QBrush& brush, qreal width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPen pen(brush, width, Qt::SolidLine, cap, join);
    pen.setMiterLimit(10);
    return pen;
}

// Traces the part of a circle between fractions a and b, clockwise from three o'clock plus `turn`
// degrees. Qt counts arc angles counter-clockwise, hence the minus signs: a 0, b 0.25 and turn −90
// start at 90°, the top, and sweep −90° to the right-hand side.
QPainterPath trimmedCircle(QPointF c, qreal radius, double a, double b, double turn)
{
    QPainterPath path;
    const QRectF r = box(2 * radius, 2 * radius, c);
    const double start = -(turn + 360 * a);
    path.arcMoveTo(r, start);
    path.arcTo(r, start, -360 * (b - a));
    return path;
}

// Centres one line of text in the rectangle, shrinking it when too wide but by no more than
// minScale. Text 80 wide in a rectangle of 60 would need 0.75; with a minScale of 0.8 it stays 64
// wide and spills over both sides equally.
void drawText(QPainter& p, const QString& text, const kit::Font& font, const QColor& color, const QRectF& rect,
              qreal minScale)
{
    const kit::ResolvedFont rf = kit::resolveFont(font);
    if (!rf.valid || !rf.font)
        return;
    qreal scale = rf.scale;
    const qreal advance = rf.metrics->horizontalAdvance(text) * scale;
    if (advance > rect.width() && advance > 0)
        scale *= std::max(minScale, rect.width() / advance);
    const qreal width = rf.metrics->horizontalAdvance(text) * scale;
    const qreal ascent = rf.metrics->ascent() * scale, descent = rf.metrics->descent() * scale;
    p.save();
    // Text is drawn from its baseline, so the origin goes to the top of the centred line plus the
    // ascent. This comes before the scaling, as these lengths are already scaled.
    p.translate(rect.center().x() - width / 2, rect.center().y() - (ascent + descent) / 2 + ascent);
    p.scale(scale, scale);
    p.setFont(*rf.font);
    p.setPen(color);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

QPainterPath starPath(qreal radius, QPointF at)
{
    // The inner corners lie on the diagonals at 0.24 of the radius; for radius 10 that is about
    // 1.7 along each axis.
    const qreal i = 0.24 * radius * std::cos(M_PI / 4);
    QPainterPath path;
    const QPointF pts[] = {{0, -radius}, {i, -i}, {radius, 0}, {i, i}, {0, radius}, {-i, i}, {-radius, 0}, {-i, -i}};
    path.moveTo(at + pts[0]);
    for (int k = 1; k < 8; ++k)
        path.lineTo(at + pts[k]);
    path.closeSubpath();
    return path;
}

void hand(QPainter& p, qreal w, qreal len, double degrees, const QColor& color)
{
    // The hand turns about the current origin, so the caller must have moved that to the dial's
    // centre; 0 degrees points up and positive angles run clockwise.
    p.save();
    p.rotate(degrees);
    fillCapsule(p, QRectF(-w / 2, -len, w, len), color);
    p.restore();
}

void dialFace(QPainter& p, qreal d, qreal reach, const QColor& ticks)
{
    fillCircle(p, {}, d, white());
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.rotate(90 * i);
        fillCapsule(p, box(0.05 * d, 0.1 * d, {0, -reach * d}), ticks);
        p.restore();
    }
}

// Everything below draws with the origin at the centre of the badge.
using Drawing = std::function<void(QPainter&, qreal s, const QColor& tile, const QDateTime& now)>;



// Pairs a drawing with the origin it expects; draw() reads the flag to decide whether to shift the
// painter.
struct Entry {
    Drawing draw;
    bool canvas = false; // origin at the badge's top-left corner instead of its centre
};

// The drawings of kinds not built yet; a built kind hands its own to the registry.
const QHash<QString, Entry>& drawings()
{
    static const QHash<QString, Entry> table = {
    };
    return table;
}

// The kind's own drawing where its folder gave one, else the table's.
std::optional<Entry> entryOf(const QString& kind)
{
    if (const WidgetBadge* own = WidgetRegistry::badge(kind); own && own->art)
        return Entry{own->art, own->artOnCanvas};
    const auto& table = drawings();
    const auto it = table.constFind(kind);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace badgeart

// An unknown kind, or a size that is zero, negative or not finite, paints nothing. The painter's
// state is restored afterwards, so a drawing may change pen, brush or transform freely.
void BadgeArt::draw(QPainter& painter, const QString& kind, qreal size, const QColor& tile, const QDateTime& now)
{
    if (!(size > 0) || !std::isfinite(size))
        return;
    const auto it = badgeart::entryOf(kind);
    if (!it)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (!it->canvas)
        painter.translate(size / 2, size / 2);
    // Converted here, so drawings can read hours and dates directly as local ones.
    it->draw(painter, size, tile, now.toLocalTime());
    painter.restore();
}

bool BadgeArt::hasDrawing(const QString& kind) { return badgeart::entryOf(kind).has_value(); }

// Asks for a stamp at an arbitrary moment, so a kind counts as clock-driven only if its stamp is
// non-empty then too.
bool BadgeArt::readsClock(const QString& kind) { return !clockStamp(kind, QDateTime::fromSecsSinceEpoch(0)).isEmpty(); }

QString BadgeArt::clockStamp(const QString& kind, const QDateTime& now)
{
    if (const WidgetBadge* own = WidgetRegistry::badge(kind); own && own->clockStamp)
        return own->clockStamp(now);
    return {};
}

BadgeArt::Hands BadgeArt::hands(const QTime& time)
{
    // The hour hand creeps on with the minutes: 15:30 gives (3 + 0.5) × 30 = 105° and a minute
    // hand at 180°.
    const int h = time.isValid() ? time.hour() : 0, m = time.isValid() ? time.minute() : 0;
    return {((h % 12) + m / 60.0) * 30, m * 6.0};
}

QString BadgeArt::digitalText(const QTime& time)
{
    const QTime t = time.isValid() ? time : QTime(0, 0);
    return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

BadgeArt::MoonShape BadgeArt::moonShape(double phase, double fraction)
{
    MoonShape out;
    out.mirrored = phase >= 0.5;
    // The ellipse is the terminator's relative width, 0 at half moon and growing either way:
    // fractions 0.75 and 0.25 both give 0.5, as gibbous and crescent. At 0.02 or less the default
    // form stays.
    if (fraction > 0.5) {
        out.form = MoonForm::gibbous;
        out.ellipse = 2 * fraction - 1;
    } else if (fraction > 0.02) {
        out.form = MoonForm::crescent;
        out.ellipse = 1 - 2 * fraction;
    }
    return out;
}

double BadgeArt::yearFraction(const QDate& date)
{
    // Days count from 1, so 31 December gives exactly 1 and no date gives 0.
    const int day = date.isValid() ? date.dayOfYear() : 150;
    const int days = date.isValid() ? date.daysInYear() : 365;
    return double(day) / double(days);
}

QPointF BadgeArt::sunPosition(const QTime& time, qreal size)
{
    const QTime t = time.isValid() ? time : QTime(0, 0);
    // Spreads 6:00 to 20:00 over 0 to 1 along a half circle from left to right. At 13:00 the angle
    // is 90°, giving x 0 and y (0.13 − 0.32) × size, above the centre as y grows downwards.
    // Earlier times rest at the left end, later ones at the right.
    const double g = (t.hour() + t.minute() / 60.0 - 6) / 14;
    const double theta = g >= 0 ? M_PI * (1 - std::min(g, 1.0)) : M_PI;
    const qreal r = 0.32 * size;
    return {r * std::cos(theta), 0.13 * size - r * std::sin(theta)};
}

// Splits tens from units, so 7 gives 0 and 7; hours are expected to have at most two digits.
std::pair<int, int> BadgeArt::flipDigits(int hour) { return {hour / 10, hour % 10}; }

} // namespace qv
