// What the "activity" kind is: its catalogue metadata and its traits.

#include "widgets/activity/ActivityWidget.h"
#include "widgets/activity/ActivityOptions.h"

#include "settings/Localization.h"
#include "widgets/activity/ActivityBadge.h"

namespace qv {

// The one definition of the kind's text; metadata() and the option schema both read it, so the
// name cannot differ between them.
const QString ActivityWidget::kind = QStringLiteral("activity");

const WidgetMetadata& ActivityWidget::metadata()
{
    using S = WidgetSize;
    // Built at the first call and shared from then on, so the display name keeps the language in
    // force at that moment. The designated initialisers must follow the field order of
    // WidgetMetadata, and defaultSize has to stay one of allowedSizes.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Activity")),
        .symbol = QStringLiteral("chart.bar.xaxis"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(2.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Returns a new value each time, unlike metadata(), which hands out a reference to one object.
WidgetTraits ActivityWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    // Not in the store edition: its pictures show the network (1×1) or the world clock here.
    t.storeStandIn = [](WidgetSize size) { return size == WidgetSize::small ? QStringLiteral("network") : QStringLiteral("worldclock"); };
    t.category = WidgetCategory::system;
    t.privacy = P{P::Reads::system, P::Destination::nowhere, P::Permission::none};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.activity"), QStringLiteral("Shows which programs are running.")};
    t.catalogPlace = 210;
    t.badge = activityBadge();
    // Fields left out of an entry keep their defaults: the sidebar entry gives an order and no
    // size, for instance. The two whatsNewScene entries differ in order and tag, 0 with "moreRoom"
    // and 1 with "roomy".
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("moreRoom"), .size = WidgetSize::large, .figures = {0.86, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("roomy"), .size = WidgetSize::tall, .figures = {1, 1}},
        {.showcase = Showcase::glassHeroBest, .order = 26, .size = WidgetSize::wide, .at = {8, 4}},
        {.showcase = Showcase::calmDesk, .order = 4, .size = WidgetSize::wide, .at = {432, 108}},
        {.showcase = Showcase::sidebarFavourites, .order = 4},
    };
    t.options = ActivityOptions::declared();
    return t;
}

} // namespace qv
