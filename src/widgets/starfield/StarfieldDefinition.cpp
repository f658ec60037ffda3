// What the "starfield" kind is: its catalogue metadata and its traits.

#include "widgets/starfield/StarfieldWidget.h"

#include "settings/Localization.h"
#include "widgets/starfield/StarfieldBadge.h"
#include "widgets/starfield/StarfieldOptions.h"

namespace qv {

const QString StarfieldWidget::kind = QStringLiteral("starfield");

const WidgetMetadata& StarfieldWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Starfield")),
        .symbol = QStringLiteral("sparkles"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall, S::banner},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits StarfieldWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::nothing,
                              .goesTo = WidgetPrivacy::Destination::nowhere,
                              .permission = WidgetPrivacy::Permission::none};
    t.showsOnLockScreen = true;
    t.catalogPlace = 650;
    t.badge = starfieldBadge();
    // The What's New page of the new night sky opens it.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("lock226"), .size = WidgetSize::wide, .figures = {0.92, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("sky224"), .size = WidgetSize::large, .figures = {0.8, 0}},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("sky224")}};
    t.options = StarfieldOptions::declared();
    return t;
}

} // namespace qv
