/*
 * Replaces one content with another by drawing both, shifted and faded, as progress runs from 0 to
 * 1. setContent() compares keys and sets up the move; paintAt() derives everything else from the
 * time it is given. Although const, paintAt() fills m_kept, the pictures of both contents, which
 * setContent() empties.
 */
#include "parts/ViewTransition.h"

#include "kit/Layout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv {

kit::View ViewTransition::view(kit::Motion* motion, const QString& id, const QString& key, kit::View content,
                               const TransitionStyle& style)
{
    // With no motion to keep the part in, the content stands alone under the same id and changes
    // at once.
    if (!motion)
        return content.id(id);
    const auto part = motion->part<ViewTransition>(id);
    part->setContent(key, std::move(content), style);
    return kit::Animated(part).id(id);
}

void ViewTransition::setContent(const QString& key, kit::View content, const TransitionStyle& style)
{
    // The first content is no change, since nothing was shown before it.
    const bool changed = m_keyed && key != m_key;
    if (changed) {
        // A change mid-move starts from what was coming in: it never queues.
        m_previous = m_content;
        // Taken only with a new key, so refreshing the content under the same key cannot alter a
        // running move.
        m_style = style;
        m_moving = motionAllowed() && style.duration > 0;
        if (m_moving) {
            m_start = now();
            startMoving();
        }
    }
    m_keyed = true;
    m_key = key;
    m_content = std::move(content);
    // Emptied for an unchanged key too, because the content itself may differ from the picture.
    m_kept = {};
}

bool ViewTransition::movingAt(double t) const
{
    return m_moving && t >= m_start && t < m_start + m_style.duration;
}

double ViewTransition::progressAt(double t) const
{
    if (!movingAt(t))
        return 1;
    return m_style.curve.valueForProgress(std::clamp((t - m_start) / m_style.duration, 0.0, 1.0));
}

void ViewTransition::paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double t) const
{
    const double p = progressAt(t);
    const bool moving = movingAt(t);
    const auto offset = [&](QPointF by) {
        return m_style.relative ? QPointF(by.x() * rect.width(), by.y() * rect.height()) : by;
    };
    // Pictures where the painter maps points to device pixels by a plain scale; otherwise laid out each frame.
    const QTransform& world = painter.worldTransform();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const double scale = world.m11() * dpr;
    // A rotation, shear, mirroring or uneven scale rules pictures out, as does a side above 4096
    // device pixels. A world scale of 1.5 on a device ratio of 2 gives 3, so 200 points take 600
    // pixels.
    const bool pictures = world.type() <= QTransform::TxScale && world.m11() == world.m22() && scale > 0
        && rect.width() * scale <= 4096 && rect.height() * scale <= 4096;
    if (pictures && (m_kept.size != rect.size() || m_kept.scale != scale))
        m_kept = {QImage(), QImage(), rect.size(), scale};
    const auto picture = [&](const kit::View& view) {
        // At least one pixel each way, since a painter cannot open on a null image.
        QImage image(QSizeF(rect.width() * scale, rect.height() * scale).toSize().expandedTo(QSize(1, 1)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        ip.setRenderHints(painter.renderHints());
        kit::Layout layout;
        layout.run(view, rect.size(), env);
        layout.paint(ip);
        return image;
    };
    const auto draw = [&](QImage& kept, const kit::View& view, QPointF at, double opacity) {
        if (opacity <= 0)
            return;
        painter.save();
        // Multiplied rather than set, so that a fade already on the painter still counts.
        painter.setOpacity(painter.opacity() * opacity);
        if (pictures) {
            if (kept.isNull())
                kept = picture(view);
            // Whole device pixels: the picture's pixels land on the screen's.
            const QPointF whole(std::round(at.x() * scale) / scale, std::round(at.y() * scale) / scale);
            // At scale 2 an offset of 3.3 points becomes 7 pixels, or 3.5 points.
            painter.drawImage(QRectF(rect.topLeft() + whole, rect.size()), kept);
        } else {
            kit::Layout layout;
            layout.run(view, rect.size(), env);
            painter.translate(rect.topLeft() + at);
            layout.paint(painter);
        }
        painter.restore();
    };
    painter.save();
    // Contents on the move reach outside the place; intersecting also keeps any clip the painter
    // came with.
    painter.setClipRect(rect, Qt::IntersectClip);
    if (moving)
        draw(m_kept.previous, m_previous, offset(m_style.leave) * p, m_style.fade ? 1 - p : 1);
    // Drawn last, so it lies over the leaving content. Entering from (0, 1) relative in a place 40
    // points high, it stands 30 points down at p = 0.25. At rest p is 1, which leaves no offset
    // and full opacity.
    draw(m_kept.content, m_content, offset(m_style.enter) * (1 - p), m_style.fade && moving ? p : 1);
    painter.restore();
}

} // namespace qv
