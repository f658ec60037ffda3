#include "CatalogCounts.h"

#include "look/Theme.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetSize.h"

namespace qv::CatalogCounts {

int widgets() { return int(WidgetRegistry::all().size()); }
int sizes() { return int(WidgetSizes::allCases().size()); }
int themes() { return int(Theme::builtIns().size()); }

QString line()
{
    return QStringLiteral("widgets=%1 sizes=%2 themes=%3").arg(widgets()).arg(sizes()).arg(themes());
}

} // namespace qv::CatalogCounts
