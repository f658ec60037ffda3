// What the "worldclock" kind is: its catalogue metadata and its traits.

#include "widgets/worldclock/WorldClockWidget.h"
#include "widgets/worldclock/WorldClockOptions.h"

#include "settings/Localization.h"

namespace qv {

const QString WorldClockWidget::kind = QStringLiteral("worldclock");

const WidgetMetadata& WorldClockWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("World Clock")),
        .symbol = QStringLiteral("globe"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall, S::huge, S::grand},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits WorldClockWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::time};
    t.maxInstances = 2;
    t.copyLabel = WidgetTraits::zoneName(QStringLiteral("zone"));
    t.showsOnLockScreen = true;
    t.options = WorldClockOptions::declared();
    return t;
}

} // namespace qv
