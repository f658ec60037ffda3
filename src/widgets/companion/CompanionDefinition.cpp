// What the "companion" kind is: its catalogue metadata, traits and views.

#include "widgets/companion/CompanionWidget.h"

#include "settings/Localization.h"
#include "widgets/companion/CompanionBadge.h"
#include "widgets/companion/CompanionOptions.h"
#include "widgets/companion/CompanionSettingsView.h"
#include "widgets/companion/CompanionStore.h"
#include "widgets/companion/CompanionView.h"

namespace qv {

// Built at the first call and then shared, so the display name is looked up through L at that
// moment and not again.
const WidgetMetadata& CompanionWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Companion")),
        .symbol = QStringLiteral("pawprint.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner},
        .defaultSize = S::small,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
        .fullBleed = false,
        .chromeless = true,
    };
    return metadata;
}

// Puts together a new value at each call, unlike metadata and definition, which hand out a
// reference to one static object.
WidgetTraits CompanionWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::nothing, P::Destination::nowhere, P::Permission::none};
    t.maxInstances = 6;
    t.catalogPlace = 630;
    t.heldBack = true;
    t.offLockGallery = true;
    // A new companion grows with finished focus sessions.
    t.newCopySettings = {{CompanionOptions::growth().key, QStringLiteral("1")}};
    // Passes the copy's id to CompanionStore, so that what is kept there under that id can go when
    // the copy does.
    t.forgetCopy = [](const QUuid& id) { CompanionStore::forget(id); };
    t.badge = companionBadge();
    // The keys are written out here, so they have to stay equal to those of the species and name
    // options.
    t.showcases = {
        {.showcase = Showcase::calmDesk, .order = 5, .size = WidgetSize::large, .at = {216, 216},
         .settings = {{QStringLiteral("species"), QStringLiteral("fox")}, {QStringLiteral("name"), QStringLiteral("Momo")}}},
    };
    t.options = CompanionOptions::declared();
    return t;
}

// Pairs the metadata with two factories, one for the tile and one for its settings view. Each
// factory call creates a new object and passes it no parent, so the caller has to take charge of
// it.
const WidgetDefinition& CompanionWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new CompanionView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* {
            return new CompanionSettingsView(instance, chrome);
        },
    };
    return definition;
}

} // namespace qv
