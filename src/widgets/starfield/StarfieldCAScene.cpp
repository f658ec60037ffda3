/*
 * Builds a layer tree of a moving star sky whose motion is carried by repeating animations instead
 * of per-frame drawing. The build adds soft clouds first, then either a composed night sky or
 * three layers of drifting, twinkling stars, with shooting stars on top unless the scene is still.
 * Places, sizes and phases come from seeds derived from indices, so the same settings and area
 * give the same sky. The key gathers the settings that shape the tree, so a changed setting can be
 * told from an unchanged one.
 */
#include "widgets/starfield/StarfieldCAScene.h"

#include "parts/NightSky.h"
#include "scene/Layer.h"
#include "scene/SceneFrameRate.h"
#include "scene/SceneMotion.h"
#include "scene/Sprite.h"
#include "widgets/starfield/StarfieldSky.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

using namespace StarfieldSky;

QColor withAlpha(QColor c, double alpha)
{
    // Replaces the colour's own alpha instead of multiplying it, so a half-transparent input still
    // starts a disc at full strength; the layers' opacity sets how strong it looks.
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// A soft disc of `color` fading to clear at its rim, as a picture.
QImage softDisc(double radius, const QColor& color, double scale)
{
    return Sprite::image(QSizeF(2 * radius, 2 * radius), scale, [radius, color](QPainter& p, QSizeF) {
        QRadialGradient g(QPointF(radius, radius), radius);
        g.setColorAt(0, withAlpha(color, 1));
        g.setColorAt(1, withAlpha(color, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(radius, radius), radius, radius);
    });
}

std::shared_ptr<Layer> discLayer(double radius, const QColor& color, double scale)
{
    auto layer = Layer::create();
    layer->contents = softDisc(radius, color, scale);
    layer->contentsScale = scale;
    layer->setBounds(QSizeF(2 * radius, 2 * radius));
    return layer;
}

LayerAnimation repeating(LayerAnimation a)
{
    // Works on a copy, so callers can still adjust the result, as the drift does with its time
    // offset.
    a.repeatCount = LayerAnimation::infinite;
    a.removedOnCompletion = false;
    SceneMotion::prepareForScene(a);
    return a;
}

void addClouds(Layer& root, QSizeF area, const StarfieldCAScene& scene, const Inks& ink)
{
    const double w = area.width(), h = area.height();
    const int clouds = sizeRow(scene.size).clouds;
    for (int i = 0; i < clouds; ++i) {
        // Only radius and opacity are taken from this state at time 0. The resting centre is
        // worked out below from the same seed, because the drift needs the middle of its swing and
        // not a point on it.
        const Cloud at0 = cloudAt(i, 0, area);
        const std::uint64_t seed = slotSeed(std::uint64_t(i));
        const double x0 = w * (0.56 * unit(seed, stream::nebulaX) + 0.22);
        const double y0 = h * (0.5 * unit(seed, stream::nebulaY) + 0.25);
        // Soft enough that a point a pixel serves every screen.
        auto cloud = discLayer(at0.radius, nebulaColor(i, scene.useAccent, ink), 1);
        cloud->model.position = QPointF(x0, y0);
        cloud->model.opacity = at0.opacity;
        const double di = i;
        // Over one period the angle advances by exactly 2π, so the last value meets the first and
        // the loop closes without a jump. The periods differ, about 140 s across, 180 s down and
        // 90 s for the opacity, which keeps the combined motion from visibly repeating.
        cloud->addAnimation(repeating(SceneMotion::sampled(QStringLiteral("position.x"), 2 * M_PI / 0.045, 24, 0,
                                                         [=](double u) { return x0 + 0.05 * w * std::sin(2.4 * di + 2 * M_PI * u); })),
                            QStringLiteral("driftX"));
        cloud->addAnimation(repeating(SceneMotion::sampled(QStringLiteral("position.y"), 2 * M_PI / 0.035, 24, 0,
                                                         [=](double u) { return y0 + 0.06 * h * std::cos(1.7 * di + 2 * M_PI * u); })),
                            QStringLiteral("driftY"));
        // The first cloud breathes between 0.08 and 0.14; each further one is centred 0.02 lower.
        cloud->addAnimation(repeating(SceneMotion::sampled(QStringLiteral("opacity"), 2 * M_PI / 0.07, 24, 0,
                                                         [=](double u) { return 0.11 - 0.02 * di + 0.03 * std::sin(3.1 * di + 2 * M_PI * u); })),
                            QStringLiteral("breathe"));
        root.addSublayer(cloud);
    }
}

LayerAnimation drift(const QString& keyPath, double from, double to, double duration, double phase)
{
    LayerAnimation a = LayerAnimation::basic(keyPath);
    a.fromValue = from;
    a.toValue = to;
    a.timingFunction = TimingFunction::linear();
    a.duration = std::max(duration, 0.001);
    a = repeating(a);
    // Starts the star partway along its path. With a width of 300 and a speed of 3, the run from
    // -3 to 303 takes 102 s; a phase of 0.25 gives an offset of 25.5 s and a start at 73.5.
    a.timeOffset = phase * a.duration;
    return a;
}

void addStars(Layer& root, QSizeF area, const StarfieldCAScene& scene, const Inks& ink, double scale)
{
    const double w = area.width(), h = area.height();
    const auto counts = layerCounts(starCount(w, h, scene.size, scene.density));
    for (int l = 0; l < 3; ++l) {
        const StarLayer& row = layers()[l];
        for (int k = 0; k < counts[l]; ++k) {
            const std::uint64_t seed = starSeed(std::uint64_t(l), std::uint64_t(k));
            // Both draws serve twice: s sets the radius and the twinkle's phase, q the twinkle's
            // rate and whether a star of the last layer is bright. Adding a separate draw for one
            // of them would change the look of existing stars.
            const double s = unit(seed, stream::starSize), q = unit(seed, stream::starTwinkle);
            const double radius = row.smallest + (row.largest - row.smallest) * s;
            const bool bright = l == 2 && q > 0.72;

            // The container's origin is the star's centre.
            auto container = Layer::create();
            container->setBounds(QSizeF(1, 1));
            container->anchorPoint = QPointF(0, 0);
            // The resting place lies outside the area; the two drifts bring the star in. Each axis
            // jumps back 3 points beyond the edge, so the star's centre is out of the area when it
            // wraps.
            container->model.position = QPointF(-3, -3);
            container->addAnimation(drift(QStringLiteral("position.x"), -3, w + 3, (w + 6) / row.speed,
                                          unit(seed, stream::starX)),
                                    QStringLiteral("driftX"));
            // The vertical speed is 0.16 of the horizontal one. The axes repeat independently, so
            // a star that leaves on the right comes back at the left at whatever height it has
            // reached.
            container->addAnimation(drift(QStringLiteral("position.y"), -3, h + 3, (h + 6) / (0.16 * row.speed),
                                          unit(seed, stream::starY)),
                                    QStringLiteral("driftY"));

            // q scales the rate from 0.7 to 1.5 times the row's: at a twinkle of 1 and q = 0.75
            // the period is 2π / 1.3, about 4.8 s. The lower bound keeps the duration above zero.
            const double period = std::max(2 * M_PI / (row.twinkle * (0.8 * q + 0.7)), 0.001);
            const auto twinkle = [&](double factor) {
                return repeating(SceneMotion::sampled(QStringLiteral("opacity"), period, 16, 0, [=](double u) {
                    // Swings between 0.24 and 1 times the row's opacity. Glow and shape share
                    // period and phase and differ only in the factor, so they pulse together.
                    return factor * row.opacity * (0.38 * std::sin(2 * M_PI * s + 2 * M_PI * u) + 0.62);
                }));
            };
            if (bright) {
                auto glow = discLayer(4.5 * radius, ink.stars, scale);
                glow->model.position = QPointF(0, 0);
                glow->addAnimation(twinkle(0.3), QStringLiteral("twinkle"));
                container->addSublayer(glow);
            }
            const QPainterPath outline = starOutline(QRectF(0, 0, 2 * radius, 2 * radius), bright);
            const QRectF box = outline.boundingRect();
            auto shape = Layer::create();
            // The outline may not fill its rectangle, so it is moved to start at the layer's
            // origin and the anchor makes up for the shift. With radius 2, a box top of 0 and a
            // height of 3.6, the anchor's y is 2 / 3.6, about 0.56, not 0.5.
            shape->path = outline.translated(-box.topLeft());
            shape->setBounds(box.size());
            // Where the outline's rectangle centre lies in its box: the star's centre.
            shape->anchorPoint = QPointF((radius - box.left()) / box.width(), (radius - box.top()) / box.height());
            shape->model.position = QPointF(0, 0);
            shape->fillColor = bright ? ink.core : ink.stars;
            shape->addAnimation(twinkle(1), QStringLiteral("twinkle"));
            container->addSublayer(shape);
            root.addSublayer(container);
        }
    }
}

std::shared_ptr<Layer> streak(double L, double top, double height, double alpha, const QColor& core)
{
    auto layer = Layer::create();
    layer->setFrame(QRectF(0, top, L, height));
    layer->cornerRadius = height / 2;
    layer->gradientType = Layer::GradientType::axial;
    // Clear at the left end and strongest at the right, which is the head's end in the slot.
    layer->gradientColors = {withAlpha(core, 0), withAlpha(core, alpha)};
    layer->model.startPoint = QPointF(0, 0.5);
    layer->model.endPoint = QPointF(1, 0.5);
    return layer;
}

void addShootingStars(Layer& root, QSizeF area, const StarfieldCAScene& scene, const Inks& ink)
{
    const double w = area.width();
    const double P = sizeRow(scene.size).shootingPeriod;
    // The tail is 0.34 of the width up to about 129 points, and stays at 44 beyond that.
    const double L = std::min(0.34 * w, 44.0);
    const FrameRateRange rates = FrameRateRange::forRate(SceneFrameRate::current());
    for (std::uint64_t n = 0; n < std::uint64_t(StarfieldCAScene::slotCount); ++n) {
        if (!slotShoots(n))
            continue;
        // Each slot owns a stretch of P seconds in the cycle: with P = 8 and a start of 2 s, slot
        // 3 shoots at 26 s.
        const double s0 = double(n) * P + slotStart(n, P);
        const Shooting from = shootingInSlot(n, 0, area), to = shootingInSlot(n, 1, area);
        const QPointF travel = to.head - from.head;

        auto slot = Layer::create();
        slot->setBounds(QSizeF(L, 6));
        // The anchor sits at the head, so the position moves the head itself and the rotation
        // swings the tail out behind it, against the direction of travel.
        slot->anchorPoint = QPointF(1, 0.5);
        slot->model.position = from.head;
        slot->model.rotation = std::atan2(travel.y(), travel.x());
        // Hidden at rest; the star shows only through its fade.
        slot->model.opacity = 0;
        slot->addSublayer(streak(L, 1.2, 3.6, 0.3, ink.core));
        // Both streaks have their middle at y = 3, half the slot's height, in line with the dot:
        // 1.2 + 1.8 and 2.3 + 0.7.
        slot->addSublayer(streak(L, 2.3, 1.4, 0.95, ink.core));
        auto dot = Layer::create();
        dot->setBounds(QSizeF(2.8, 2.8));
        QPainterPath disc;
        disc.addEllipse(QRectF(0, 0, 2.8, 2.8));
        dot->path = disc;
        dot->fillColor = ink.core;
        dot->model.position = QPointF(L, 3);
        slot->addSublayer(dot);

        const auto timed = [&](LayerAnimation a) {
            a.duration = 0.9;
            // Holds the first and last values outside the 0.9 s flight. As the fade is 0 at both
            // ends, the star stays invisible for the rest of the cycle.
            a.fillMode = FillMode::both;
            a.beginTime = s0;
            a.removedOnCompletion = false;
            a.preferredFrameRateRange = rates;
            return a;
        };
        LayerAnimation move = LayerAnimation::keyframe(QStringLiteral("position"));
        move.values = {LayerValue(from.head), LayerValue(to.head)};
        move.keyTimes = {0, 1};
        LayerAnimation turn = LayerAnimation::basic(QStringLiteral("transform.rotation.z"));
        turn.fromValue = slot->model.rotation;
        turn.toValue = slot->model.rotation;
        LayerAnimation fade = LayerAnimation::keyframe(QStringLiteral("opacity"));
        for (int m = 0; m <= 12; ++m) {
            const double g = m / 12.0;
            // A quick rise over the first 15 percent times a slow decay. The samples give 0 at the
            // start, about 0.49 at 1/12, a peak of about 0.77 at 2/12, and 0 at the end.
            fade.values.emplace_back(std::min(g / 0.15, 1.0) * std::pow(1 - g, 1.4));
            fade.keyTimes.push_back(g);
        }
        LayerAnimation group = LayerAnimation::group({timed(move), timed(turn), timed(fade)});
        // The group spans all slots, including those that don't shoot, and repeats as a whole.
        // Every slot's group must have this same length, or the stars would slip against each
        // other from one cycle to the next.
        group.duration = StarfieldCAScene::slotCount * P;
        group = repeating(group);
        slot->addAnimation(group, QStringLiteral("shoot") + QString::number(n));
        root.addSublayer(slot);
    }
}

} // namespace

QVariant StarfieldCAScene::key() const
{
    // Converted to RGB first, so the same colour given in another colour model yields the same
    // key; an invalid accent counts as 0. A new setting that alters the layers has to join the
    // list below, or changing it would not rebuild the tree.
    const QColor c = accent.isValid() ? accent.toRgb() : QColor();
    const qint64 accentHash = c.isValid() ? qint64(c.rgba64()) : 0;
    return QVariantList{rawValue(size), useAccent, density, whitePlate, natural, accentHash, still};
}

void StarfieldCAScene::build(Layer& root, QSizeF area, double scale) const
{
    // Written as a negated comparison so that a NaN side also ends here, with the root left
    // untouched.
    if (!(area.width() > 1 && area.height() > 1) || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return;
    const double pictureScale = scale > 0 && std::isfinite(scale) ? scale : 1;
    const Inks ink = inks(accent, useAccent, whitePlate);
    addClouds(root, area, *this, ink);
    // The composed sky stands in for both the drifting stars and the shooting stars, over the same
    // clouds; here the still setting is handed on through the spec.
    if (natural) {
        auto sky = Layer::create();
        sky->setFrame(QRectF(QPointF(), area));
        const int total = starCount(area.width(), area.height(), size, density);
        const NightSkySpec spec = naturalSpec(area, size, total, useAccent, ink, whitePlate, still);
        // Composed for the tree and not kept: the tree is built again only
        // when its key or size changes, and the seeded sky comes out the same.
        NightSky::make(spec).build(*sky, pictureScale);
        root.addSublayer(sky);
        return;
    }
    addStars(root, area, *this, ink, pictureScale);
    if (!still)
        addShootingStars(root, area, *this, ink);
}

} // namespace qv
