// What the "worldclock" kind is: its catalogue metadata and its traits.

#include "widgets/worldclock/WorldClockWidget.h"

#include "settings/Localization.h"
#include "widgets/worldclock/WorldClockBadge.h"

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
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 370;
    t.applications = {QStringLiteral("org.gnome.clocks"), QStringLiteral("org.kde.kclock")};
    t.badge = worldclockBadge();
    return t;
}

} // namespace qv
