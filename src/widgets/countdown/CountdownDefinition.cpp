// What the "countdown" kind is: its catalogue metadata and its traits.

#include "widgets/countdown/CountdownWidget.h"
#include "widgets/countdown/CountdownOptions.h"

#include "settings/Localization.h"
#include "widgets/countdown/CountdownBadge.h"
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
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 410;
    t.applications = {QStringLiteral("org.gnome.clocks"), QStringLiteral("org.kde.kclock")};
    t.badge = countdownBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 21, .size = WidgetSize::wide, .at = {2, 5}},
        {.showcase = Showcase::glassHero, .order = 22, .size = WidgetSize::wide, .at = {8, 4}},
    };
    t.options = CountdownOptions::declared();
    return t;
}

} // namespace qv
