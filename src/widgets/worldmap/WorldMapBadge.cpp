/*
 * Builds the map's badge afresh on each call from fixed values.
 */
#include "widgets/worldmap/WorldMapBadge.h"

namespace qv {

WidgetBadge worldmapBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.26, 0.64, 0.56};
    b.symbol = QStringLiteral("map.fill");
    return b;
}

} // namespace qv
