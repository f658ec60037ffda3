// What the "folder" kind is: its catalogue metadata and its traits.

#include "widgets/folder/FolderWidget.h"

#include "settings/Localization.h"
#include "widgets/folder/FolderBadge.h"
#include "widgets/folder/FolderOptions.h"

namespace qv {

const QString FolderWidget::kind = QStringLiteral("folder");

// Reads `kind`, so the first call must come after this file's constants are initialised.
const WidgetMetadata& FolderWidget::metadata()
{
    using S = WidgetSize;
    // Built once and then shared by reference, so L() runs only on the first call. The default
    // size has to stay among the allowed ones, as wideTall is.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Folder")),
        .symbol = QStringLiteral("folder"),
        .allowedSizes = {S::large, S::wideTall, S::panorama},
        .defaultSize = S::wideTall,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike the metadata, the traits are assembled afresh on each call and returned by value.
WidgetTraits FolderWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::workspace;
    t.privacy = P{P::Reads::chosenFiles, P::Destination::nowhere, P::Permission::chosenFolder};
    t.maxInstances = 4;
    // The same key as FolderOptions::path(), spelled out here and again in the label below; a
    // rename has to reach all three.
    t.contentKeys = {QStringLiteral("path")};
    t.copyLabel = [](const WidgetInstance& instance) -> std::optional<QString> {
        // lastPathComponent() returns a function for the given key, which is called at once on
        // this instance. An empty result falls through to the default label.
        if (auto last = WidgetTraits::lastPathComponent(QStringLiteral("path"))(instance))
            return last;
        return L(QStringLiteral("folder.defaultCopy"), QStringLiteral("Desktop"));
    };
    t.catalogPlace = 470;
    t.badge = folderBadge();
    // The settings given here use the key and a value declared by FolderOptions::mode(), so they
    // must change together.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 3, .tag = QStringLiteral("widgets"), .size = WidgetSize::large, .settings = {{QStringLiteral("mode"), QStringLiteral("folders")}}, .figures = {1, 3}},
        {.showcase = Showcase::sidebarFavourites, .order = 7},
    };
    t.options = FolderOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    using O = InteractionDemo::Outcome;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.folder.click"), QStringLiteral("Open the folder or a file in it with one click.")},
    };
    // Both beats name step 0, the only entry in guideSteps. The second sets "_picked" to "2" to go
    // with its anchor "entry-2"; that key is declared by FolderOptions::pickedSeed().
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.343, 0.19}, .anchors = {QStringLiteral("header")}, .gesture = G::click, .step = 0, .outcome = O::opens, .hold = 1},
        B{.at = {0.45, 0.551}, .anchors = {QStringLiteral("entry-2")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_picked"), QStringLiteral("2")}}}, .outcome = O::opens, .hold = 1.2},
    }};
    return t;
}

} // namespace qv
