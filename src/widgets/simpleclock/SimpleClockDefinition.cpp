// What the "simpleclock" kind is: its catalogue metadata and its traits.

#include "widgets/simpleclock/SimpleClockWidget.h"
#include "widgets/simpleclock/SimpleClockOptions.h"

#include "settings/Localization.h"
#include "widgets/simpleclock/SimpleClockBadge.h"

namespace qv {

const QString SimpleClockWidget::kind = QStringLiteral("simpleclock");

const WidgetMetadata& SimpleClockWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Simple Clock")),
        .symbol = QStringLiteral("textformat.size"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits SimpleClockWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::time};
    t.maxInstances = 3;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 20;
    t.previewSize = WidgetSize::wide;
    t.badge = simpleclockBadge();
    t.options = SimpleClockOptions::declared();
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("clearGlass"), .size = WidgetSize::wide, .figures = {0.86, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("solid"), .size = WidgetSize::wide, .figures = {1, 0}},
    };
    return t;
}

} // namespace qv
