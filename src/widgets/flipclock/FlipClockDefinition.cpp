// What the "flipclock" kind is: its catalogue metadata and its traits.

#include "widgets/flipclock/FlipClockWidget.h"
#include "widgets/flipclock/FlipClockOptions.h"

#include "settings/Localization.h"
#include "widgets/flipclock/FlipClockBadge.h"

namespace qv {

const QString FlipClockWidget::kind = QStringLiteral("flipclock");

const WidgetMetadata& FlipClockWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Flip Clock")),
        .symbol = QStringLiteral("rectangle.split.2x1"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall, S::panorama},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits FlipClockWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::time};
    t.maxInstances = 2;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 350;
    t.badge = flipclockBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("readable"), .size = WidgetSize::wide, .figures = {0.8, 1}},
        {.showcase = Showcase::glassHeroBest, .order = 17, .size = WidgetSize::wide, .at = {0, 4}},
        {.showcase = Showcase::glassHero, .order = 26, .size = WidgetSize::wide, .at = {2, 5}},
    };
    t.options = FlipClockOptions::declared();
    return t;
}

} // namespace qv
