// What the "apps" kind is: its catalogue metadata and its traits.

#include "widgets/apps/AppsWidget.h"

#include "settings/Localization.h"
#include "widgets/apps/AppsBadge.h"
#include "widgets/apps/AppsOptions.h"

namespace qv {

// metadata() and AppsOptions::declared() read this inside function statics, so neither may be
// called before static initialisation has constructed it.
const QString AppsWidget::kind = QStringLiteral("apps");

const WidgetMetadata& AppsWidget::metadata()
{
    using S = WidgetSize;
    // Built on the first call and kept, so the text of the display name is looked up once.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Apps")),
        .symbol = QStringLiteral("square.grid.2x2.fill"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::panorama, S::huge, S::grand},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits AppsWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::workspace;
    t.privacy = P{P::Reads::chosenFiles, P::Destination::nowhere, P::Permission::none};
    // Both lists name the one stored setting, and taking the key from its declaration keeps them
    // in step with it.
    t.contentKeys = {AppsOptions::apps().key};
    t.launchEntryKeys = {AppsOptions::apps().key};
    t.maxInstances = 3;
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.apps"), QStringLiteral("Shows which apps are on this computer.")};
    t.catalogPlace = 280;
    t.badge = appsBadge();
    // The last entry names no size or position and leaves both at their defaults.
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 11, .size = WidgetSize::large, .at = {2, 2}},
        {.showcase = Showcase::glassHero, .order = 11, .size = WidgetSize::large, .at = {2, 2}},
        {.showcase = Showcase::sidebarFavourites, .order = 5},
    };
    t.options = AppsOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    using O = InteractionDemo::Outcome;
    // The beats below point at these steps by index, so a step put in front would shift them.
    t.guideSteps = {
        {G::click, QStringLiteral("interact.apps.click"), QStringLiteral("An app opens with one click.")},
    };
    // The anchors are ids AppsView gives its cells. _running holds the positions drawn with a dot:
    // the first frame marks 0, the second 0 and 4, so the first app still counts as open after the
    // second click.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.21, 0.165}, .anchors = {QStringLiteral("app-0")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_running"), QStringLiteral("0")}}}, .outcome = O::opens, .hold = 1},
        B{.at = {0.5, 0.468}, .anchors = {QStringLiteral("app-4")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_running"), QStringLiteral("0,4")}}}, .outcome = O::opens, .hold = 1.2},
    }};
    return t;
}

} // namespace qv
