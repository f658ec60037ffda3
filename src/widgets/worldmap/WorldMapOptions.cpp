/*
 * Declares the world map's option and the schema holding it, each built on first call and shared
 * by reference afterwards.
 */
#include "widgets/worldmap/WorldMapOptions.h"

#include "widgets/worldmap/WorldMapWidget.h"

namespace qv {

const WidgetOption& WorldMapOptions::city()
{
    static const WidgetOption option{.key = QStringLiteral("_city"), .label = QStringLiteral("City pointed at")};
    return option;
}

const WidgetSchema& WorldMapOptions::declared()
{
    static const WidgetSchema schema(WorldMapWidget::kind, {city()});
    return schema;
}

} // namespace qv
