// What the "dayprogress" kind is: its catalogue metadata and its traits.

#include "widgets/dayprogress/DayProgressWidget.h"
#include "widgets/dayprogress/DayProgressOptions.h"

#include "settings/Localization.h"

namespace qv {

const QString DayProgressWidget::kind = QStringLiteral("dayprogress");

const WidgetMetadata& DayProgressWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Day Progress")),
        .symbol = QStringLiteral("sun.horizon"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits DayProgressWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::location,
                              .goesTo = WidgetPrivacy::Destination::openMeteo,
                              .permission = WidgetPrivacy::Permission::location};
    t.maxInstances = 2;
    t.showsOnLockScreen = true;
    t.options = DayProgressOptions::declared();
    return t;
}

} // namespace qv
