// What the "battery" kind is: its catalogue metadata and its traits.

#include "widgets/battery/BatteryWidget.h"
#include "widgets/battery/BatteryOptions.h"

#include "settings/Localization.h"
#include "widgets/battery/BatteryBadge.h"
#include "widgets/battery/BatterySettingsView.h"

namespace qv {

// metadata() and BatteryOptions::declared() read this on their first call. Keep such calls out of
// other files' static initialisers, whose order against this one is not fixed.
const QString BatteryWidget::kind = QStringLiteral("battery");

const WidgetMetadata& BatteryWidget::metadata()
{
    using S = WidgetSize;
    // Built once, on the first call, so the display name is looked up through L a single time.
    // Designated initialisers have to keep the order in which the members are declared.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Battery")),
        .symbol = QStringLiteral("battery.100"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall},
        .defaultSize = S::small,
        .refresh = RefreshCadence::every(30.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike the metadata, the traits are put together afresh on each call, and the caller gets its
// own copy.
WidgetTraits BatteryWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::battery, P::Destination::nowhere, P::Permission::none};
    t.showsOnLockScreen = true;
    t.catalogPlace = 110;
    t.badge = batteryBadge();
    // A click opens the desktop's power settings.
    t.applications = {QStringLiteral("org.gnome.Settings"), QStringLiteral("gnome-control-center"),
                      QStringLiteral("systemsettings"), QStringLiteral("xfce-settings-manager")};
    // One showcase may appear several times, told apart by tag, as whatsNewScene does here with
    // four. Fields left out of an entry keep their defaults, so lockPane gives no more than its
    // order.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 3, .tag = QStringLiteral("roomy"), .size = WidgetSize::wide, .figures = {1, 3}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("widgets"), .size = WidgetSize::large, .settings = {{QStringLiteral("style"), QStringLiteral("combo")}}, .figures = {1, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 3, .tag = QStringLiteral("solid"), .size = WidgetSize::small, .figures = {1, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("free"), .size = WidgetSize::small, .figures = {0.46, 2}},
        {.showcase = Showcase::glassLooksStage, .order = 2, .tag = QStringLiteral("small"), .size = WidgetSize::small},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("widgets212")},
        {.showcase = Showcase::guideSidebar, .order = 3, .tag = QStringLiteral("battery.75percent"), .figures = {0.24, 0.78, 0.4}},
        {.showcase = Showcase::glassBoard, .order = 4, .size = WidgetSize::small, .at = {820, 70}},
        {.showcase = Showcase::glassHeroBig, .order = 6, .size = WidgetSize::small, .at = {3, 3}},
        {.showcase = Showcase::glassHeroBest, .order = 7, .size = WidgetSize::small, .at = {11, 1}},
        {.showcase = Showcase::glassHero, .order = 7, .size = WidgetSize::small, .at = {11, 1}},
        {.showcase = Showcase::lockSamples, .order = 1, .size = WidgetSize::wide},
        {.showcase = Showcase::lockPane, .order = 2},
        {.showcase = Showcase::lockIntro, .order = 0, .tag = QStringLiteral("power")},
        {.showcase = Showcase::sidebarFavourites, .order = 9},
    };
    // This card and the options view below form a pair: the page shows the live switch through
    // this one, and the other is built without it.
    t.pageLiveCard = [](const WidgetInstanceBinding& binding, AppSettings* settings, const Theme& chrome) {
        return BatterySettingsView::pageLiveCard(binding, settings, chrome);
    };
    // The true is liveCardHoisted. With false the view would add its own card, and a page that
    // also uses pageLiveCard would show the switch twice. The settings argument goes unused
    // because the view creates its own AppSettings.
    t.pageOptionsView = [](const WidgetInstanceBinding& binding, AppSettings*, const Theme& chrome) {
        return new BatterySettingsView(binding, chrome, true);
    };
    t.options = BatteryOptions::declared();
    return t;
}

} // namespace qv
