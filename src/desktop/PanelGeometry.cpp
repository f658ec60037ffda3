/*
 * Converts between a widget's stored tile corner and the frame of the larger window around it.
 * Placing picks a display, finds the wanted top-left corner, clamps the tile into that display and
 * only then takes off the margin, so the margin itself may hang over the display's edge. As y
 * grows upward here, QRectF's top() is a rectangle's lower edge and bottom() its upper one. The
 * functions keep no state between calls.
 */
#include "desktop/PanelGeometry.h"

#include "desktop/OverlapResolver.h"
#include "model/PlacementGeometry.h"
#include "model/WidgetInstance.h"
#include "platform/ScreenProvider.h"

#include <cmath>

namespace qv {

namespace {

// Rejects NaN and infinite frames, which the min and max clamps could let through into the
// window's origin.
bool usable(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

} // namespace

QSizeF PanelGeometry::tileSize(const WidgetInstance& instance)
{
    return instance.pixelSize();
}

QSizeF PanelGeometry::windowSize(const WidgetInstance& instance)
{
    const QSizeF tile = tileSize(instance);
    return QSizeF(tile.width() + 2 * margin, tile.height() + 2 * margin);
}

QPointF PanelGeometry::origin(const WidgetInstance& instance, const QSizeF& size,
                              const std::optional<QRectF>& mainVisibleFrame, const QList<QRectF>& visibleFrames)
{
    QRectF area = mainVisibleFrame && usable(*mainVisibleFrame) ? *mainVisibleFrame : PlacementGeometry::fallbackFrame;
    double left = 0;
    double top = 0;
    const bool freePosition = instance.posX && instance.posY && std::isfinite(*instance.posX)
        && std::isfinite(*instance.posY);
    if (freePosition) {
        left = *instance.posX;
        top = *instance.posY;
        // The display is chosen by the tile's size without its margin; when none is found or its
        // frame is not finite, the main display's area stays in force.
        if (auto frame = visibleFrame(QPointF(left, top), tileSize(instance), visibleFrames); frame && usable(*frame))
            area = *frame;
    } else {
        const QPointF at = instance.col >= 0 && instance.row >= 0
            ? PlacementGeometry::cellOrigin(area, instance.col, instance.row)
            : PlacementGeometry::cascadeOrigin(area, instance.order);
        left = at.x();
        top = at.y();
    }

    const double w = std::isfinite(size.width()) ? size.width() : 2 * margin;
    const double h = std::isfinite(size.height()) ? size.height() : 2 * margin;
    const double tileW = std::max(w - 2 * margin, 1.0);
    const double tileH = std::max(h - 2 * margin, 1.0);
    // A tile wider than the area is aligned to its left edge: right minus the tile's width falls
    // below left, so the first max yields left.
    const double x = std::min(std::max(area.left(), area.right() - tileW), std::max(area.left(), left));
    // The upper edge wins when the tile is taller than the area. With an area of 1000 by 800 at
    // zero, a 200 by 100 tile wanted at (900, 50) gets x 800 and top 100, so the origin is (778,
    // -22).
    const double clampedTop = std::min(area.bottom(), std::max(top, area.top() + tileH));
    return QPointF(x - margin, clampedTop - tileH - margin);
}

QList<QRectF> PanelGeometry::visibleFrames(const ScreenProvider& screens)
{
    QList<QRectF> frames;
    for (const ScreenInfo& s : screens.screens())
        frames.append(s.visibleFrame);
    return frames;
}

QPointF PanelGeometry::origin(const WidgetInstance& instance, const QSizeF& size, const ScreenProvider& screens)
{
    std::optional<QRectF> main;
    if (auto m = screens.mainScreen())
        main = m->visibleFrame;
    return origin(instance, size, main, visibleFrames(screens));
}

std::optional<QRectF> PanelGeometry::visibleFrame(const QPointF& topLeft, const QSizeF& tileSize,
                                                  const QList<QRectF>& visibleFrames)
{
    if (visibleFrames.isEmpty())
        return std::nullopt;
    const QRectF tile(topLeft.x(), topLeft.y() - tileSize.height(), tileSize.width(), tileSize.height());
    qsizetype best = 0;
    double bestArea = 0;
    for (qsizetype i = 0; i < visibleFrames.size(); ++i) {
        const QRectF& f = visibleFrames[i];
        const double w = std::min(f.right(), tile.right()) - std::max(f.left(), tile.left());
        const double h = std::min(f.bottom(), tile.bottom()) - std::max(f.top(), tile.top());
        // Frames that miss the tile or merely touch it count as zero; without the sign test two
        // negative sides would multiply to a positive area.
        const double a = w > 0 && h > 0 ? w * h : 0;
        if (a > bestArea) {
            bestArea = a;
            best = i;
        }
    }
    if (bestArea > 0)
        return visibleFrames[best];

    const QPointF c = tile.center();
    auto distance2 = [&](const QRectF& f) {
        // Zero on an axis where the centre lies within the frame; for a frame from 0 to 1000, a
        // centre at 1100 gives 100. Squared distances are enough for comparing.
        const double dx = std::max({f.left() - c.x(), c.x() - f.right(), 0.0});
        const double dy = std::max({f.top() - c.y(), c.y() - f.bottom(), 0.0});
        return dx * dx + dy * dy;
    };
    best = 0;
    double bestDistance = distance2(visibleFrames[0]);
    for (qsizetype i = 1; i < visibleFrames.size(); ++i) {
        const double d = distance2(visibleFrames[i]);
        // A NaN start distance must not keep the first display forever.
        if (d < bestDistance || (std::isnan(bestDistance) && !std::isnan(d))) {
            bestDistance = d;
            best = i;
        }
    }
    return visibleFrames[best];
}

QRectF PanelGeometry::resolveBounds(const std::optional<QRectF>& panelVisibleFrame,
                                    const std::optional<QRectF>& mainVisibleFrame, const QList<QRectF>& visibleFrames)
{
    if (panelVisibleFrame)
        return *panelVisibleFrame;
    if (mainVisibleFrame)
        return *mainVisibleFrame;
    if (!visibleFrames.isEmpty())
        return visibleFrames.first();
    return OverlapResolver::unbounded();
}

QRectF PanelGeometry::tileFrame(const QRectF& panelFrame)
{
    return panelFrame.adjusted(margin, margin, -margin, -margin);
}

QPointF PanelGeometry::storedPosition(const QRectF& panelFrame)
{
    // Undoes the margin of origin(): a frame at (778, -22) sized 244 by 144 gives the tile's
    // corner (800, 100).
    return QPointF(panelFrame.left() + margin, panelFrame.bottom() - margin);
}

} // namespace qv
