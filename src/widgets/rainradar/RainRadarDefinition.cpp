// What the "rainradar" kind is: its catalogue metadata and its traits.

#include "widgets/rainradar/RainRadarWidget.h"
#include "widgets/rainradar/RainRadarOptions.h"

#include "settings/Localization.h"

namespace qv {

const QString RainRadarWidget::kind = QStringLiteral("rainradar");

const WidgetMetadata& RainRadarWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Rain Radar")),
        .symbol = QStringLiteral("cloud.rain"),
        .allowedSizes = {S::small, S::wide, S::tall, S::large, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {WidgetPermission::weather},
        .hasSettings = true,
        .fullBleed = true,
    };
    return metadata;
}

WidgetTraits RainRadarWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::location, P::Destination::dwd, P::Permission::location};
    t.maxInstances = 2;
    t.showsOnLockScreen = true;
    t.options = RainRadarOptions::declared();
    return t;
}

} // namespace qv
