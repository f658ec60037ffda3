// What the "trash" kind is: its catalogue metadata and its traits.

#include "widgets/trash/TrashWidget.h"

#include "settings/Localization.h"
#include "widgets/trash/TrashBadge.h"
#include "widgets/trash/TrashOptions.h"
#include "widgets/trash/TrashView.h"

namespace qv {

// metadata() and TrashOptions::declared() read this namespace-level constant on their first call,
// so neither may be called while another source file's globals are being initialised: it might not
// be constructed yet.
const QString TrashWidget::kind = QStringLiteral("trash");

const WidgetMetadata& TrashWidget::metadata()
{
    using S = WidgetSize;
    // The sizes match the branches of Looks::ready() in the view, where large is the default
    // branch; a size added here would get the large drawing until it has its own. The cadence is
    // never because the view runs its own refresh timer while it is visible.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Trash")),
        .symbol = QStringLiteral("trash"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::small,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = false,
    };
    return metadata;
}

WidgetTraits TrashWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    // Not in the store edition: its pictures show the day's progress here.
    t.storeStandIn = [](WidgetSize) { return QStringLiteral("dayprogress"); };
    t.category = WidgetCategory::workspace;
    t.privacy = P{P::Reads::trash, P::Destination::nowhere, P::Permission::finder};
    // Its button deletes files: never offered for the lock screen.
    t.offLockGallery = true;
    t.catalogPlace = 480;
    t.badge = trashBadge();
    t.showcases = {
        {.showcase = Showcase::glassHero, .order = 21, .size = WidgetSize::small, .at = {7, 4}},
    };
    t.options = TrashOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    // Both beats of the film below carry step 0, the place of this one entry.
    t.guideSteps = {
        {G::click, QStringLiteral("interact.trash.click"), QStringLiteral("Empty the Trash right here; it asks once more first.")},
    };
    // The film acts through the seeds and empties nothing: TrashView counts a seed as set when its
    // text is not empty. "_armed" at "1" draws the confirming button, and "_emptied" at "1" gives
    // zero items, for which no button is laid out. The anchor "empty" is the id that
    // Looks::emptyButton() gives the button, so the two must be renamed together.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.5, 0.878}, .anchors = {QStringLiteral("empty")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_armed"), QStringLiteral("1")}}}, .hold = 0.9},
        B{.at = {0.5, 0.878}, .anchors = {QStringLiteral("empty")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_armed"), QStringLiteral("")}, {QStringLiteral("_emptied"), QStringLiteral("1")}}}, .hold = 1.4},
    }};
    return t;
}

const WidgetDefinition& TrashWidget::definition()
{
    // The third member, the maker of a settings view, stays empty in step with hasSettings being
    // false in the metadata.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new TrashView(size, environment); },
        {},
    };
    return definition;
}

} // namespace qv
