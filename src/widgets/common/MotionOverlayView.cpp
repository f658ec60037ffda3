#include "widgets/common/MotionOverlayView.h"

#include "host/TileOverlayLayer.h"
#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"

#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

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
    // The moving parts that overlap (a ring's arc and its number) make one
    // piece with one shadow, the larger drawn first.
    struct Moving {
        std::shared_ptr<kit::AnimatedPart> part;
        QRectF rect;
    };
    struct Piece {
        QRectF rect;
        std::vector<Moving> parts;
    };
    std::vector<Piece> pieces;
    for (const QString& id : std::as_const(m_above)) {
        auto part = m_motion->existing(id);
        // The styling is what the content noted where it left the gap.
        if (!part || !part->movingAt(t) || !part->inheritedAbove())
            continue;
        const QRectF r = partRect(id);
        if (r.isEmpty())
            continue;
        Piece joined{r, {{std::move(part), r}}};
        for (auto it = pieces.begin(); it != pieces.end();) {
            if (it->rect.intersects(joined.rect)) {
                joined.rect |= it->rect;
                joined.parts.insert(joined.parts.end(), it->parts.begin(), it->parts.end());
                it = pieces.erase(it);
            } else {
                ++it;
            }
        }
        pieces.push_back(std::move(joined));
    }
    if (pieces.empty())
        return; // the dot's frames repaint this layer's pixels under it too: no painter begun for them
    QPainter p(this);
    for (Piece& piece : pieces) {
        std::sort(piece.parts.begin(), piece.parts.end(), [](const Moving& a, const Moving& b) {
            return a.rect.width() * a.rect.height() > b.rect.width() * b.rect.height();
        });
        const auto paintParts = [&](QPainter& cp) {
            for (const Moving& m : piece.parts) {
                cp.save();
                cp.setRenderHint(QPainter::Antialiasing);
                cp.setRenderHint(QPainter::TextAntialiasing);
                cp.setOpacity(m.part->opacityAbove());
                m.part->paintAt(cp, m.rect, *m.part->inheritedAbove(), t);
                cp.restore();
            }
        };
        if (shadow)
            TileOverlayLayer::paintPiece(p, piece.rect, room, scale, *shadow, paintParts);
        else
            paintParts(p);
    }
}

} // namespace qv
