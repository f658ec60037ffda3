// What the "countdown" kind is: its catalogue metadata and its traits.

#include "widgets/countdown/CountdownWidget.h"
#include "widgets/countdown/CountdownOptions.h"

#include "settings/Localization.h"
#include "widgets/countdown/CountdownModel.h"

namespace qv {

const QString CountdownWidget::kind = QStringLiteral("countdown");

const WidgetMetadata& CountdownWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Countdown")),
        .symbol = QStringLiteral("hourglass"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits CountdownWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::typed};
    t.contentKeys = {CountdownModel::titleKey, CountdownModel::targetKey, CountdownModel::createdKey};
    t.copyLabel = WidgetTraits::storedText(CountdownModel::titleKey);
    t.showsOnLockScreen = true;
    t.options = CountdownOptions::declared();
    return t;
}

} // namespace qv
