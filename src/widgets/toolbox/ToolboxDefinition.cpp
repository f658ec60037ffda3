// What the "toolbox" kind is: its catalogue metadata and its traits.

#include "widgets/toolbox/ToolboxWidget.h"

#include "settings/Localization.h"
#include "widgets/toolbox/ToolboxBadge.h"
#include "widgets/toolbox/ToolboxOptions.h"

namespace qv {

const QString ToolboxWidget::kind = QStringLiteral("toolbox");

// Built once, on the first call, and returned by reference from then on. The display name is
// therefore looked up a single time and keeps the language of that moment, and `kind` has to be
// initialised before anyone calls this.
const WidgetMetadata& ToolboxWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Toolbox")),
        .symbol = QStringLiteral("wrench.adjustable.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike metadata(), this builds a new value on each call, so a caller may change its copy freely.
WidgetTraits ToolboxWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::system, P::Destination::nowhere, P::Permission::none};
    t.catalogPlace = 550;
    // A switchboard worked by hand: nothing for the locked screen.
    t.offLockGallery = true;
    t.badge = toolboxBadge();
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 25, .size = WidgetSize::large, .at = {12, 4}},
        {.showcase = Showcase::glassHero, .order = 24, .size = WidgetSize::large, .at = {12, 4}},
    };
    t.options = ToolboxOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    // The film's beats point into this list by position: their step 0 is this one entry.
    t.guideSteps = {
        {G::click, QStringLiteral("interact.toolbox.click"), QStringLiteral("Each button works at once: stay awake, Dark Mode, hide desktop icons and more.")},
    };
    // Anchors are the names ToolboxView gives its pressable parts, which use the tool's id and not
    // its place in the grid. Each frame's "_on" value is the whole list of lit switches, so the
    // last beat names darkMode again; with desktopIcons alone, Dark Mode would go dark.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.17, 0.2}, .anchors = {QStringLiteral("awake")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_awake"), QStringLiteral("1")}}}, .hold = 0.9},
        B{.at = {0.278, 0.414}, .anchors = {QStringLiteral("tool-darkMode")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_on"), QStringLiteral("darkMode")}}}, .hold = 0.8},
        B{.at = {0.719, 0.414}, .anchors = {QStringLiteral("tool-desktopIcons")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_on"), QStringLiteral("darkMode,desktopIcons")}}}, .hold = 1},
    }};
    return t;
}

} // namespace qv
