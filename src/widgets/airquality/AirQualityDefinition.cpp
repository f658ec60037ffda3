// What the "airquality" kind is: its catalogue metadata and its traits.

#include "widgets/airquality/AirQualityWidget.h"
#include "widgets/airquality/AirQualityOptions.h"

#include "settings/Localization.h"
#include "widgets/airquality/AirQualityBadge.h"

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
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 50;
    t.badge = airqualityBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("scrollAndHover"), .size = WidgetSize::large, .settings = {{QStringLiteral("_hoverBar"), QStringLiteral("6")}}, .figures = {0.78, 2}},
        {.showcase = Showcase::glassHeroBest, .order = 10, .size = WidgetSize::large, .at = {0, 2}},
        {.showcase = Showcase::calmDesk, .order = 3, .size = WidgetSize::small, .at = {432, 0}},
    };
    t.options = AirQualityOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::point, QStringLiteral("interact.air.point"), QStringLiteral("Point at a bar to read that hour.")},
    };
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.28, 0.85}, .gesture = G::point, .step = 0, .frames = D::Frames{W{{QStringLiteral("_hoverBar"), QStringLiteral("5")}}}, .hold = 0.9},
        B{.at = {0.52, 0.85}, .gesture = G::point, .step = 0, .frames = D::Frames{W{{QStringLiteral("_hoverBar"), QStringLiteral("12")}}}, .hold = 0.9},
        B{.at = {0.75, 0.85}, .gesture = G::point, .step = 0, .frames = D::Frames{W{{QStringLiteral("_hoverBar"), QStringLiteral("19")}}}, .hold = 1.1},
    }};
    return t;
}

} // namespace qv
