// What the "stopwatch" kind is: its catalogue metadata and its traits.

#include "widgets/stopwatch/StopwatchWidget.h"
#include "widgets/stopwatch/StopwatchOptions.h"

#include "settings/Localization.h"
#include "widgets/stopwatch/StopwatchEngine.h"
#include "widgets/stopwatch/StopwatchLapBook.h"

namespace qv {

const QString StopwatchWidget::kind = QStringLiteral("stopwatch");

const WidgetMetadata& StopwatchWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Stopwatch")),
        .symbol = QStringLiteral("stopwatch"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::small,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits StopwatchWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::typed};
    t.contentKeys = {StopwatchEngine::swAnchorKey, StopwatchEngine::swAccKey, StopwatchEngine::swLapsKey,
                     StopwatchEngine::swDroppedKey, StopwatchLapBook::key, StopwatchLapBook::unreadableKey};
    t.showsOnLockScreen = true;
    t.takesRunCommands = true;
    t.absentNote = WidgetTraits::Text::ownKey(QStringLiteral("Put a Stopwatch widget on your desktop first."));
    t.options = StopwatchOptions::declared();
    return t;
}

} // namespace qv
