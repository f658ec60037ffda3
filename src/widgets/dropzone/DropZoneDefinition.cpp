// What the "dropzone" kind is: its catalogue metadata and its traits.

#include "widgets/dropzone/DropZoneWidget.h"

#include "settings/Localization.h"
#include "widgets/dropzone/DropZoneBadge.h"
#include "widgets/dropzone/DropZoneOptions.h"

namespace qv {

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
    t.contentKeys = {QStringLiteral("items")};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.dropzone"), QStringLiteral("Shows the names of files you put there.")};
    t.catalogPlace = 460;
    t.badge = dropZoneBadge();
    t.showcases = {
        {.showcase = Showcase::sidebarFavourites, .order = 8},
    };
    t.options = DropZoneOptions::declared();
    return t;
}

} // namespace qv
