#include "widgets/WidgetViews.h"

#include "model/WidgetRegistry.h"
#include "widgets/airquality/AirQualityWidget.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/countdown/CountdownWidget.h"
#include "widgets/dayprogress/DayProgressWidget.h"
#include "widgets/flipclock/FlipClockWidget.h"
#include "widgets/moon/MoonWidget.h"
#include "widgets/pomodoro/PomodoroWidget.h"
#include "widgets/rainradar/RainRadarWidget.h"
#include "widgets/simpleclock/SimpleClockWidget.h"
#include "widgets/stopwatch/StopwatchWidget.h"
#include "widgets/sun/SunWidget.h"
#include "widgets/timer/TimerWidget.h"
#include "widgets/weather/WeatherWidget.h"
#include "widgets/wordclock/WordClockWidget.h"
#include "widgets/worldmap/WorldMapWidget.h"
#include "widgets/worldclock/WorldClockWidget.h"
#include "widgets/yearprogress/YearProgressWidget.h"

namespace qv {

namespace {

// A built kind as its folder defines it: metadata and traits, and with
// `views` its tile and settings views.
template <typename Widget>
void install(bool views)
{
    WidgetRegistry::install(Widget::metadata(), Widget::traits());
    if (views) {
        const WidgetDefinition& d = Widget::definition();
        WidgetRegistry::installViews(Widget::kind, d.makeView, d.makeSettingsView);
    }
}

void installAll(bool views)
{
    install<ClockWidget>(views);
    install<CountdownWidget>(views);
    install<DayProgressWidget>(views);
    install<SimpleClockWidget>(views);
    install<FlipClockWidget>(views);
    install<WordClockWidget>(views);
    install<WorldClockWidget>(views);
    install<YearProgressWidget>(views);
    install<TimerWidget>(views);
    install<StopwatchWidget>(views);
    install<PomodoroWidget>(views);
    install<MoonWidget>(views);
    install<WeatherWidget>(views);
    install<SunWidget>(views);
    install<WorldMapWidget>(views);
    install<AirQualityWidget>(views);
    install<RainRadarWidget>(views);
}

} // namespace

void registerBuiltInKinds()
{
    installAll(false);
}

void registerBuiltInWidgetViews()
{
    installAll(true);
}

} // namespace qv
