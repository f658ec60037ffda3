/*
 * Reads its figures from the catalogue's own lists on each call, so no number has to be kept up to
 * date here.
 */
#include "CatalogCounts.h"

#include "look/Theme.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetSize.h"

#include <algorithm>

namespace qv::CatalogCounts {

int widgets() { return int(WidgetRegistry::all().size()); }
int sizes() { return int(WidgetSizes::allCases().size()); }
int themes() { return int(Theme::builtIns().size()); }

int mostSizesOfOneKind()
{
    // Stays 0 for an empty catalogue; kinds with 2, 4 and 3 sizes give 4.
    int most = 0;
    for (const WidgetDefinitionPtr& definition : WidgetRegistry::all())
        most = std::max(most, int(definition->metadata.allowedSizes.size()));
    return most;
}

QString line()
{
    return QStringLiteral("widgets=%1 sizes=%2 themes=%3").arg(widgets()).arg(sizes()).arg(themes());
}

} // namespace qv::CatalogCounts
