// What the "system" kind is: its catalogue metadata and its traits.

#include "widgets/system/SystemWidget.h"

#include "settings/Localization.h"
#include "widgets/system/SystemBadge.h"
#include "widgets/system/SystemOptions.h"

namespace qv {

// metadata() reads this when it first runs, so it mustn't be called while another source file's
// globals are being initialised: C++ sets no order between them.
const QString SystemWidget::kind = QStringLiteral("system");

const WidgetMetadata& SystemWidget::metadata()
{
    using S = WidgetSize;
    // Built once, so the display name is looked up on the first call and then stays as it is. The
    // designated initialisers have to follow the order in which the struct declares its fields.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("System")),
        .symbol = QStringLiteral("cpu"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(2.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits SystemWidget::traits()
{
    using P = WidgetPrivacy;
    // Unlike the metadata, the traits are put together afresh on every call, so the caller gets a
    // value of its own.
    WidgetTraits t;
    t.category = WidgetCategory::system;
    // Declares that the tile reads system processes, sends nothing anywhere and needs no
    // permission. A change to what the tile reads has to be matched here.
    t.privacy = P{P::Reads::systemProcesses, P::Destination::nowhere, P::Permission::none};
    t.showsOnLockScreen = true;
    t.catalogPlace = 140;
    t.badge = systemBadge();
    t.applications = {QStringLiteral("org.gnome.SystemMonitor"), QStringLiteral("gnome-system-monitor"),
                      QStringLiteral("org.kde.plasma-systemmonitor"), QStringLiteral("xfce4-taskmanager")};
    // Each entry names one showcase and its order there; the fields it leaves out keep their
    // defaults.
    t.showcases = {
        {.showcase = Showcase::guideSidebar, .order = 4, .tag = QStringLiteral("cpu"), .figures = {0.62, 0.42, 1.0}},
        {.showcase = Showcase::glassBoard, .order = 3, .size = WidgetSize::large, .at = {300, 300}},
        {.showcase = Showcase::glassHeroBig, .order = 1, .size = WidgetSize::wideTall, .at = {4, 0}},
        {.showcase = Showcase::glassHeroBest, .order = 1, .size = WidgetSize::large, .at = {3, 0}},
        {.showcase = Showcase::glassHero, .order = 1, .size = WidgetSize::large, .at = {3, 0}},
        {.showcase = Showcase::lockSamples, .order = 2, .size = WidgetSize::large},
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("smarter"), .size = WidgetSize::large},
        {.showcase = Showcase::sidebarFavourites, .order = 3},
    };
    // SystemMetrics::shown() reads its metrics through SystemOptions too, so the declared options
    // and that reader have to stay in step.
    t.options = SystemOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    // The film's beats refer to these steps by index, 0 for pointing and 1 for clicking, so
    // reordering them means changing the beats as well.
    t.guideSteps = {
        {G::point, QStringLiteral("interact.system.point"), QStringLiteral("Point at the curve to read a moment.")},
        {G::click, QStringLiteral("interact.system.click"), QStringLiteral("A click opens the full history.")},
    };
    // Two beats point and the third clicks, at the same spot as the second, so the pointer doesn't
    // move before the click. The frames carry their settings as text, with _hoverAt for pointing
    // and _inspect for the click.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.35, 0.81}, .gesture = G::point, .step = 0, .frames = D::Frames{W{{QStringLiteral("_hoverAt"), QStringLiteral("0.32")}}}, .hold = 0.9},
        B{.at = {0.62, 0.81}, .gesture = G::point, .step = 0, .frames = D::Frames{W{{QStringLiteral("_hoverAt"), QStringLiteral("0.64")}}}, .hold = 0.9},
        B{.at = {0.62, 0.81}, .gesture = G::click, .step = 1, .frames = D::Frames{W{{QStringLiteral("_inspect"), QStringLiteral("1")}}}, .hold = 1.6},
    }};
    return t;
}

} // namespace qv
