// What the "wordclock" kind is: its catalogue metadata and its traits.

#include "widgets/wordclock/WordClockWidget.h"
#include "widgets/wordclock/WordClockOptions.h"

#include "settings/Localization.h"
#include "widgets/wordclock/WordClockBadge.h"

namespace qv {

const QString WordClockWidget::kind = QStringLiteral("wordclock");

const WidgetMetadata& WordClockWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Word Clock")),
        .symbol = QStringLiteral("textformat.abc"),
        .allowedSizes = {S::large, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits WordClockWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::time};
    t.maxInstances = 2;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 360;
    t.badge = wordclockBadge();
    t.options = WordClockOptions::declared();
    return t;
}

} // namespace qv
