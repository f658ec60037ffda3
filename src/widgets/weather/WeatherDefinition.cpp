// What the "weather" kind is: its catalogue metadata and its traits.

#include "widgets/weather/WeatherWidget.h"
#include "widgets/weather/WeatherOptions.h"

#include "settings/Localization.h"

namespace qv {

const QString WeatherWidget::kind = QStringLiteral("weather");

const WidgetMetadata& WeatherWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Weather")),
        .symbol = QStringLiteral("cloud.sun.fill"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama,
                         S::grand, S::extraLarge},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {WidgetPermission::weather},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits WeatherWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::location, P::Destination::openMeteo, P::Permission::location};
    t.maxInstances = 3;
    t.showsOnLockScreen = true;
    t.fixedFrames.insert(WidgetSize::extraLarge, QSizeF(420, 312));
    t.fillsSky = [](const WidgetSettings& s) { return s.value(QStringLiteral("sky")) == QLatin1String("fill"); };
    // The page shows falling snow: the scene at its liveliest.
    t.pageStageSeed = {{QStringLiteral("animate"), QStringLiteral("always")},
                       {QStringLiteral("mode"), QStringLiteral("manual")},
                       {QStringLiteral("condition"), QStringLiteral("snow")}};
    t.options = WeatherOptions::declared();
    return t;
}

} // namespace qv
