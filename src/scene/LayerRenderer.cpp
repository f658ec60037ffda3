/*
 * Draws a tree of layers at a given media time, and tells whether two times would look different
 * enough to draw again. render() turns the media time into the root's parent time and checks
 * whether the target is an image whose pixels can be written directly; renderLayer() then walks
 * the tree from parent to child, handing down time, opacity and a Direct record, while the
 * painter's world transform carries the placement. Plain pictures go straight into the image
 * through SpriteBlend and the rest goes through the painter, both in tree order. changesBetween()
 * walks the same tree without painting. Shadow images are kept in each layer's own cache between
 * frames.
 */
#include "scene/LayerRenderer.h"

#include "kit/OncePainter.h"
#include "scene/ConicStops.h"
#include "scene/Layer.h"
#include "scene/SpriteBlend.h"

#include "kit/Drawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>

namespace qv {

namespace {

QTransform placement(const Layer& layer, const LayerState& s)
{
    // QTransform applies the last call first: a point is shifted by the anchor, scaled, rotated,
    // then moved to the position. A 100 x 50 layer anchored at (0.5, 0.5) and positioned at (200,
    // 100) has its top left corner at (150, 75).
    QTransform t;
    t.translate(s.position.x(), s.position.y());
    if (s.rotation != 0)
        t.rotateRadians(s.rotation);
    if (s.scaleX != 1 || s.scaleY != 1)
        t.scale(s.scaleX, s.scaleY);
    t.translate(-layer.anchorPoint.x() * s.size.width(), -layer.anchorPoint.y() * s.size.height());
    return t;
}

QPainterPath boundsShape(const QSizeF& size, double radius)
{
    QPainterPath p;
    const QRectF r(QPointF(0, 0), size);
    if (radius > 0)
        p.addRoundedRect(r, radius, radius);
    else
        p.addRect(r);
    return p;
}

// The outline a simple mask layer lets through, in its own coordinates.
QPainterPath maskOutline(const Layer& mask, const LayerState& s)
{
    // The result is used as a clip, so a colour counts fully as soon as its alpha is above 0, and
    // a picture lets its whole box through whatever its pixels hold.
    QPainterPath out;
    if (mask.backgroundColor.isValid() && mask.backgroundColor.alpha() > 0)
        out.addPath(boundsShape(s.size, mask.cornerRadius));
    if (!mask.path.isEmpty()) {
        if (mask.fillColor.isValid() && mask.fillColor.alpha() > 0)
            out.addPath(mask.path);
        if (mask.strokeColor.isValid() && mask.strokeColor.alpha() > 0 && mask.lineWidth > 0) {
            QPainterPathStroker stroker;
            stroker.setWidth(mask.lineWidth);
            stroker.setCapStyle(Qt::FlatCap);
            stroker.setJoinStyle(Qt::MiterJoin);
            out.addPath(stroker.createStroke(mask.path));
        }
    }
    if (!mask.contents.isNull())
        out.addRect(QRectF(QPointF(0, 0), s.size));
    return out;
}

QRectF contentsRect(const Layer& layer, const QSizeF& size)
{
    const QRectF box(QPointF(0, 0), size);
    // Any other gravity stretches the picture over the whole box.
    if (layer.contentsGravity != Layer::Gravity::resizeAspect || layer.contents.isNull())
        return box;
    const QSizeF img = layer.contents.size();
    const QSizeF fitted = img.scaled(size, Qt::KeepAspectRatio);
    // The fitted picture is centred: 200 x 100 in a 100 x 100 layer becomes 100 x 50 at (0, 25).
    return QRectF(QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted);
}

// Qt's raster engine hands a fill of 96 or more spans to its thread pool and
// waits for it. An upright picture or fill gives a span or three a line; a
// turned one (a falling drop, a drifting flake) one for nearly every pixel of
// its soft edges. A layer's background, gradient and picture are laid down in
// bands short enough for either.
// Under a mask layer's outline (a sky cut around a disc and its texts) a line
// is several spans: `rows` is shorter there.
void inBands(QPainter& p, const QRectF& area, const std::function<void()>& draw, int rows = 24)
{
    // The cap only shortens bands: a turned fill drops from 24 rows to 6, and one already at 6
    // under a mask stays there.
    kit::paintAreaInBands(p, area, draw, p.deviceTransform().type() > QTransform::TxScale ? std::min(rows, 6) : rows);
}

// Paints from back to front: background, gradient, picture, outline, text. Transform and opacity
// must be set by the caller. Pen, brush and font are left changed, so each part sets the ones it
// uses.
void paintOwnContent(QPainter& p, const Layer& layer, const LayerState& s, int rows = 24)
{
    if (layer.backgroundColor.isValid() && layer.backgroundColor.alpha() > 0) {
        inBands(p, QRectF(QPointF(0, 0), s.size), [&] {
            if (layer.cornerRadius > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(layer.backgroundColor);
                p.drawRoundedRect(QRectF(QPointF(0, 0), s.size), layer.cornerRadius, layer.cornerRadius);
            } else {
                p.fillRect(QRectF(QPointF(0, 0), s.size), layer.backgroundColor);
            }
        }, rows);
    }
    if (layer.gradientType != Layer::GradientType::none && !layer.gradientColors.empty()) {
        // Gradient points are fractions of the size: (0.5, 0) in a 200 x 100 layer is (100, 0). An
        // animated size therefore carries its gradient along.
        const QPointF start(s.startPoint.x() * s.size.width(), s.startPoint.y() * s.size.height());
        const QPointF end(s.endPoint.x() * s.size.width(), s.endPoint.y() * s.size.height());
        QBrush brush;
        if (layer.gradientType == Layer::GradientType::conic) {
            // The y axis points down, so an end straight above the start measures -90 degrees and
            // is passed on as 0.
            const double deg = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / M_PI;
            brush = QBrush(kit::conicGradient(start, conicStops(layer.gradientColors), deg + 90));
        } else {
            QLinearGradient g(start, end);
            const size_t n = layer.gradientColors.size();
            // Colours are spread evenly, three of them at 0, 0.5 and 1. A single colour sits at 0,
            // which avoids dividing by zero.
            for (size_t i = 0; i < n; ++i)
                g.setColorAt(n > 1 ? double(i) / double(n - 1) : 0, layer.gradientColors[i]);
            brush = QBrush(g);
        }
        inBands(p, QRectF(QPointF(0, 0), s.size), [&] { p.fillRect(QRectF(QPointF(0, 0), s.size), brush); }, rows);
    }
    if (!layer.contents.isNull()) {
        const QRectF into = contentsRect(layer, s.size);
        inBands(p, into, [&] { p.drawImage(into, layer.contents); }, rows);
    }
    // An animated outline or line width stands in for the layer's own.
    QPainterPath outline;
    // An animated outline that is present but empty draws no shape; it does not fall back to the
    // layer's path.
    if (s.outline) {
        if (!s.outline->empty()) {
            outline.addPolygon(QPolygonF(QList<QPointF>(s.outline->begin(), s.outline->end())));
            outline.closeSubpath();
        }
    } else {
        outline = layer.path;
    }
    const double lineWidth = s.lineWidth.value_or(layer.lineWidth);
    if (!outline.isEmpty()) {
        const bool fill = layer.fillColor.isValid() && layer.fillColor.alpha() > 0;
        const bool stroke = layer.strokeColor.isValid() && layer.strokeColor.alpha() > 0 && lineWidth > 0;
        p.setBrush(fill ? QBrush(layer.fillColor) : Qt::NoBrush);
        p.setPen(stroke ? QPen(layer.strokeColor, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin) : Qt::NoPen);
        if (fill || stroke)
            p.drawPath(outline);
    }
    if (!layer.text.isEmpty()) {
        p.setFont(layer.font);
        p.setPen(layer.textColor.isValid() ? layer.textColor : QColor(Qt::white));
        // drawText takes the baseline, so moving down by the ascent puts the top of the line at
        // the layer's top edge.
        p.drawText(QPointF(0, QFontMetricsF(layer.font).ascent()), layer.text);
    }
}

// Lets paintShadow tell whether its cached image still fits. Position, rotation and opacity are
// left out, so a layer that only drifts, turns or fades keeps its image. Blur radius, device scale
// and colour are compared separately there.
qint64 contentKey(const Layer& layer, const LayerState& s)
{
    // A QImage gets a new cache key when its pixels are modified, so the pixels themselves need
    // not be hashed.
    size_t h = qHash(layer.contents.cacheKey());
    h = qHashMulti(h, s.size.width(), s.size.height(), layer.path.elementCount(), layer.fillColor.rgba(),
        layer.strokeColor.rgba(), layer.lineWidth, layer.backgroundColor.rgba(), layer.cornerRadius);
    const QRectF b = layer.path.boundingRect();
    h = qHashMulti(h, b.x(), b.y(), b.width(), b.height());
    h = qHashMulti(h, s.lineWidth.value_or(-1), s.outline ? s.outline->size() : size_t(0));
    // Animated points are hashed one by one, since an outline can change shape while its point
    // count stays the same.
    if (s.outline)
        for (const QPointF& pt : *s.outline)
            h = qHashMulti(h, pt.x(), pt.y());
    return qint64(h);
}

// Expects the layer's own transform to be set on the painter already, because the resolution of
// the shadow image is taken from it. Only the layer's own content casts the shadow; sublayers add
// nothing to it.
void paintShadow(QPainter& p, const Layer& layer, const LayerState& s, double opacity)
{
    const double radius = std::max(s.shadowRadius, 0.0);
    const QTransform& wt = p.worldTransform();
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The root of the determinant is the mean scale of both axes and is not affected by rotation.
    double deviceScale = std::sqrt(std::abs(wt.determinant())) * dpr;
    // Rounding up to quarter steps lets a slowly growing layer reuse its image: 1.1 and 1.2 both
    // become 1.25.
    deviceScale = std::clamp(std::ceil(deviceScale * 4) / 4, 0.25, 8.0);
    const QColor color = layer.shadowColor;
    const qint64 key = contentKey(layer, s);
    // The cache is written although the layer is const, so drawing one layer changes it and must
    // not happen on two threads at once.
    Layer::ShadowCache& cache = layer.shadowCache;
    if (cache.image.isNull() || cache.contentKey != key || cache.radius != radius || cache.deviceScale != deviceScale
        || cache.color != color.rgba()) {
        // The blur works in pixels while the area is in points, hence the scaling on the way in
        // and back out. The margin gives the blur room to fade before the image's edge.
        const double margin = std::ceil(kit::blurMargin(radius * deviceScale) / deviceScale + 1);
        QRectF area = QRectF(QPointF(0, 0), s.size);
        if (!layer.path.isEmpty())
            area = area.united(layer.path.boundingRect());
        area.adjust(-margin, -margin, margin, margin);
        const QSize px(int(std::ceil(area.width() * deviceScale)), int(std::ceil(area.height() * deviceScale)));
        // An empty or oversized image means no shadow is drawn, and the cache stays as it was.
        if (px.isEmpty() || px.width() > 4096 || px.height() > 4096)
            return;
        QImage img(px, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            kit::OncePainter painting(img);
            QPainter& q = *painting;
            q.setRenderHint(QPainter::Antialiasing);
            q.setRenderHint(QPainter::SmoothPixmapTransform);
            q.scale(deviceScale, deviceScale);
            // Moves the area's top left corner, which the margin has pushed into negative
            // coordinates, to pixel (0, 0).
            q.translate(-area.topLeft());
            paintOwnContent(q, layer, s);
        }
        // Only the coverage of the drawn content matters from here on; its colours are dropped.
        QImage mask = img.convertToFormat(QImage::Format_Alpha8);
        kit::blurAlpha(mask, radius * deviceScale);
        // The fill is opaque on purpose: the shadow colour's own alpha is applied when the image
        // is drawn, together with both opacities.
        img.fill(QColor(color.red(), color.green(), color.blue()));
        {
            kit::OncePainter painting(img);
            QPainter& q = *painting;
            // DestinationIn keeps the colour already in the image and multiplies it by the blurred
            // mask's alpha.
            q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            q.drawImage(0, 0, mask);
        }
        cache.image = img;
        cache.origin = area.topLeft();
        cache.radius = radius;
        cache.deviceScale = deviceScale;
        cache.contentKey = key;
        cache.color = color.rgba();
    }
    // Opacity 0.5, shadow opacity 0.4 and an opaque colour give 0.2. None of them is baked into
    // the image, so fades do not rebuild it.
    const double alpha = opacity * std::clamp(s.shadowOpacity, 0.0, 1.0) * color.alphaF();
    if (alpha <= 0)
        return;
    p.save();
    p.setOpacity(alpha);
    // The size comes from the image and not from the area, as the pixel count was rounded up: 10.1
    // points at 1.25 fill 13 pixels, which cover 10.4 points. Using 10.1 would squeeze the shadow
    // slightly.
    const QSizeF logical(cache.image.width() / deviceScale, cache.image.height() / deviceScale);
    const QRectF into(cache.origin + layer.shadowOffset, logical);
    inBands(p, into, [&] { p.drawImage(into, cache.image); });
    p.restore();
}

// Neither turned, sheared nor mirrored: rectangles stay rectangles the same way round.
bool axisAligned(const QTransform& t)
{
    return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0;
}

// A layer that shows its picture and nothing else.
bool onlyPicture(const Layer& layer)
{
    // Guards the way through SpriteBlend, which is handed the picture alone: a background,
    // gradient, path or text would be lost there.
    return !layer.contents.isNull() && !(layer.backgroundColor.isValid() && layer.backgroundColor.alpha() > 0)
        && (layer.gradientType == Layer::GradientType::none || layer.gradientColors.empty()) && layer.path.isEmpty()
        && layer.text.isEmpty();
}

// Below half a level of a byte the painter draws nothing either.
constexpr double kInvisible = 1.0 / 512;

// The four corners of a layer's drawing (its bounds and its own shape), placed.
std::array<QPointF, 4> cornersOf(const Layer& layer, const LayerState& s, const QTransform& t)
{
    QRectF box(QPointF(0, 0), s.size);
    if (!layer.path.isEmpty())
        box |= layer.path.boundingRect();
    // The order is row by row and not around the edge, so callers building a polygon must swap the
    // last two.
    return { t.map(box.topLeft()), t.map(box.topRight()), t.map(box.bottomLeft()), t.map(box.bottomRight()) };
}

// Compares the two end times only; a change that comes and goes between them is not noticed. The
// times are in the parent's time, and the transforms and opacities are the parent's at each end.
bool changes(const Layer& layer, double from, double to, const QTransform& parentFrom, const QTransform& parentTo,
             double opacityFrom, double opacityTo, const QRectF& view, double scale)
{
    if (layer.hidden)
        return false;
    const double t0 = layer.localTime(from), t1 = layer.localTime(to);
    const LayerState a = layer.presentation(t0), b = layer.presentation(t1);
    const double oa = opacityFrom * std::clamp(a.opacity, 0.0, 1.0), ob = opacityTo * std::clamp(b.opacity, 0.0, 1.0);
    // Sublayers inherit both opacity and scale, so a layer unseen at both ends hides its whole
    // subtree and the walk can stop here.
    if ((oa < kInvisible && ob < kInvisible) || ((a.scaleX == 0 || a.scaleY == 0) && (b.scaleX == 0 || b.scaleY == 0)))
        return false;
    // These alter the drawing without moving a corner, so any difference counts, even outside the
    // view.
    if (a.startPoint != b.startPoint || a.endPoint != b.endPoint || a.lineWidth != b.lineWidth
        || a.outline != b.outline || a.shadowOpacity != b.shadowOpacity || a.shadowRadius != b.shadowRadius)
        return true;
    const QTransform ta = placement(layer, a) * parentFrom, tb = placement(layer, b) * parentTo;
    const auto ca = cornersOf(layer, a, ta), cb = cornersOf(layer, b, tb);
    const QRectF boxA = QPolygonF({ ca[0], ca[1], ca[3], ca[2] }).boundingRect();
    const QRectF boxB = QPolygonF({ cb[0], cb[1], cb[3], cb[2] }).boundingRect();
    // Out of view at both ends skips only the layer's own tests and its mask. Sublayers may reach
    // beyond their parent's bounds and are still visited below.
    if (boxA.intersects(view) || boxB.intersects(view)) {
        // Counts from one step of an 8-bit channel: 0.500 to 0.503 is 0.77 of a step and passes as
        // equal, 0.500 to 0.505 is 1.28 and does not.
        if (std::abs(oa - ob) * 255 >= 1)
            return true;
        for (size_t i = 0; i < ca.size(); ++i) {
            const QPointF d = (cb[i] - ca[i]) * scale;
            // Squared distance against a quarter of a pixel. At scale 2 a corner moved by 0.1
            // points travels 0.2 pixels and is ignored, while 0.15 points gives 0.3 and counts.
            if (d.x() * d.x() + d.y() * d.y() >= 1.0 / 16)
                return true;
        }
        if (layer.mask && changes(*layer.mask, t0, t1, ta, tb, 1, 1, view, scale))
            return true;
    }
    // From the top down: what moves in a scene (flakes, drops) is drawn over
    // what stays (a sky, a ground), and the first layer that moves answers.
    const auto& children = layer.sublayers();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (changes(**child, t0, t1, ta, tb, oa, ob, view, scale))
            return true;
    return false;
}

} // namespace

// The picture under the painter when sprites can be blended into it: its
// pixels per point and the clip, in pixels, that the layers above set.
struct LayerRenderer::Direct {
    // Null switches direct blending off, and pictures then go through the painter like everything
    // else.
    QImage* image = nullptr;
    double scale = 1;
    QRect clip;
    int bandRows = 24; // for what the painter lays down in bands
};

void LayerRenderer::render(QPainter& painter, const Layer& root, double mediaTime, const QRect& pixels)
{
    QPaintDevice* device = painter.device();
    auto* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const double scale = image ? image->devicePixelRatio() : 1;
    const QRect clip = image ? pixels & image->rect() : pixels;
    if (clip.isEmpty())
        return;
    // Direct blending bypasses the painter, so it would ignore a clip or composition mode set by
    // the caller, and writing into shared pixels would miss the painter's copy.
    if (!image || !image->isDetached() || painter.hasClipping() || !painter.worldTransform().isIdentity()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        painter.save();
        // Pixels become points: at scale 2 a clip at (100, 50) of 200 x 100 is set at (50, 25)
        // with 100 x 50. This clip also makes the overload called next see hasClipping() and leave
        // direct.image null, so no sprite is blended outside it.
        painter.setClipRect(QRectF(QPointF(clip.topLeft()) / scale, QSizeF(clip.size()) / scale), Qt::IntersectClip);
        render(painter, root, mediaTime);
        painter.restore();
        return;
    }
    const Layer* parent = root.superlayer();
    const double parentTime = parent ? parent->timeFromMedia(mediaTime) : mediaTime;
    Direct direct;
    direct.image = image;
    direct.scale = scale;
    direct.clip = clip;
    painter.save();
    // What the sprites do not blend in is clipped by the painter.
    painter.setClipRect(QRectF(QPointF(clip.topLeft()) / scale, QSizeF(clip.size()) / scale));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderLayer(painter, root, parentTime, painter.opacity(), direct);
    painter.restore();
}

// Draws over the whole device. A world transform set by the caller is kept, since renderLayer
// multiplies every placement onto it.
void LayerRenderer::render(QPainter& painter, const Layer& root, double mediaTime)
{
    const Layer* parent = root.superlayer();
    const double parentTime = parent ? parent->timeFromMedia(mediaTime) : mediaTime;
    Direct direct;
    QPaintDevice* device = painter.device();
    // The painter writes into the picture's own pixels, so they must not be shared.
    if (device && device->devType() == QInternal::Image && static_cast<QImage*>(device)->isDetached()
        && !painter.hasClipping() && painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
        direct.image = static_cast<QImage*>(device);
        direct.scale = direct.image->devicePixelRatio();
        direct.clip = direct.image->rect();
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderLayer(painter, root, parentTime, painter.opacity(), direct);
    painter.restore();
}

// The view is in the coordinates of the root's parent, as the walk starts from identity
// transforms, and scale is the number of pixels per point.
bool LayerRenderer::changesBetween(const Layer& root, const QRectF& view, double scale, double from, double to)
{
    const Layer* parent = root.superlayer();
    const double a = parent ? parent->timeFromMedia(from) : from, b = parent ? parent->timeFromMedia(to) : to;
    return changes(root, a, b, QTransform(), QTransform(), 1, 1, view, scale);
}

// On entry the painter's world transform must be the parent's, and it is the same again on return;
// siblings depend on that.
void LayerRenderer::renderLayer(QPainter& p, const Layer& layer, double parentTime, double parentOpacity,
                                const Direct& direct)
{
    if (layer.hidden)
        return;
    const double t = layer.localTime(parentTime);
    const LayerState s = layer.presentation(t);
    // Opacity is multiplied down layer by layer and not applied to a flattened group, so
    // overlapping sublayers of a half-transparent layer show through each other.
    const double opacity = parentOpacity * std::clamp(s.opacity, 0.0, 1.0);
    if (opacity < kInvisible || s.scaleX == 0 || s.scaleY == 0)
        return;

    const QTransform local = placement(layer, s) * p.worldTransform();
    const bool leaf = layer.sublayers().empty();
    // A leaf entirely outside the device or the clip draws nothing: skip it (drifting sprites often are).
    if (leaf && s.shadowOpacity <= 0 && p.device()) {
        // Images measure in pixels, widgets in points.
        const double dpr = p.device()->devType() == QInternal::Image ? p.device()->devicePixelRatioF() : 1.0;
        // The clip is held in pixels and is brought to points here, to match the mapped bounds.
        const QRectF device = direct.image
            ? QRectF(QPointF(direct.clip.topLeft()) / dpr, QSizeF(direct.clip.size()) / dpr)
            : QRectF(0, 0, p.device()->width() / dpr, p.device()->height() / dpr);
        if (!local.mapRect(QRectF(QPointF(0, 0), s.size)).intersects(device))
            return;
    }
    if (leaf && !layer.mask && !layer.masksToBounds && s.shadowOpacity <= 0) {
        // Perspective transforms are left to the painter; up to shear, a layer can be blended
        // directly.
        if (direct.image && onlyPicture(layer) && SpriteBlend::takes(*direct.image, layer.contents)
            && local.type() <= QTransform::TxShear) {
            const QRectF into = contentsRect(layer, s.size);
            if (axisAligned(local)) {
                const QRectF to = local.mapRect(into);
                SpriteBlend::draw(*direct.image, direct.clip, layer.contents,
                                  QRectF(to.topLeft() * direct.scale, to.size() * direct.scale), opacity);
            } else {
                // A turning flake: the painter's set-up for a transformed
                // picture, band by band, costs more than its few pixels.
                const QImage& sprite = layer.contents;
                // Read from left to right: sprite pixels to the picture's box in points, then the
                // layer's placement, then target pixels. A 64-pixel sprite in a 32-point box is
                // halved, and at a device scale of 2 it is back at one to one.
                const QTransform toTarget = QTransform::fromScale(into.width() / sprite.width(), into.height() / sprite.height())
                    * QTransform::fromTranslate(into.x(), into.y()) * local
                    * QTransform::fromScale(direct.scale, direct.scale);
                SpriteBlend::drawTransformed(*direct.image, direct.clip, sprite, toTarget, opacity);
            }
            return;
        }
        // Sprites are most of a scene: set just what they need instead of saving the whole state.
        const QTransform saved = p.worldTransform();
        const double savedOpacity = p.opacity();
        p.setWorldTransform(local);
        p.setOpacity(opacity);
        paintOwnContent(p, layer, s, direct.bandRows);
        // The next sibling reads its parent's transform from the painter, so leaving this layer's
        // in place would shift it.
        p.setWorldTransform(saved);
        p.setOpacity(savedOpacity);
        return;
    }
    if (!layer.mask && !layer.masksToBounds && !(s.shadowOpacity > 0 && layer.shadowColor.alpha() > 0)) {
        // A group that neither clips nor casts a shadow (most of a scene's
        // tree): only what its sublayers read is set and put back.
        const QTransform saved = p.worldTransform();
        const double savedOpacity = p.opacity();
        // Must be set before the sublayers are visited, as each builds its placement on the
        // painter's current transform. Their opacity comes from the argument instead.
        p.setWorldTransform(local);
        p.setOpacity(opacity);
        paintOwnContent(p, layer, s, direct.bandRows);
        for (const auto& child : layer.sublayers())
            renderLayer(p, *child, t, opacity, direct);
        p.setWorldTransform(saved);
        p.setOpacity(savedOpacity);
        return;
    }
    // Clips cannot be put back one value at a time, so this path pays for a full save and restore.
    p.save();
    p.setWorldTransform(local);
    // Sprites below blend into the picture while every clip on the way is a plain rectangle.
    Direct below = direct;
    // SpriteBlend is given a plain rectangle as its clip. A mask, rounded corners or a turned box
    // cannot be expressed that way, so the whole subtree falls back to the painter and its clip.
    if (layer.mask || (layer.masksToBounds && (layer.cornerRadius > 0 || !axisAligned(local))))
        below.image = nullptr;
    else if (layer.masksToBounds && below.image) {
        const QRectF bounds = local.mapRect(QRectF(QPointF(0, 0), s.size));
        // Narrows the pixel clip in step with the painter's clip set below; both are needed, since
        // sprites obey only the first and painted content only the second.
        below.clip &= QRectF(bounds.topLeft() * below.scale, bounds.size() * below.scale).toRect();
    }
    if (layer.mask) {
        below.bandRows = 6;
        const Layer& m = *layer.mask;
        // The mask runs on this layer's local time and is placed in its coordinates, like a
        // sublayer, which is why the world transform is set before clipping.
        const LayerState ms = m.presentation(m.localTime(t));
        p.setClipPath(placement(m, ms).map(maskOutline(m, ms)), Qt::IntersectClip);
    }
    if (layer.masksToBounds) {
        // A plain rectangle clips far faster than a path.
        if (layer.cornerRadius > 0)
            p.setClipPath(boundsShape(s.size, layer.cornerRadius), Qt::IntersectClip);
        else
            p.setClipRect(QRectF(QPointF(0, 0), s.size), Qt::IntersectClip);
    }
    // Drawn before the content so that it lies beneath it. The mask and bounds clips are already
    // in force and cut the shadow too.
    if (s.shadowOpacity > 0 && layer.shadowColor.alpha() > 0)
        paintShadow(p, layer, s, opacity);
    p.setOpacity(opacity);
    paintOwnContent(p, layer, s, below.bandRows);
    for (const auto& child : layer.sublayers())
        renderLayer(p, *child, t, opacity, below);
    p.restore();
}

} // namespace qv
