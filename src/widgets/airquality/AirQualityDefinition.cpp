// What the "airquality" kind is: its catalogue metadata and its traits.

#include "widgets/airquality/AirQualityWidget.h"
#include "widgets/airquality/AirQualityOptions.h"

#include "settings/Localization.h"

namespace qv {

const QString AirQualityWidget::kind = QStringLiteral("airquality");

const WidgetMetadata& AirQualityWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Air Quality")),
        .symbol = QStringLiteral("aqi.medium"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits AirQualityWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::location, P::Destination::openMeteo, P::Permission::location};
    t.showsOnLockScreen = true;
    t.options = AirQualityOptions::declared();
    return t;
}

} // namespace qv
