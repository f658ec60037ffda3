// What the "network" kind is: its catalogue metadata and its traits.

#include "widgets/network/NetworkWidget.h"
#include "widgets/network/NetworkOptions.h"

#include "settings/Localization.h"
#include "widgets/network/NetworkBadge.h"

namespace qv {

// Initialized at program start, while metadata() and NetworkOptions::declared() read it on their
// first call. That first call must therefore not come from another file's static initializer,
// which could run before this one.
const QString NetworkWidget::kind = QStringLiteral("network");

const WidgetMetadata& NetworkWidget::metadata()
{
    using S = WidgetSize;
    // Built once, so the display name is looked up on the first call and kept. The default size
    // has to remain one of the allowed sizes.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Network")),
        .symbol = QStringLiteral("network"),
        .allowedSizes = {S::small, S::wide, S::banner, S::large, S::wideTall, S::panorama, S::huge, S::grand},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits NetworkWidget::traits()
{
    using P = WidgetPrivacy;
    // Unlike the metadata, the traits are put together anew on every call and returned by value,
    // so a caller may change its copy.
    WidgetTraits t;
    t.category = WidgetCategory::system;
    // Counters and the address of this computer; nothing leaves it.
    t.privacy = P{P::Reads::system, P::Destination::nowhere, P::Permission::none};
    t.showsOnLockScreen = true;
    t.catalogPlace = 180;
    t.badge = networkBadge();
    // The settings programs of GNOME, KDE and Xfce, as the one installed depends on the desktop.
    t.applications = {QStringLiteral("org.gnome.Settings"), QStringLiteral("gnome-control-center"),
                      QStringLiteral("systemsettings"), QStringLiteral("xfce-settings-manager")};
    t.showcases = {
        {.showcase = Showcase::glassHeroBig, .order = 5, .size = WidgetSize::banner, .at = {0, 3}},
        {.showcase = Showcase::glassHeroBest, .order = 13, .size = WidgetSize::wide, .at = {8, 2}},
        {.showcase = Showcase::glassHero, .order = 17, .size = WidgetSize::wide, .at = {0, 4}},
    };
    t.options = NetworkOptions::declared();
    return t;
}

} // namespace qv
