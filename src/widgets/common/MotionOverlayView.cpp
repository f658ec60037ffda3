#include "widgets/common/MotionOverlayView.h"

#include "host/TileOverlayLayer.h"
#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"

#include <QPainter>

#include <optional>

namespace qv {

MotionOverlayView::MotionOverlayView(LaidOutTileView* tile, kit::Motion* motion)
    : QWidget(tile->overlayLayer())
    , m_tile(tile)
    , m_motion(motion)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(parentWidget()->rect());
    show();
}

bool MotionOverlayView::isAbove() const
{
    const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
    return layer && layer->isLifted() && m_tile && m_motion;
}

QRectF MotionOverlayView::partRect(const QString& id) const
{
    return m_tile ? m_tile->bodyLayout().frame(id).value_or(QRectF()) : QRectF();
}

void MotionOverlayView::frame()
{
    if (!m_tile || !m_motion)
        return;
    const bool above = isAbove();
    if (above != m_motion->isDrawnAbove()) {
        m_motion->setDrawnAbove(above);
        m_above.clear();
        m_drawn.clear();
        m_tile->update();
        update();
    }
    if (!above) {
        m_tile->update();
        return;
    }
    setGeometry(parentWidget()->rect());
    const double t = m_motion->now();
    for (const QString& id : m_motion->ids()) {
        const auto part = m_motion->existing(id);
        const QRectF r = partRect(id);
        const QRect around = r.adjusted(-room, -room, room, room).toAlignedRect();
        // A part laid out anew mid-roll leaves its old place too.
        const QRect before = m_drawn.value(id);
        if (part && part->movingAt(t)) {
            m_drawn.insert(id, around);
            update(around.united(before));
            // The content drew the part at rest before it moved: drawn once without it.
            if (!m_above.contains(id)) {
                m_above.insert(id);
                m_tile->update(r.toAlignedRect().adjusted(-2, -2, 2, 2));
            }
        } else if (m_above.remove(id)) {
            // At rest again: the content draws it and this layer lets it go.
            m_drawn.remove(id);
            update(around.united(before));
            m_tile->update(r.toAlignedRect().adjusted(-2, -2, 2, 2));
        }
    }
}

void MotionOverlayView::paintEvent(QPaintEvent*)
{
    const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
    if (!m_motion || !layer || !isAbove())
        return;
    const auto& shadow = layer->shadow();
    const double t = m_motion->now();
    const double scale = devicePixelRatioF();
    // Begun only for a part to draw: the dot's frames repaint this layer's pixels under it too.
    std::optional<QPainter> painter;
    for (const QString& id : std::as_const(m_above)) {
        const auto part = m_motion->existing(id);
        // The styling is what the content noted where it left the gap.
        if (!part || !part->movingAt(t) || !part->inheritedAbove())
            continue;
        const QRectF r = partRect(id);
        if (r.isEmpty())
            continue;
        if (!painter)
            painter.emplace(this);
        QPainter& p = *painter;
        if (!shadow) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setOpacity(part->opacityAbove());
            part->paintAt(p, r, *part->inheritedAbove(), t);
            p.restore();
            continue;
        }
        TileOverlayLayer::paintPiece(p, r, room, scale, *shadow, [&](QPainter& cp) {
            cp.setRenderHint(QPainter::TextAntialiasing);
            cp.setOpacity(part->opacityAbove());
            part->paintAt(cp, r, *part->inheritedAbove(), t);
        });
    }
}

} // namespace qv
