// What the "btdevices" kind is: its catalogue metadata and its traits.

#include "widgets/btdevices/BTDevicesWidget.h"
#include "widgets/btdevices/BTDevicesOptions.h"

#include "settings/Localization.h"
#include "widgets/btdevices/BTDevicesBadge.h"

namespace qv {

const QString BTDevicesWidget::kind = QStringLiteral("btdevices");

const WidgetMetadata& BTDevicesWidget::metadata()
{
    using S = WidgetSize;
    // Built once, on the first call, so the display name is looked up then and later calls return
    // the same object.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Devices")),
        .symbol = QStringLiteral("wave.3.right.circle.fill"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(10.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits BTDevicesWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::system;
    t.privacy = P{P::Reads::bluetooth, P::Destination::nowhere, P::Permission::bluetooth};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.btdevices"), QStringLiteral("Shows the devices you own.")};
    t.stackCue = StackCue::headphones;
    t.catalogPlace = 160;
    // Names for the settings programs of GNOME, KDE Plasma and Xfce.
    t.applications = {QStringLiteral("org.gnome.Settings"), QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"),
                      QStringLiteral("xfce-settings-manager")};
    t.badge = btdevicesBadge();
    // glassHeroBest and glassHero hold the same order and place, so moving the tile on both pages
    // takes two edits.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("wishes"), .size = WidgetSize::wide, .figures = {0.9, 1}},
        {.showcase = Showcase::glassHeroBig, .order = 7, .size = WidgetSize::small, .at = {4, 3}},
        {.showcase = Showcase::glassHeroBest, .order = 8, .size = WidgetSize::small, .at = {12, 1}},
        {.showcase = Showcase::glassHero, .order = 8, .size = WidgetSize::small, .at = {12, 1}},
    };
    // The same schema object that the settings and the view draw their options from, so a new
    // option has to be added there.
    t.options = BTDevicesOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.devices.click"), QStringLiteral("Connect or disconnect a device with one click.")},
    };
    // The film works through seeds instead of real devices: arriving sets the hover seed, the
    // first frame marks the sample mouse as connecting, and the second overwrites that seed while
    // setting the connected one. The keys are spelled out here and must match those in
    // BTDevicesOptions, and the address must be that of a sample device. Step 0 refers to the
    // single entry of guideSteps above.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.8, 0.805}, .gesture = G::click, .step = 0, .arrive = W{{QStringLiteral("_hover"), QStringLiteral("demo-mouse")}}, .frames = D::Frames{W{{QStringLiteral("_connecting"), QStringLiteral("demo-mouse")}}, W{{QStringLiteral("_connecting"), QStringLiteral("")}, {QStringLiteral("_connected"), QStringLiteral("demo-mouse")}}}, .hold = 1.3},
    }};
    return t;
}

} // namespace qv
