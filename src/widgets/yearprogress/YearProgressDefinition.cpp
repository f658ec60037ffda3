// What the "yearprogress" kind is: its catalogue metadata and its traits.

#include "widgets/yearprogress/YearProgressWidget.h"
#include "widgets/yearprogress/YearProgressOptions.h"

#include "settings/Localization.h"

namespace qv {

const QString YearProgressWidget::kind = QStringLiteral("yearprogress");

const WidgetMetadata& YearProgressWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Year Progress")),
        .symbol = QStringLiteral("chart.pie"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits YearProgressWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::time};
    t.maxInstances = 4;
    t.options = YearProgressOptions::declared();
    return t;
}

} // namespace qv
