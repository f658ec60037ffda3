#include "widgets/WidgetViews.h"

#include "model/WidgetRegistry.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/countdown/CountdownWidget.h"
#include "widgets/dayprogress/DayProgressWidget.h"
#include "widgets/flipclock/FlipClockWidget.h"
#include "widgets/pomodoro/PomodoroWidget.h"
#include "widgets/simpleclock/SimpleClockWidget.h"
#include "widgets/stopwatch/StopwatchWidget.h"
#include "widgets/timer/TimerWidget.h"
#include "widgets/wordclock/WordClockWidget.h"
#include "widgets/worldclock/WorldClockWidget.h"
#include "widgets/yearprogress/YearProgressWidget.h"

namespace qv {

namespace {

// A widget family's kind: its views and its traits.
template <typename Widget>
void install()
{
    const WidgetDefinition& d = Widget::definition();
    WidgetRegistry::installViews(Widget::kind, d.makeView, d.makeSettingsView);
    WidgetRegistry::installTraits(Widget::kind, Widget::traits());
}

} // namespace

void registerBuiltInWidgetViews()
{
    install<ClockWidget>();
    install<CountdownWidget>();
    install<DayProgressWidget>();
    install<SimpleClockWidget>();
    install<FlipClockWidget>();
    install<WordClockWidget>();
    install<WorldClockWidget>();
    install<YearProgressWidget>();
    install<TimerWidget>();
    install<StopwatchWidget>();
    install<PomodoroWidget>();
}

} // namespace qv
