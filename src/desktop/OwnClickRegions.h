#pragma once

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

namespace qv {

// The frames of a tile's controls that take their own clicks (buttons, fields)
// or their own drags (sliders), in the host view's top-left coordinates.
class OwnClickRegions {
public:
    struct Region {
        QRectF rect;
        bool handlesDrag = false;
        friend bool operator==(const Region&, const Region&) = default;
    };

    QPointer<QWidget> host;
    QHash<QUuid, Region> rects;

    // Whether a point in the host's coordinates lies in a region (only
    // drag-handling ones when asked). No host, no hit.
    bool hits(const QPointF& hostPoint, bool dragHandlingOnly = false) const
    {
        if (!host || rects.isEmpty())
            return false;
        for (const Region& r : rects) {
            if ((!dragHandlingOnly || r.handlesDrag) && r.rect.contains(hostPoint))
                return true;
        }
        return false;
    }
};

} // namespace qv
