// What the "flipclock" kind is: its catalogue metadata and its traits.

#include "widgets/flipclock/FlipClockWidget.h"
#include "widgets/flipclock/FlipClockOptions.h"

#include "settings/Localization.h"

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
    t.options = FlipClockOptions::declared();
    return t;
}

} // namespace qv
