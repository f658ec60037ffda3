#pragma once

#include "layouts/LayoutDisplay.h"
#include "layouts/LayoutProfileSnapshot.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QUuid>
#include <optional>

namespace qv {

struct WidgetInstance;

// The geometry of layout profiles: captures an arrangement as placements
// anchored to each widget's display and places stored placements again on
// whatever displays are attached. Stateless.
struct LayoutProfileResolver {
    // One widget handed to the anchoring step.
    struct Captured {
        QUuid id;
        double x = 0;
        double topY = 0;
        double width = 0;
        double height = 0;
        LayoutDisplay display;
    };

    static QString topologySignature(const QList<LayoutDisplay>& displays)
    {
        return LayoutDisplay::topologySignature(displays);
    }
    static bool isUsableTopology(const QList<LayoutDisplay>& displays)
    {
        return LayoutDisplay::isUsableTopology(displays);
    }

    // The arrangement captured on the displays. A widget with a home on an
    // absent display keeps it (always with keepingAbsentHomes, else while it
    // still stands where the home puts it); an unmoved anchored home is kept
    // as it was.
    static LayoutProfileSnapshot snapshot(const GridLayout& layout, const QList<LayoutDisplay>& displays,
                                          const QList<LayoutWidgetPlacement>& preserving, bool keepingAbsentHomes);
    // The snapshot's layout placed on the displays; unaltered on the same set.
    static GridLayout resolve(const LayoutProfileSnapshot& snapshot, const QList<LayoutDisplay>& displays);
    // Each widget with a placement and a target display moved to its place.
    static GridLayout remap(const GridLayout& layout, const QList<LayoutWidgetPlacement>& placements,
                            const QList<LayoutDisplay>& displays);
    // Unanchored placements on the snapshot's own displays anchored.
    static LayoutProfileSnapshot upgraded(const LayoutProfileSnapshot& snapshot);
    // Neighbours less than 24 points apart share their anchors.
    static QHash<QUuid, LayoutWidgetPlacement> anchoredPlacements(const QList<Captured>& captured);

    // The display with the largest visible overlap, else the nearest one.
    static std::optional<LayoutDisplay> bestDisplay(double x, double topY, double width, double height,
                                                    const QList<LayoutDisplay>& displays);
    // The display a stored placement belongs on now.
    static std::optional<LayoutDisplay> targetDisplay(const LayoutWidgetPlacement& placement,
                                                      const QList<LayoutDisplay>& displays);
    // Left edge and top edge of a tile of this size placed on the display.
    static QPointF resolvedPoint(const LayoutWidgetPlacement& placement, const LayoutDisplay& display,
                                 const QSizeF& size);
    // Whether a home's display is attached, by id or else by folded name.
    static bool isDisplayPresent(const LayoutWidgetPlacement& home, const QList<LayoutDisplay>& displays);
};

} // namespace qv
