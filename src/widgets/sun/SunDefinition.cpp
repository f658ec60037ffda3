// What the "sun" kind is: its catalogue metadata and its traits.

#include "widgets/sun/SunWidget.h"
#include "widgets/sun/SunOptions.h"

#include "settings/Localization.h"
#include "widgets/sun/SunBadge.h"

namespace qv {

const QString SunWidget::kind = QStringLiteral("sun");

const WidgetMetadata& SunWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Sunrise & Sunset")),
        .symbol = QStringLiteral("sunrise.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits SunWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    // Computed here from the place; nothing leaves this computer.
    t.privacy = P{P::Reads::location, P::Destination::nowhere, P::Permission::location};
    t.showsOnLockScreen = true;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 610;
    t.badge = sunBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("sun225")},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("sun225"), .size = WidgetSize::wideTall,
         .figures = {1.15}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("sun225"), .size = WidgetSize::small,
         .figures = {1.3}},
    };
    t.options = SunOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    t.guideSteps = {
        {G::scroll, QStringLiteral("interact.sun.scroll"), QStringLiteral("Walk through the days: sunrise, sunset and length of each.")},
    };
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.5, 0.35}, .gesture = G::scroll, .step = 0, .frames = D::seq(QStringLiteral("_days"), QList<int>{30, 60, 90, 120, 150}), .hold = 1.2},
    }};
    return t;
}

} // namespace qv
