// What the "timer" kind is: its catalogue metadata and its traits.

#include "widgets/timer/TimerWidget.h"
#include "widgets/timer/TimerOptions.h"

#include "settings/Localization.h"
#include "widgets/timer/TimerEngine.h"

namespace qv {

const QString TimerWidget::kind = QStringLiteral("timer");

const WidgetMetadata& TimerWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Timer")),
        .symbol = QStringLiteral("timer"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::small,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits TimerWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::nothing};
    t.maxInstances = 3;
    t.contentKeys = {TimerEngine::endsAtKey, TimerEngine::pausedKey};
    t.showsOnLockScreen = true;
    t.stackCue = StackCue::timer;
    t.runningUntilKey = TimerEngine::endsAtKey;
    t.takesRunCommands = true;
    t.startsWithMinutes = true;
    t.absentNote = WidgetTraits::Text::ownKey(QStringLiteral("Put a Timer widget on your desktop first."));
    t.options = TimerOptions::declared();
    return t;
}

} // namespace qv
