// What the "sports" kind is: its catalogue metadata and its traits.

#include "widgets/sports/SportsWidget.h"

#include "settings/Localization.h"
#include "widgets/sports/SportsBadge.h"
#include "widgets/sports/SportsOptions.h"
#include "widgets/sports/SportsSettingsView.h"
#include "widgets/sports/SportsView.h"

namespace qv {

// Initialised at program start, while the functions here read it on first call; calling them from
// another file's static initialiser could come before this string exists.
const QString SportsWidget::kind = QStringLiteral("sports");

// Built once, on first call, so the translated name is the one in force at that moment. The
// designated initialisers must follow the order in which WidgetMetadata declares its fields.
const WidgetMetadata& SportsWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Football")),
        .symbol = QStringLiteral("soccerball"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Returns a fresh value on each call, unlike metadata() and definition(), which hand out a
// reference to one static object.
WidgetTraits SportsWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::league, P::Destination::ourSite, P::Permission::none};
    t.maxInstances = 3;
    t.showsOnLockScreen = true;
    t.catalogPlace = 620;
    t.badge = sportsBadge();
    t.options = SportsOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    t.guideSteps = {
        {G::scroll, QStringLiteral("interact.sports.scroll"), QStringLiteral("Walk through the matches of the round, and in the larger sizes on to the table.")},
    };
    // The film drives the "_page" key that SportsOptions::pageSeed() declares, so a renamed key
    // has to change in both places. Its scroll gesture matches the single guide step above.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.5, 0.5}, .gesture = G::scroll, .step = 0, .frames = D::seq(QStringLiteral("_page"), QList<int>{1, 2}), .hold = 1.4},
    }};
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("football225"), .size = WidgetSize::wideTall, .figures = {1.15, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("football225"), .size = WidgetSize::small, .figures = {1.3, 1}},
    };
    return t;
}

// The lambdas capture nothing and create a new object per call. The settings page is made without
// a parent, so the caller has to take ownership.
const WidgetDefinition& SportsWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new SportsView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new SportsSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
