// What the "moon" kind is: its catalogue metadata and its traits.

#include "widgets/moon/MoonWidget.h"
#include "widgets/moon/MoonOptions.h"

#include "settings/Localization.h"
#include "widgets/moon/MoonBadge.h"

namespace qv {

const QString MoonWidget::kind = QStringLiteral("moon");

const WidgetMetadata& MoonWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Moon")),
        .symbol = QStringLiteral("moonphase.waxing.gibbous"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits MoonWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::time};
    t.showsOnLockScreen = true;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 600;
    t.badge = moonBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("lock226"), .size = WidgetSize::small, .figures = {0.92, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("sky224"), .size = WidgetSize::large, .figures = {0.8, 1}},
        {.showcase = Showcase::glassHeroBest, .order = 30, .size = WidgetSize::wide, .at = {10, 5}},
        {.showcase = Showcase::calmDesk, .order = 2, .size = WidgetSize::large, .at = {216, 0}},
    };
    t.options = MoonOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    t.guideSteps = {
        {G::scroll, QStringLiteral("interact.moon.scroll"), QStringLiteral("Walk through the days and see the moon on each of them.")},
    };
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.5, 0.28}, .gesture = G::scroll, .step = 0, .frames = D::seq(QStringLiteral("_days"), QList<int>{3, 6, 9, 12, 15}), .hold = 1.2},
    }};
    return t;
}

} // namespace qv
