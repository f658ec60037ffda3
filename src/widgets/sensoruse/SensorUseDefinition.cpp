// What the "sensoruse" kind is: its catalogue metadata and its traits.

#include "widgets/sensoruse/SensorUseWidget.h"

#include "settings/Localization.h"
#include "widgets/sensoruse/SensorUseBadge.h"
#include "widgets/sensoruse/SensorUseOptions.h"

namespace qv {

// The view's option schema is registered under this same string, so both must stay equal; use the
// constant rather than a second literal.
const QString SensorUseWidget::kind = QStringLiteral("sensoruse");

const WidgetMetadata& SensorUseWidget::metadata()
{
    using S = WidgetSize;
    // Built once, on the first call, so the name is also looked up just once. No timed refresh is
    // requested because the view itself follows the sensor monitor's signals and the shared minute
    // cadence.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Camera & Mic")),
        .symbol = QStringLiteral("video.fill"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = false,
    };
    return metadata;
}

WidgetTraits SensorUseWidget::traits()
{
    using P = WidgetPrivacy;
    // Returned by value and filled anew on each call; only the option schema comes from a shared
    // static.
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::sensorUse, P::Destination::nowhere, P::Permission::none};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.sensoruse"), QStringLiteral("Shows which apps use your camera or microphone.")};
    t.catalogPlace = 170;
    // The first two showcase entries share a tag and differ in order, size and the second figure;
    // the third uses the same tag to open the page.
    t.badge = sensoruseBadge();
    // The What's New page about it opens its page.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("sensors224"), .size = WidgetSize::large, .figures = {0.9, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("sensors224"), .size = WidgetSize::wide, .figures = {0.9, 1}},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("sensors224")}};
    t.options = SensorUseOptions::declared();
    return t;
}

} // namespace qv
