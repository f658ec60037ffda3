/*
 * Realises a scene value in two ways: `build` turns its groups and elements into layers with
 * looping animations, while `draw` evaluates the same tracks at one time and paints directly. Both
 * walk the groups and their elements in order and skip a picture index that is out of range.
 * `draw` can take its pictures from a sprite cache, which renders each one on first use and finds
 * it again by index alone, so one cache must serve the pictures of one model only.
 */
#include "scene/SceneModel.h"

#include "scene/Layer.h"
#include "scene/SceneMotion.h"
#include "scene/Sprite.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qv {

namespace {

// Pairs of (time, value) a track can use: a times list shorter than the values shortens it.
size_t usableKeys(const SceneTrack& track)
{
    // A lone value counts even without a time, since a constant needs none.
    return track.values.size() <= 1 ? track.values.size() : std::min(track.times.size(), track.values.size());
}

LayerAnimation trackAnimation(const QString& keyPath, const SceneTrack& track, double duration, double phase,
    double sign = 1)
{
    // Three values with no times give 0 usable keys, raised to 1 here, so the first value is held
    // as a constant.
    const size_t n = std::max<size_t>(usableKeys(track), track.values.empty() ? 0 : 1);
    // Sized once: a scene's layers hold their tracks for as long as it shows,
    // and a grown vector holds up to twice the keys.
    std::vector<LayerValue> values;
    std::vector<double> times;
    values.reserve(std::max<size_t>(n, 1));
    times.reserve(std::min(n, track.times.size()));
    for (size_t i = 0; i < n; ++i) {
        values.emplace_back(sign * track.values[i]);
        if (i < track.times.size())
            times.push_back(track.times[i]);
    }
    // An empty track still yields one key, so the animation has a value to show.
    if (values.empty())
        values.emplace_back(0.0);
    LayerAnimation a = SceneMotion::looping(keyPath, std::move(values), std::move(times), duration, phase);
    SceneMotion::prepareForScene(a);
    return a;
}

double firstValue(const SceneTrack& track) { return track.values.empty() ? 1 : track.values.front(); }

} // namespace

// Appends a new container on each call and leaves the other sublayers of `root` alone, so building
// twice stacks two scenes.
void SceneModel::build(Layer& root, double scale) const
{
    const double w = size.width(), h = size.height();
    auto container = Layer::create();
    container->setFrame(QRectF(0, 0, w, h));
    container->model.opacity = alpha;
    root.addSublayer(container);
    // Images made during this build, by picture index: elements with the same picture share one
    // image's pixels. A null image is not kept, so the next element with that picture tries again.
    std::unordered_map<int, QImage> rendered;

    for (const SceneGroup& group : groups) {
        auto groupLayer = Layer::create();
        groupLayer->setBounds(QSizeF(w, h));
        groupLayer->model.position = QPointF(w / 2, h / 2);
        if (group.opacity) {
            groupLayer->model.opacity = firstValue(*group.opacity);
            groupLayer->addAnimation(trackAnimation(QStringLiteral("opacity"), *group.opacity, group.opacityDuration,
                                         group.opacityPhase),
                QStringLiteral("swell"));
        }
        if (group.rotation)
            groupLayer->addAnimation(trackAnimation(QStringLiteral("transform.rotation.z"), *group.rotation,
                                         group.rotationDuration, group.rotationPhase),
                QStringLiteral("lean"));

        for (const SceneElement& e : group.elements) {
            if (e.picture < 0 || e.picture >= int(pictures.size()))
                continue;
            const ScenePicture& picture = pictures[size_t(e.picture)];
            auto layer = Layer::create();
            auto found = rendered.find(e.picture);
            if (found != rendered.end()) {
                layer->contents = found->second;
            } else {
                QImage img = Sprite::image(picture.size, scale, picture.draw);
                if (!img.isNull()) {
                    rendered.emplace(e.picture, img);
                    layer->contents = img;
                }
            }
            layer->contentsScale = scale;
            layer->setBounds(picture.size);
            layer->anchorPoint = e.anchor;
            layer->model.position = e.path.points.empty() ? QPointF() : e.path.points.front();

            const size_t pathKeys = std::min(e.path.times.size(), e.path.points.size());
            // A move needs two points with times. Five points with three times use the first
            // three; with fewer than two pairs the layer rests at its first point.
            if (e.path.points.size() >= 2 && pathKeys >= 2) {
                std::vector<LayerValue> values(e.path.points.begin(), e.path.points.begin() + long(pathKeys));
                std::vector<double> times(e.path.times.begin(), e.path.times.begin() + long(pathKeys));
                LayerAnimation move = SceneMotion::looping(QStringLiteral("position"), std::move(values),
                    std::move(times), e.duration, e.phase);
                SceneMotion::prepareForScene(move);
                layer->addAnimation(std::move(move), QStringLiteral("move"));
            }
            if (e.opacity) {
                layer->model.opacity = firstValue(*e.opacity);
                layer->addAnimation(trackAnimation(QStringLiteral("opacity"), *e.opacity, e.duration, e.phase),
                    QStringLiteral("show"));
            }
            // Width follows `scale` and height the product of both: a scale of 2 with a stretch of
            // 0.5 gives 2 across and 1 down. The products pair keys by index and take the times of
            // `stretch`, so both tracks have to be keyed at the same moments.
            if (e.scale && e.stretch) {
                layer->addAnimation(
                    trackAnimation(QStringLiteral("transform.scale.x"), *e.scale, e.duration, e.phase),
                    QStringLiteral("width"));
                SceneTrack height;
                height.times = e.stretch->times;
                const size_t n = std::min(e.scale->values.size(), e.stretch->values.size());
                for (size_t i = 0; i < n; ++i)
                    height.values.push_back(e.scale->values[i] * e.stretch->values[i]);
                layer->addAnimation(trackAnimation(QStringLiteral("transform.scale.y"), height, e.duration, e.phase),
                    QStringLiteral("height"));
            } else if (e.stretch) {
                // Stretch alone leaves the width at 1, held by a constant track with the same
                // keys.
                SceneTrack ones { e.stretch->times, std::vector<double>(e.stretch->values.size(), 1.0) };
                layer->addAnimation(trackAnimation(QStringLiteral("transform.scale.x"), ones, e.duration, e.phase),
                    QStringLiteral("width"));
                layer->addAnimation(
                    trackAnimation(QStringLiteral("transform.scale.y"), *e.stretch, e.duration, e.phase),
                    QStringLiteral("height"));
            } else if (e.scale) {
                layer->addAnimation(trackAnimation(QStringLiteral("transform.scale"), *e.scale, e.duration, e.phase),
                    QStringLiteral("size"));
            }
            if (e.rotation)
                layer->addAnimation(
                    trackAnimation(QStringLiteral("transform.rotation.z"), *e.rotation, e.duration, e.phase),
                    QStringLiteral("turn"));
            groupLayer->addSublayer(layer);
        }
        container->addSublayer(groupLayer);
    }
}

// The returned reference holds only until the next call, which may clear or grow the vector it
// points into.
const ScenePictureSprites::Sprite& ScenePictureSprites::sprite(const ScenePicture& picture, int index, double scale)
{
    // The comparison is exact, so even a tiny change of scale drops every sprite.
    if (scale != m_scale) {
        m_sprites.clear();
        m_scale = scale;
    }
    static const Sprite none;
    if (index < 0)
        return none;
    if (index >= int(m_sprites.size()))
        m_sprites.resize(size_t(index) + 1);
    auto& slot = m_sprites[size_t(index)];
    if (slot)
        return *slot;
    // Filled before rendering: a picture without a closure, with a null image or without ink keeps
    // an empty sprite and is not tried again at this scale.
    slot.emplace();
    // Room on every side for what a picture draws beyond its box (cloud puffs do), then only the inked part is kept.
    const QSizeF box = picture.size;
    // Half the longer side: a 40 x 20 box gets a margin of 20 and so a room of 80 x 60.
    const double margin = 0.5 * std::max(box.width(), box.height());
    if (!picture.draw)
        return *slot;
    const QImage room = qv::Sprite::image(box + QSizeF(2 * margin, 2 * margin), scale, [&](QPainter& p, QSizeF) {
        p.translate(margin, margin);
        picture.draw(p, box);
    });
    if (room.isNull())
        return *slot;
    const QSize pixels = room.size();
    // Bounds start inside out, so the first inked pixel sets all four, and `right` is still -1
    // when there is none.
    int left = pixels.width(), top = pixels.height(), right = -1, bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        // Reading rows as QRgb relies on a 32-bit ARGB image. Only alpha is tested, so
        // premultiplied colours make no difference.
        const auto* line = reinterpret_cast<const QRgb*>(room.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (qAlpha(line[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return *slot;
    // A QRect made from two corners includes both, so a single inked pixel gives a 1 x 1
    // rectangle.
    const QRect inked(QPoint(left, top), QPoint(right, bottom));
    slot->image = room.copy(inked);
    slot->image.setDevicePixelRatio(scale);
    // Back to points with the margin taken off: at scale 2 and margin 20, ink starting at pixel 30
    // lies at 30 / 2 - 20 = -5, five points before the box.
    slot->box = QRectF(QPointF(inked.topLeft()) / scale - QPointF(margin, margin), QSizeF(inked.size()) / scale);
    return *slot;
}

void SceneModel::draw(QPainter& painter, double t, ScenePictureSprites* sprites) const
{
    const double w = size.width(), h = size.height();
    // setOpacity replaces the painter's opacity instead of multiplying it, so the caller's value
    // is kept here and multiplied in for each element.
    const double base = painter.opacity();
    // The root of the determinant is the scale without any turn or mirroring: doubling both axes
    // gives 4, hence 2. It is taken before the groups and elements transform the painter, so one
    // frame asks for all its sprites at one scale.
    const double spriteScale = sprites ? std::sqrt(std::abs(painter.deviceTransform().determinant())) : 0;
    painter.save();
    painter.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    // Sprites land between pixels and turn with their groups: sampled smoothly.
    if (sprites)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const SceneGroup& group : groups) {
        double g = alpha;
        if (group.opacity)
            g *= group.opacity->value(sceneCyclePosition(t, group.opacityDuration, group.opacityPhase));
        // Below one level of a byte (1/255 is about 0.0039) nothing would show. The negated test
        // also skips a NaN.
        if (!(g > 0.003))
            continue;
        painter.save();
        if (group.rotation) {
            // Turns about the scene's centre. Rotation tracks hold radians, while QPainter takes
            // degrees.
            painter.translate(w / 2, h / 2);
            painter.rotate(group.rotation->value(sceneCyclePosition(t, group.rotationDuration, group.rotationPhase))
                * 180 / M_PI);
            painter.translate(-w / 2, -h / 2);
        }
        for (const SceneElement& e : group.elements) {
            const double u = sceneCyclePosition(t, e.duration, e.phase);
            const double m = e.opacity ? g * e.opacity->value(u) : g;
            if (!(m > 0.003))
                continue;
            if (e.picture < 0 || e.picture >= int(pictures.size()))
                continue;
            const ScenePicture& picture = pictures[size_t(e.picture)];
            const QPointF p = e.path.point(u);
            const double sx = e.scale ? e.scale->value(u) : 1;
            // A zero or negative scale is skipped here, whereas a negative stretch passes the test
            // below and mirrors the picture vertically.
            if (!(sx > 0.001))
                continue;
            const double sy = sx * (e.stretch ? e.stretch->value(u) : 1);
            if (!(std::abs(sy) > 0.0005))
                continue;
            if (!picture.draw)
                continue;
            painter.save();
            painter.setOpacity(base * std::min(m, 1.0));
            // These calls reach a picture's points in reverse: the anchor goes to the origin, then
            // scale, turn and finally the path's point apply. A 40 x 20 picture anchored at (0.5,
            // 0.5) is first shifted by (-20, -10), so it grows and turns about its middle.
            painter.translate(p);
            if (e.rotation)
                painter.rotate(e.rotation->value(u) * 180 / M_PI);
            painter.scale(sx, sy);
            painter.translate(-picture.size.width() * e.anchor.x(), -picture.size.height() * e.anchor.y());
            if (sprites) {
                const auto& sprite = sprites->sprite(picture, e.picture, spriteScale);
                if (!sprite.image.isNull())
                    painter.drawImage(sprite.box, sprite.image);
            } else {
                picture.draw(painter, picture.size);
            }
            painter.restore();
        }
        painter.restore();
    }
    painter.restore();
}

} // namespace qv
