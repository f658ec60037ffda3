// What the "ambientsound" kind is: its catalogue metadata and its traits.

#include "widgets/ambientsound/AmbientSoundWidget.h"

#include "services/audio/AmbientSoundService.h"
#include "settings/Localization.h"
#include "widgets/ambientsound/AmbientSoundBadge.h"

namespace qv {

const QString AmbientSoundWidget::kind = QString::fromLatin1(AmbientSoundService::kindId);

const WidgetMetadata& AmbientSoundWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Ambient Sound")),
        .symbol = QStringLiteral("speaker.wave.2.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall, S::banner},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
        .fullBleed = true,
    };
    return metadata;
}

WidgetTraits AmbientSoundWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::nothing, P::Destination::nowhere, P::Permission::none};
    t.catalogPlace = 640;
    t.offLockGallery = true;
    t.heldBack = true;
    t.badge = ambientSoundBadge();
    // No options: the sound, volume and timer belong to the one player.
    t.options = WidgetSchema(kind, {});
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.ambient.click"), QStringLiteral("Play, pause and change the sound; a click on the timer sets when it stops.")},
    };
    return t;
}

} // namespace qv
