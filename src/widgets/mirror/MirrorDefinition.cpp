// What the "mirror" kind is: its catalogue metadata and its traits.

#include "widgets/mirror/MirrorWidget.h"

#include "settings/Localization.h"
#include "widgets/mirror/MirrorBadge.h"
#include "widgets/mirror/MirrorOptions.h"

namespace qv {

const QString MirrorWidget::kind = QStringLiteral("mirror");

const WidgetMetadata& MirrorWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Mirror")),
        .symbol = QStringLiteral("person.crop.square"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::wideTall, S::huge},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {WidgetPermission::camera},
        .hasSettings = true,
        .fullBleed = true,
    };
    return metadata;
}

WidgetTraits MirrorWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::camera, P::Destination::nowhere, P::Permission::camera};
    // A camera over the locked screen is never offered there.
    t.offLockGallery = true;
    t.catalogPlace = 660;
    t.badge = mirrorBadge();
    // A circle is drawn without the tile's glass: only the round picture and its ring show.
    t.circleChrome = [](const WidgetSettings& s) { return shape(s) == Shape::circle; };
    t.options = MirrorOptions::declared();
    return t;
}

} // namespace qv
