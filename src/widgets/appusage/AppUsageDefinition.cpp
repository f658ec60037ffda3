// What the "appusage" kind is: its catalogue metadata and its traits.

#include "widgets/appusage/AppUsageWidget.h"

#include "settings/Localization.h"
#include "widgets/appusage/AppUsageBadge.h"
#include "widgets/appusage/AppUsageOptions.h"

namespace qv {

const QString AppUsageWidget::kind = QStringLiteral("appusage");

// The metadata is built on the first call and shared by every later one. The shown name therefore
// goes through L() once, and a caller may keep the reference.
const WidgetMetadata& AppUsageWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("App Time")),
        .symbol = QStringLiteral("chart.bar.xaxis"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike metadata(), this assembles a new value on each call, so a caller may change its result
// without touching anyone else's. The badge and the options come from their own functions, which
// keeps the colour, glyph and choices defined in one place.
WidgetTraits AppUsageWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::system;
    t.privacy = P{P::Reads::frontApp, P::Destination::nowhere, P::Permission::none};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.appusage"), QStringLiteral("Shows which apps you use most.")};
    t.catalogPlace = 220;
    t.badge = appusageBadge();
    t.showcases = {{.showcase = Showcase::glassHeroBest, .order = 27, .size = WidgetSize::wide, .at = {8, 5}}};
    t.options = AppUsageOptions::declared();
    return t;
}

} // namespace qv
