// What the "photos" kind is: its catalogue metadata and its traits.

#include "widgets/photos/PhotosWidget.h"

#include "settings/Localization.h"
#include "widgets/photos/PhotosBadge.h"
#include "widgets/photos/PhotosOptions.h"

namespace qv {

// Set up during static initialisation. metadata() and PhotosOptions::declared() read it on their
// first call, so that call must not come from another file's static initialiser.
const QString PhotosWidget::kind = QStringLiteral("photos");

const WidgetMetadata& PhotosWidget::metadata()
{
    using S = WidgetSize;
    // Built on the first call and kept for the life of the program, so a caller may hold on to the
    // reference.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Photos")),
        .symbol = QStringLiteral("photo.stack"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::wideTall,
        .refresh = RefreshCadence::every(30.0),
        .permissions = {},
        .hasSettings = true,
        .fullBleed = true,
    };
    return metadata;
}

// Unlike metadata(), this builds a fresh value on each call; a caller that needs it often should
// keep the result.
WidgetTraits PhotosWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::workspace;
    t.privacy = P{P::Reads::chosenFiles, P::Destination::nowhere, P::Permission::chosenFolder};
    // These strings repeat the keys of PhotosOptions::folder() and caption(). Nothing ties them
    // together at compile time, so a renamed key must be changed in both places.
    t.contentKeys = {QStringLiteral("folder"), QStringLiteral("caption")};
    t.copyLabel = WidgetTraits::lastPathComponent(QStringLiteral("folder"));
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.photos"), QStringLiteral("Shows your own pictures.")};
    t.maxInstances = 3;
    t.catalogPlace = 270;
    t.applications = {QStringLiteral("org.gnome.Shotwell"), QStringLiteral("shotwell"), QStringLiteral("org.kde.gwenview")};
    t.badge = photosBadge();
    t.options = PhotosOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    t.guideSteps = {
        {G::scroll, QStringLiteral("interact.photos.scroll"), QStringLiteral("Browse the pictures of your folder one by one.")},
    };
    // The frames carry 1, 2 and 3 for "_photo", the key that photoSeed() declares. PhotosView
    // crossfades when its film picture changes, and captions picture 1 as IMG_0429.
    t.film = D{.size = WidgetSize::large, .settings = {{QStringLiteral("caption"), QStringLiteral("on")}}, .beats = {
        B{.at = {0.5, 0.55}, .gesture = G::scroll, .step = 0, .frames = D::seq(QStringLiteral("_photo"), QList<int>{1, 2, 3}), .gap = 0.9, .hold = 1},
    }};
    return t;
}

} // namespace qv
