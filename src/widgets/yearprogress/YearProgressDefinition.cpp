// What the "yearprogress" kind is: its catalogue metadata and its traits.

#include "widgets/yearprogress/YearProgressWidget.h"
#include "widgets/yearprogress/YearProgressOptions.h"

#include "settings/Localization.h"
#include "widgets/yearprogress/YearProgressBadge.h"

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
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 420;
    t.badge = yearprogressBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 19, .size = WidgetSize::wide, .at = {4, 4}},
        {.showcase = Showcase::glassHero, .order = 27, .size = WidgetSize::wide, .at = {4, 5}},
    };
    t.options = YearProgressOptions::declared();
    return t;
}

} // namespace qv
