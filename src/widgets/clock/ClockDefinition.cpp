// What the "clock" kind is: its catalogue metadata and its traits.

#include "widgets/clock/ClockWidget.h"

#include "settings/Localization.h"
#include "widgets/clock/ClockBadge.h"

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
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 10;
    t.retiredKinds = {{QStringLiteral("analogclock"), std::nullopt}};
    t.applications = {QStringLiteral("org.gnome.clocks"), QStringLiteral("org.kde.kclock")};
    t.badge = clockBadge();
    return t;
}

} // namespace qv
