// What the "speedtest" kind is: its catalogue metadata and its traits.

#include "widgets/speedtest/SpeedTestWidget.h"
#include "widgets/speedtest/SpeedTestOptions.h"

#include "settings/Localization.h"
#include "widgets/speedtest/SpeedTestBadge.h"

namespace qv {

// Shared by metadata() and the schema in SpeedTestOptions::declared(), so the catalogue entry and
// the options stay under one name.
const QString SpeedTestWidget::kind = QStringLiteral("speedtest");

const WidgetMetadata& SpeedTestWidget::metadata()
{
    using S = WidgetSize;
    // Built on the first call and then shared by reference, so the name is looked up through L
    // just once.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Speed Test")),
        .symbol = QStringLiteral("gauge.with.dots.needle.67percent"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike metadata(), this builds a new value on each call, and the caller owns it.
WidgetTraits SpeedTestWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::system;
    // Test traffic to the speed-test server, only when a test runs.
    t.privacy = P{P::Reads::speedTest, P::Destination::cloudflare, P::Permission::none};
    t.showsOnLockScreen = true;
    t.catalogPlace = 240;
    t.badge = speedtestBadge();
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 20, .size = WidgetSize::wide, .at = {0, 5}},
    };
    t.options = SpeedTestOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.speed.click"), QStringLiteral("Start a measurement with one click.")},
    };
    // A single click drives the whole film: its one beat steps the "_phase" seed through ping,
    // download, upload and done. The key must match the one SpeedTestOptions::phase() declares.
    // The anchor "start" is given beside the point (0.5, 0.868), and step 0 is the only entry in
    // guideSteps, so a step put before it would need a new number here.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.5, 0.868}, .anchors = {QStringLiteral("start")}, .gesture = G::click, .step = 0, .frames = D::seq(QStringLiteral("_phase"), QStringList{QStringLiteral("ping"), QStringLiteral("download"), QStringLiteral("upload"), QStringLiteral("done")}), .gap = 0.8, .hold = 1.4},
    }};
    return t;
}

} // namespace qv
