// What the "dayprogress" kind is: its catalogue metadata and its traits.

#include "widgets/dayprogress/DayProgressWidget.h"
#include "widgets/dayprogress/DayProgressOptions.h"

#include "settings/Localization.h"
#include "widgets/dayprogress/DayProgressBadge.h"

namespace qv {

const QString DayProgressWidget::kind = QStringLiteral("dayprogress");

const WidgetMetadata& DayProgressWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Day Progress")),
        .symbol = QStringLiteral("sun.horizon"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits DayProgressWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::location,
                              .goesTo = WidgetPrivacy::Destination::openMeteo,
                              .permission = WidgetPrivacy::Permission::location};
    t.maxInstances = 2;
    t.showsOnLockScreen = true;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 430;
    t.badge = dayprogressBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("sky224"), .size = WidgetSize::large, .figures = {0.8, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("widgets224"), .size = WidgetSize::huge, .figures = {0.66, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("solid"), .size = WidgetSize::wide, .figures = {1, 0}},
        {.showcase = Showcase::glassHeroBest, .order = 14, .size = WidgetSize::wide, .at = {8, 3}},
        {.showcase = Showcase::glassHero, .order = 19, .size = WidgetSize::wide, .at = {4, 4}},
        {.showcase = Showcase::appearancePreview, .order = 2, .tag = QStringLiteral("day"), .size = WidgetSize::wide},
        {.showcase = Showcase::appearancePreview, .order = 2, .tag = QStringLiteral("night"), .size = WidgetSize::wide,
         .settings = {{QStringLiteral("atHour"), QStringLiteral("23")}}},
    };
    t.options = DayProgressOptions::declared();
    return t;
}

} // namespace qv
