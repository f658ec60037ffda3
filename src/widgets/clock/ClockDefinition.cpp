// What the "clock" kind is: its catalogue metadata and its traits.

#include "widgets/clock/ClockWidget.h"
#include "widgets/clock/ClockOptions.h"

#include "settings/Localization.h"

namespace qv {

const QString ClockWidget::kind = QStringLiteral("clock");

const WidgetMetadata& ClockWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Clock")),
        .symbol = QStringLiteral("clock"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall, S::huge, S::grand},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits ClockWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::time};
    t.maxInstances = 3;
    t.copyLabel = WidgetTraits::zoneName(QStringLiteral("zone"));
    t.showsOnLockScreen = true;
    t.options = ClockOptions::declared();
    return t;
}

} // namespace qv
