// What the "dropzone" kind is: its catalogue metadata and its traits.

#include "widgets/dropzone/DropZoneWidget.h"

#include "settings/Localization.h"
#include "widgets/dropzone/DropZoneBadge.h"
#include "widgets/dropzone/DropZoneOptions.h"

namespace qv {

// Supplies the dropzone kind's identity, its cached metadata and a freshly built set of traits.
// traits() pulls in the badge and the option schema from their own files, and its film and content
// key refer to options declared there by their text keys.
const QString DropZoneWidget::kind = QStringLiteral("dropzone");

const WidgetMetadata& DropZoneWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Drop Zone")),
        .symbol = QStringLiteral("tray.full"),
        .allowedSizes = {S::small, S::wide},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits DropZoneWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::workspace;
    t.privacy = P{P::Reads::chosenFiles, P::Destination::nowhere, P::Permission::none};
    t.maxInstances = 3;
    // The same key as DropZoneOptions::items(), under which the parked list is stored. The
    // settings view also spells it out, so a rename has to reach all of them.
    t.contentKeys = {QStringLiteral("items")};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.dropzone"), QStringLiteral("Shows the names of files you put there.")};
    t.catalogPlace = 460;
    t.badge = dropZoneBadge();
    t.showcases = {
        {.showcase = Showcase::sidebarFavourites, .order = 8},
    };
    t.options = DropZoneOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::drag, QStringLiteral("interact.dropzone.drag"), QStringLiteral("Drop files on it to keep them at hand, drag them out when you need them.")},
    };
    // Each frame writes seed options from DropZoneOptions. The first beat sets _over to 1, then
    // empties it and sets _count to 3, so the drop ends with three samples. The second starts at
    // the anchor item-0, sets _lift to mock-1 for the drag out and empties it again at the end.
    t.film = D{.size = WidgetSize::wide, .beats = {
        B{.at = {1.06, 1.2}, .gesture = G::drag, .step = 0, .frames = D::Frames{W{{QStringLiteral("_over"), QStringLiteral("1")}}, W{{QStringLiteral("_over"), QStringLiteral("")}, {QStringLiteral("_count"), QStringLiteral("3")}}}, .dragTo = QPointF(0.8, 0.55), .carries = QStringLiteral("doc.fill"), .hold = 0.9},
        B{.at = {0.221, 0.525}, .anchors = {QStringLiteral("item-0")}, .gesture = G::drag, .step = 0, .frames = D::Frames{W{{QStringLiteral("_lift"), QStringLiteral("mock-1")}}, W{{QStringLiteral("_lift"), QStringLiteral("")}}}, .dragTo = QPointF(0.1, 1.28), .carries = QStringLiteral("doc.fill"), .hold = 0.8},
    }};
    return t;
}

} // namespace qv
