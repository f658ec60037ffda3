/*
 * Computes and paints the starfield as a function of scene time. Every position, size and phase
 * comes from hashing an index with unit(), so no star is stored and any moment can be drawn
 * without the ones before it. draw() paints the clouds first, then either hands a spec to the
 * shared night sky or paints the classic stars and shooting star itself. The one thing kept
 * between frames is the natural sky's cached model and pictures, tied to the spec's key.
 */
#include "widgets/starfield/StarfieldSky.h"

#include "look/ThemeColor.h"
#include "parts/NightSky.h"
#include "scene/SceneModelCache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace qv::StarfieldSky {

namespace {

QColor faded(QColor c, double alpha)
{
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// std::fmod keeps the sign of its first argument, so a negative remainder is moved up by one
// period: -5 with m = 306 gives 301. m must be above zero.
double wrapped(double v, double m)
{
    const double r = std::fmod(v, m);
    return r < 0 ? r + m : r;
}

bool usable(QSizeF size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 1 && size.height() > 1;
}

} // namespace

// The low 20 bits divided by 2^20 give steps of 1/1048576 and a largest value just under 1. Seed 0
// is valid, since the stream constant still fills z. Changing a constant here or in stream
// rearranges the sky.
double unit(std::uint64_t seed, std::uint64_t s)
{
    std::uint64_t z = seed ^ s;
    z ^= z >> 31;
    z *= 0xD6E8FEB86659FD93ULL;
    const std::uint64_t v = (z ^ (z >> 27)) & 0xFFFFFULL;
    return double(v) / 1048576.0;
}

const std::array<StarLayer, 3>& layers()
{
    // Rows run from slow, small and dim to fast, large and bright, and the radius ranges meet end
    // to end. The shares add up to 1. starAt() relies on row 2 being the one with the bright
    // stars.
    static const std::array<StarLayer, 3> table{{
        {0.55, 2.4, 0.35, 0.75, 0.5, 0.7},
        {0.3, 6.5, 0.75, 1.25, 0.75, 1.1},
        {0.15, 13.0, 1.25, 1.9, 1.0, 1.6},
    }};
    return table;
}

SizeRow sizeRow(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {230, 1, 11};
    case WidgetSize::tall: return {275, 2, 8};
    case WidgetSize::wide: return {255, 1, 9};
    case WidgetSize::large: return {275, 2, 8};
    case WidgetSize::banner: return {265, 2, 7.5};
    case WidgetSize::wideTall: return {295, 2, 6.5};
    default: return {275, 2, 8};
    }
}

int starCount(double width, double height, WidgetSize size, double density)
{
    const double area = std::isfinite(width) && std::isfinite(height) ? std::max(width, 0.0) * std::max(height, 0.0) : 0;
    // Clamped while still a double, so a huge area cannot overflow the int. Density applies after
    // the clamp: a wide 300 by 140 tile gives 42000 / 255, so 164 stars, and dense makes that 262,
    // above the 220 limit.
    const double base = std::clamp(std::trunc(area / sizeRow(size).areaPerStar), 26.0, 220.0);
    return std::max(16, int(std::trunc(density * base)));
}

std::array<int, 3> layerCounts(int total)
{
    std::array<int, 3> out{};
    for (int l = 0; l < 3; ++l)
        out[l] = std::max(4, int(std::trunc(layers()[l].share * total)));
    // Truncation and the minimum mean the layers need not add up to total: 98 gives 53, 29 and 14,
    // which is 96. For 16 the last share truncates to 2 and is raised to 4.
    return out;
}

Inks inks(const QColor& accent, bool useAccent, bool whitePlate)
{
    const QColor blue = QColor::fromRgbF(0.75f, 0.85f, 1.0f);
    // Tested before the accent because white stars would vanish on a white plate; here the accent
    // or the blue is only a part mixed with a dark ink.
    if (whitePlate) {
        const QColor base = useAccent ? accent : blue;
        const QColor ink = QColor::fromRgbF(0.1f, 0.2f, 0.37f);
        return {ThemeColor::mix(ink, base, 0.45), ThemeColor::mix(ink, base, 0.78)};
    }
    if (useAccent)
        return {ThemeColor::mix(Qt::white, accent, 0.24), Qt::white};
    return {blue, Qt::white};
}

QColor nebulaColor(int cloud, bool useAccent, const Inks& inks)
{
    // With the accent, clouds take the already mixed star ink, not the raw accent, so they follow
    // the plate too.
    if (useAccent)
        return inks.stars;
    return cloud % 2 == 0 ? QColor::fromRgbF(0.4f, 0.55f, 1.0f) : QColor::fromRgbF(0.62f, 0.4f, 0.95f);
}

QPainterPath starOutline(const QRectF& rect, bool bright)
{
    QPainterPath path;
    if (!bright) {
        path.addEllipse(rect);
        return path;
    }
    const double cx = rect.center().x(), cy = rect.center().y();
    // The points reach 2.2 star radii from the centre, beyond rect: a star of radius 1.5 has a
    // rect 3 wide and points 3.3 long. The control points sit close to the centre, which bends the
    // sides inward.
    const double r = 1.1 * rect.width(), c = 0.18 * r;
    path.moveTo(cx, cy - r);
    path.quadTo(cx + c, cy - c, cx + r, cy);
    path.quadTo(cx + c, cy + c, cx, cy + r);
    path.quadTo(cx - c, cy + c, cx - r, cy);
    path.quadTo(cx - c, cy - c, cx, cy - r);
    path.closeSubpath();
    return path;
}

Cloud cloudAt(int i, double t, QSizeF size)
{
    const double w = size.width(), h = size.height();
    const std::uint64_t seed = slotSeed(std::uint64_t(i));
    Cloud c;
    // The hash picks a resting place in the middle part of the tile and the sine sways around it;
    // the terms in i keep the clouds out of step. Opacity stays positive: cloud 1 moves between
    // 0.06 and 0.12.
    c.center = {0.05 * w * std::sin(0.045 * t + 2.4 * i) + w * (0.56 * unit(seed, stream::nebulaX) + 0.22),
                0.06 * h * std::cos(0.035 * t + 1.7 * i) + h * (0.5 * unit(seed, stream::nebulaY) + 0.25)};
    c.radius = std::max(w, h) * (0.36 + 0.1 * i);
    c.opacity = 0.11 - 0.02 * i + 0.03 * std::sin(0.07 * t + 3.1 * i);
    return c;
}

Star starAt(int l, int k, double t, QSizeF size)
{
    const StarLayer& row = layers()[l];
    const std::uint64_t seed = starSeed(std::uint64_t(l), std::uint64_t(k));
    const double a = unit(seed, stream::starX), b = unit(seed, stream::starY);
    const double s = unit(seed, stream::starSize), q = unit(seed, stream::starTwinkle);
    // Three points of margin on each side hide the jump of a plain star, whose radius is at most
    // 1.9, from one edge to the other. On a tile 300 wide, a star of the slowest layer needs 306 /
    // 2.4 = 127.5 seconds to come round.
    const double W = size.width() + 6, H = size.height() + 6;
    Star star;
    star.center = {wrapped(row.speed * t + W * a, W) - 3, wrapped(0.16 * row.speed * t + H * b, H) - 3};
    star.radius = row.smallest + (row.largest - row.smallest) * s;
    // s sets both radius and phase, and q scales the rate from 0.7 to 1.5. Alpha then swings
    // between 0.24 and 1 times the layer's opacity, so a star never goes out.
    const double twinkle = std::sin(2 * M_PI * s + row.twinkle * t * (0.8 * q + 0.7));
    star.alpha = row.opacity * (0.38 * twinkle + 0.62);
    star.bright = l == 2 && q > 0.72;
    return star;
}

bool slotShoots(std::uint64_t n)
{
    return unit(slotSeed(n), stream::shootChance) > 0.3;
}

double slotStart(std::uint64_t n, double period)
{
    // A flight lasts 0.9 seconds, so holding back 1.3 ends it at least 0.4 before the slot does,
    // and shootingAt() need only look at one slot. With a period of 9, flights start before 7.7
    // and end before 8.6.
    return unit(slotSeed(n), stream::shootStart) * (period - 1.3);
}

Shooting shootingInSlot(std::uint64_t n, double g, QSizeF size)
{
    const double w = size.width(), h = size.height();
    const std::uint64_t seed = slotSeed(n);
    const bool rightward = unit(seed, stream::shootDirection) > 0.5;
    const double D = w + 60;
    const double k = 0.16 + 0.22 * unit(seed, stream::shootSlope);
    const double y0 = h * (0.12 + 0.45 * unit(seed, stream::shootHeight));
    Shooting s;
    // The head starts 30 points outside one side and leaves 30 points outside the other, falling k
    // times the height on the way.
    s.head = {rightward ? g * D - 30 : w + 30 - g * D, y0 + k * h * g};
    const QPointF dir(rightward ? D : -D, k * h);
    const double len = std::hypot(dir.x(), dir.y());
    const double L = std::min(0.34 * w, 44.0);
    s.tail = s.head - (len > 0 ? dir / len : QPointF()) * L;
    // Fades in over the first 15% of the flight, peaks there at about 0.8, and is 0 at both ends.
    // The max keeps std::pow from a negative base, which would give NaN.
    s.fade = std::min(g / 0.15, 1.0) * std::pow(std::max(1 - g, 0.0), 1.4);
    return s;
}

std::optional<Shooting> shootingAt(double t, QSizeF size, double period)
{
    // Written as a negation so that a NaN period is refused as well.
    if (!(period > 1.3) || !std::isfinite(t) || t < 0)
        return std::nullopt;
    const double slot = std::trunc(t / period);
    // Near 2^53 a double stops holding every whole number, so slot numbers beyond this would no
    // longer be exact.
    if (slot > 9e15)
        return std::nullopt;
    const auto n = std::uint64_t(slot);
    if (!slotShoots(n))
        return std::nullopt;
    // With a period of 9, t = 20 is 2 seconds into slot 2; if that slot starts at 1.55, p is 0.45
    // and the flight is half done.
    const double p = (t - double(n) * period) - slotStart(n, period);
    if (p < 0 || p > 0.9)
        return std::nullopt;
    return shootingInSlot(n, p / 0.9, size);
}

NightSkySpec naturalSpec(QSizeF size, WidgetSize widgetSize, int stars, bool useAccent, const Inks& inks,
                         bool whitePlate, bool still)
{
    NightSkySpec s;
    s.width = int(std::round(size.width()));
    s.height = int(std::round(size.height()));
    s.stars = stars;
    s.strength = 1.0;
    if (useAccent && inks.stars.isValid()) {
        const QColor c = inks.stars.toRgb();
        s.tint = std::vector<double>{c.redF(), c.greenF(), c.blueF()};
    }
    s.dark = whitePlate;
    s.bright = true;
    // draw() has already painted its own clouds beneath, in both looks.
    s.clouds = false;
    s.cloudStrength = 0.5;
    // A still frame never shows a shooting star, in either look.
    if (!still)
        s.shootingEvery = 55;
    // Chosen by exclusion: large and wideTall get the satellite, and so would any size not named
    // here.
    s.satellite = widgetSize != WidgetSize::small && widgetSize != WidgetSize::tall && widgetSize != WidgetSize::wide
        && widgetSize != WidgetSize::banner;
    s.starsAbove = 1.0;
    s.turns = true;
    s.seed = QStringLiteral("starfield");
    return s;
}

void drawNebula(QPainter& p, QSizeF size, double t, WidgetSize widgetSize, bool useAccent, const Inks& inks)
{
    const int clouds = sizeRow(widgetSize).clouds;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < clouds; ++i) {
        const Cloud c = cloudAt(i, t, size);
        if (!(c.radius > 0))
            continue;
        const QColor color = nebulaColor(i, useAccent, inks);
        QRadialGradient g(c.center, c.radius);
        g.setColorAt(0, faded(color, c.opacity));
        g.setColorAt(1, faded(color, 0));
        p.setBrush(g);
        p.drawEllipse(c.center, c.radius, c.radius);
    }
}

void drawStars(QPainter& p, QSizeF size, double t, WidgetSize widgetSize, double density, const Inks& inks)
{
    // A star's place depends on its layer and index, not on the counts, so a higher density adds
    // stars and leaves the others where they were.
    const auto counts = layerCounts(starCount(size.width(), size.height(), widgetSize, density));
    p.setPen(Qt::NoPen);
    for (int l = 0; l < 3; ++l) {
        for (int k = 0; k < counts[l]; ++k) {
            const Star s = starAt(l, k, t, size);
            if (s.bright) {
                const double glow = 4.5 * s.radius;
                QRadialGradient g(s.center, glow);
                g.setColorAt(0, faded(inks.stars, s.alpha * 0.3));
                g.setColorAt(1, faded(inks.stars, 0));
                p.setBrush(g);
                p.drawEllipse(s.center, glow, glow);
                p.setBrush(faded(inks.core, s.alpha));
                p.drawPath(starOutline(QRectF(s.center.x() - s.radius, s.center.y() - s.radius, 2 * s.radius,
                                              2 * s.radius),
                                       true));
            } else {
                p.setBrush(faded(inks.stars, s.alpha));
                p.drawEllipse(s.center, s.radius, s.radius);
            }
        }
    }
}

void drawShootingStar(QPainter& p, QSizeF size, double t, WidgetSize widgetSize, const QColor& core)
{
    const auto s = shootingAt(t, size, sizeRow(widgetSize).shootingPeriod);
    if (!s || !(s->fade > 0))
        return;
    const double f = s->fade;
    // A wide faint stroke under a narrow strong one gives the trail a soft edge; both fade to
    // nothing at the tail.
    for (const auto& [width, alpha] : {std::pair{3.6, 0.3}, std::pair{1.4, 0.95}}) {
        QLinearGradient g(s->head, s->tail);
        g.setColorAt(0, faded(core, alpha * f));
        g.setColorAt(1, faded(core, 0));
        p.setPen(QPen(QBrush(g), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s->head, s->tail);
    }
    // Without this the head's discs would be outlined with the last trail pen.
    p.setPen(Qt::NoPen);
    QRadialGradient glow(s->head, 5);
    glow.setColorAt(0, faded(core, 0.55 * f));
    glow.setColorAt(1, faded(core, 0));
    p.setBrush(glow);
    p.drawEllipse(s->head, 5, 5);
    p.setBrush(faded(core, f));
    p.drawEllipse(s->head, 1.4, 1.4);
}

void draw(QPainter& p, QSizeF size, double t, const Frame& frame)
{
    // Returns before save(), so save and restore stay paired.
    if (!usable(size) || !std::isfinite(t))
        return;
    p.save();
    p.setClipRect(QRectF(QPointF(), size), Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    drawNebula(p, size, t, frame.widgetSize, frame.settings.useAccent, frame.inks);
    if (frame.settings.natural) {
        const int total = starCount(size.width(), size.height(), frame.widgetSize, frame.settings.density);
        const NightSkySpec spec = naturalSpec(size, frame.widgetSize, total, frame.settings.useAccent, frame.inks,
                                              frame.whitePlate, frame.still);
        // Each picture of the sky drawn once per spec and scale, then copied frame after frame.
        thread_local ScenePictureSprites sprites;
        thread_local QString spritesOf;
        const QString key = spec.key();
        // The sprites belong to the spec named by spritesOf, so both change together; otherwise a
        // new sky would be drawn with the previous one's pictures.
        if (key != spritesOf) {
            sprites = ScenePictureSprites();
            spritesOf = key;
        }
        SceneModelCache::model(key, [&] { return NightSky::make(spec); }).draw(p, t, &sprites);
    } else {
        drawStars(p, size, t, frame.widgetSize, frame.settings.density, frame.inks);
        // The natural sky gets stillness through its spec, the classic look here. The flag only
        // drops the shooting star; t is used as given, so a frozen sky needs the caller to hold t.
        if (!frame.still)
            drawShootingStar(p, size, t, frame.widgetSize, frame.inks.core);
    }
    p.restore();
}

} // namespace qv::StarfieldSky
