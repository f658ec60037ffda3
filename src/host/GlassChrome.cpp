/*
 * Wraps a content view in a tile's glass, with one canvas painting below the content and one above
 * it. The padding, the shadow and the kind of background are settled once, when the view is built.
 * For a liquid background the lower canvas prepares an image at each paint and hands the modifier
 * a callback that lays it. The shared space brings the backdrop and origin into that step and
 * carries a change notice back out.
 */
#include "host/GlassChrome.h"

#include "host/LiquidGlassTileBackground.h"
#include "kit/Drawing.h"

#include <QPainter>
#include <limits>

namespace qv {

namespace {

// The liquid glass under a surface at `rect` of the painter: the piece of the
// space's backdrop beneath it, rendered now in pictures, else in the background.
class ChromeLiquid {
public:
    explicit ChromeLiquid(std::shared_ptr<GlassChromeSpace> space)
        : m_space(std::move(space))
    {
        QObject::connect(&m_background, &LiquidGlassTileBackground::changed, [weak = std::weak_ptr(m_space)] {
            if (const auto space = weak.lock(); space && space->changed)
                space->changed();
        });
    }

    GlassTileModifier::LiquidPainter prepare(QPainter& painter, const QRectF& rect, const GlassTileModifier& m)
    {
        LiquidGlassParams params;
        params.size = rect.size();
        params.cornerRadius = m.corner;
        params.frost = 0;
        params.lightGlass = m.lightGlass();
        params.focused = m.focused;
        const double scale = kit::pictureScale(painter);
        const bool snapshot = m_space && m_space->snapshotMode;
        LiquidGlassTileBackground::Placement placement{LiquidRequest::bare(params), true, false};
        // Bare glass is asked for at scale 2 or more; a cut from an image replaces this placement
        // below.
        placement.request.params.scale = std::max(scale, 2.0);
        if (m_space && m_space->source) {
            std::optional<QRectF> frame;
            bool invertible = false;
            const QTransform toSpace = m_space->origin ? m_space->origin->inverted(&invertible) : QTransform();
            // The painter's transform applies first, then the inverse of the origin's: with the
            // origin at (100, 50) and the painter moved to (130, 90), a rect at (0, 0) lands at
            // (30, 40) of the space. An unset or singular origin leaves the frame empty.
            if (invertible)
                frame = (painter.worldTransform() * toSpace).mapRect(rect);
            placement = LiquidGlassTileBackground::inImage(*m_space->source, frame, params, scale, snapshot);
        }
        m_image = m_background.prepare(placement);
        m_synchronous = placement.synchronous;
        // The callback holds a bare this and reads the image just stored, so it must run before
        // the next prepare() and within this object's life.
        return [this](QPainter& p, const QRectF& r) { m_background.paintPrepared(p, r, m_image, m_synchronous); };
    }

private:
    std::shared_ptr<GlassChromeSpace> m_space;
    LiquidGlassTileBackground m_background;
    QImage m_image;
    bool m_synchronous = true;
};

} // namespace

kit::View glassChrome(const kit::View& content, const GlassTileModifier& modifier,
                      const std::shared_ptr<GlassChromeSpace>& space)
{
    using namespace kit;
    const GlassTileModifier::Background background = modifier.background();
    constexpr qreal kInfinity = std::numeric_limits<qreal>::infinity();
    View inner = content.padding(modifier.padding().padding).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    if (const auto shadow = modifier.contentShadowSpec())
        inner = inner.shadow(shadow->color, shadow->radius, shadow->offset.x(), shadow->offset.y());
    // Comes after the shadow, so the shadow is cut at the corner too; clear glass leaves both
    // unclipped.
    if (background != GlassTileModifier::Background::clear)
        inner = inner.clipShape(Shape::roundedRect(modifier.corner));
    // Made here rather than in the canvas, so that its background renderer lives on from paint to
    // paint.
    std::shared_ptr<ChromeLiquid> liquid;
    if (background == GlassTileModifier::Background::liquid)
        liquid = std::make_shared<ChromeLiquid>(space);
    const View under = Canvas([modifier, liquid](QPainter& painter, const QRectF& rect) {
        const double scale = kit::pictureScale(painter);
        modifier.paintUnderlay(painter, rect, scale, liquid ? liquid->prepare(painter, rect, modifier)
                                                            : GlassTileModifier::LiquidPainter());
    });
    const View over = Canvas([modifier](QPainter& painter, const QRectF& rect) {
        modifier.paintOverlay(painter, rect, kit::pictureScale(painter));
    });
    return inner.background(under).overlay(over);
}

} // namespace qv
