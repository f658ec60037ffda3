// What the "shortcut" kind is: its catalogue metadata and its traits.

#include "widgets/shortcut/ShortcutsWidget.h"

#include "settings/Localization.h"
#include "widgets/shortcut/ShortcutsBadge.h"
#include "widgets/shortcut/ShortcutsOptions.h"
#include "widgets/shortcut/ShortcutsSettingsView.h"
#include "widgets/shortcut/ShortcutsView.h"

namespace qv {

// metadata() and ShortcutsOptions::declared() build lasting values from this string on their first
// call, so neither may run before this file's static initialization is done.
const QString ShortcutsWidget::kind = QStringLiteral("shortcut");

const WidgetMetadata& ShortcutsWidget::metadata()
{
    using S = WidgetSize;
    // Made on the first call and shared from then on; the translated name is looked up at that
    // moment only.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Shortcut")),
        .symbol = QStringLiteral("wand.and.rays"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::huge},
        .defaultSize = S::small,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike the metadata, the traits are built afresh on each call and returned by value.
WidgetTraits ShortcutsWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::workspace;
    // Declares typed text as what the kind reads, no destination for it and no permission, in line
    // with the empty permissions list in metadata().
    t.privacy = P{P::Reads::typed, P::Destination::nowhere, P::Permission::none};
    t.maxInstances = 6;
    // Takes the key from the option itself, so the two cannot drift apart if the key is changed.
    t.copyLabel = WidgetTraits::storedText(ShortcutsOptions::name().key);
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.shortcut"), QStringLiteral("Shows the automations you run.")};
    // Its buttons run programs: never offered for the lock screen.
    t.offLockGallery = true;
    t.catalogPlace = 290;
    t.badge = shortcutBadge();
    // The first showcase seeds a main shortcut and three further ones, four in all. The further
    // ones go through ShortcutsWidget::serialize, the same writer the settings view uses, so the
    // sample keeps the stored form.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("widgets"), .size = WidgetSize::large, .settings = {{QStringLiteral("name"), QStringLiteral("Focus")}, {QStringLiteral("label"), QStringLiteral("Focus")}, {QStringLiteral("icon"), QStringLiteral("moon.fill")}, {QStringLiteral("more"), ShortcutsWidget::serialize({{QStringLiteral("Lights"), QStringLiteral("Lights"), QStringLiteral("lightbulb.fill")},
                                                                                                                                  {QStringLiteral("Music"), QStringLiteral("Music"), QStringLiteral("music.note")},
                                                                                                                                  {QStringLiteral("Camera"), QStringLiteral("Camera"), QStringLiteral("camera.fill")}})}}, .figures = {1, 2}},
        {.showcase = Showcase::glassHeroBest, .order = 29, .size = WidgetSize::small, .at = {11, 4}},
        {.showcase = Showcase::glassHero, .order = 28, .size = WidgetSize::small, .at = {6, 5}},
    };
    t.options = ShortcutsOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    using O = InteractionDemo::Outcome;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.shortcut.click"), QStringLiteral("A click runs your shortcut.")},
    };
    // Each beat clicks one button and then draws it as run, so the number in the anchor "item-0"
    // or "item-1" and the one in "_ran" must name the same button. The second beat moves right at
    // the same height, from 0.276 to 0.719.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.276, 0.232}, .anchors = {QStringLiteral("item-0")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_ran"), QStringLiteral("0")}}}, .outcome = O::runs, .hold = 1},
        B{.at = {0.719, 0.232}, .anchors = {QStringLiteral("item-1")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_ran"), QStringLiteral("1")}}}, .outcome = O::runs, .hold = 1.2},
    }};
    return t;
}

const WidgetDefinition& ShortcutsWidget::definition()
{
    // The last member builds the settings view that hasSettings in metadata() announces. Neither
    // factory passes a parent, so the caller has to take the new widget over.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new ShortcutsView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new ShortcutsSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
