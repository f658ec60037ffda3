// What the "disk" kind is: its catalogue metadata and its traits.

#include "widgets/disk/DiskWidget.h"
#include "widgets/disk/DiskOptions.h"

#include "settings/Localization.h"
#include "widgets/disk/DiskBadge.h"

namespace qv {

const QString DiskWidget::kind = QStringLiteral("disk");

// Built once on the first call. The display name is looked up at that moment and kept, so a later
// change of language does not reach it here.
const WidgetMetadata& DiskWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Disks")),
        .symbol = QStringLiteral("internaldrive"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(20.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike metadata(), this builds a new value on each call, so a caller may change its copy freely.
WidgetTraits DiskWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::system;
    t.privacy = P{P::Reads::system, P::Destination::nowhere, P::Permission::none};
    // Carries the key with its English text instead of calling L, so no translation is fixed at
    // this point.
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.disk"), QStringLiteral("Shows the names of your drives.")};
    t.catalogPlace = 190;
    t.badge = diskBadge();
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("roomy"), .size = WidgetSize::tall, .figures = {1, 2}},
        {.showcase = Showcase::glassHeroBest, .order = 23, .size = WidgetSize::wide, .at = {6, 4}},
    };
    // The schema declares the "_hover" and "_ejected" keys that the film below sets. The film
    // spells them out as literals, so a key renamed in DiskOptions has to be renamed there too.
    t.options = DiskOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    using O = InteractionDemo::Outcome;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.disk.click"), QStringLiteral("A volume opens in the file manager; external drives eject with the small button.")},
    };
    // The beats tell one story: open the root volume, point at the backup drive, then eject it.
    // The path "/media/Backup" must read the same in the row's anchor and in both seeds, since
    // that is what ties the pointed row to the volume taken away. Each beat carries step 0, and
    // guideSteps holds a single entry.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.4, 0.605}, .anchors = {QStringLiteral("vol-/")}, .gesture = G::click, .step = 0, .outcome = O::opens, .hold = 1},
        B{.at = {0.4, 0.732}, .anchors = {QStringLiteral("vol-/media/Backup")}, .gesture = G::point, .step = 0, .frames = D::Frames{W{{QStringLiteral("_hover"), QStringLiteral("/media/Backup")}}}, .hold = 0.5},
        B{.at = {0.92, 0.732}, .anchors = {QStringLiteral("eject")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_hover"), QStringLiteral("")}, {QStringLiteral("_ejected"), QStringLiteral("/media/Backup")}}}, .hold = 1.3},
    }};
    return t;
}

} // namespace qv
