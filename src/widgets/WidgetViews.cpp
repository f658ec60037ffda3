/*
 * Lists the built-in kinds and registers each with the widget registry, with or without its views.
 * Both public functions run the same list through installAll(), so the two sets of kinds cannot
 * drift apart. For each line, Registrations first checks for a repeat within the pass, then
 * registerWidgetKind() hands the kind's metadata and traits to the registry and, once they are
 * accepted, its view factories. A new kind needs its header among the includes and a line in
 * installAll().
 */
#include "widgets/WidgetViews.h"

#include "host/AccessibleControls.h"

#include "widgets/activity/ActivityWidget.h"
#include "widgets/ambientsound/AmbientSoundWidget.h"
#include "widgets/airquality/AirQualityWidget.h"
#include "widgets/audio/AudioWidget.h"
#include "widgets/soundmixer/SoundMixerWidget.h"
#include "widgets/appusage/AppUsageWidget.h"
#include "widgets/apps/AppsWidget.h"
#include "widgets/gitstatus/GitStatusWidget.h"
#include "widgets/battery/BatteryWidget.h"
#include "widgets/btdevices/BTDevicesWidget.h"
#include "widgets/calendar/CalendarWidget.h"
#include "widgets/reminders/RemindersWidget.h"
#include "widgets/photos/PhotosWidget.h"
#include "widgets/calculator/CalculatorWidget.h"
#include "widgets/textdiff/TextDiffWidget.h"
#include "widgets/clipboard/ClipboardWidget.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/companion/CompanionWidget.h"
#include "widgets/countdown/CountdownWidget.h"
#include "widgets/dayprogress/DayProgressWidget.h"
#include "widgets/starfield/StarfieldWidget.h"
#include "widgets/disk/DiskWidget.h"
#include "widgets/energy/EnergyWidget.h"
#include "widgets/dropzone/DropZoneWidget.h"
#include "widgets/droptools/DropToolsWidget.h"
#include "widgets/news/NewsKind.h"
#include "widgets/folder/FolderWidget.h"
#include "widgets/flipclock/FlipClockWidget.h"
#include "widgets/moon/MoonWidget.h"
#include "widgets/mirror/MirrorWidget.h"
#include "widgets/passwordgenerator/PasswordGeneratorWidget.h"
#include "widgets/network/NetworkWidget.h"
#include "widgets/nowplaying/NowPlayingWidget.h"
#include "widgets/pomodoro/PomodoroWidget.h"
#include "widgets/rainradar/RainRadarWidget.h"
#include "widgets/readinglist/ReadingListWidget.h"
#include "widgets/revenue/RevenueWidget.h"
#include "widgets/sensors/SensorsWidget.h"
#include "widgets/github/GitHubWidget.h"
#include "widgets/shortcut/ShortcutsWidget.h"
#include "widgets/smarthome/SmartHomeWidget.h"
#include "widgets/sensoruse/SensorUseWidget.h"
#include "widgets/fans/FansWidget.h"
#include "widgets/simpleclock/SimpleClockWidget.h"
#include "widgets/speedtest/SpeedTestWidget.h"
#include "widgets/sports/SportsWidget.h"
#include "widgets/stickynote/StickyNoteWidget.h"
#include "widgets/stopwatch/StopwatchWidget.h"
#include "widgets/sun/SunWidget.h"
#include "widgets/system/SystemWidget.h"
#include "widgets/terminal/TerminalWidget.h"
#include "widgets/timemachine/TimeMachineWidget.h"
#include "widgets/timer/TimerWidget.h"
#include "widgets/trash/TrashWidget.h"
#include "widgets/currency/CurrencyWidget.h"
#include "widgets/crypto/CryptoWidget.h"
#include "widgets/stocks/StocksWidget.h"
#include "widgets/toolbox/ToolboxWidget.h"
#include "widgets/unitconverter/UnitConverterWidget.h"
#include "widgets/quote/QuoteWidget.h"
#include "widgets/weather/WeatherWidget.h"
#include "widgets/web/WebWidget.h"
#include "widgets/wordclock/WordClockWidget.h"
#include "widgets/worldmap/WorldMapWidget.h"
#include "widgets/worldclock/WorldClockWidget.h"
#include "widgets/yearprogress/YearProgressWidget.h"

#include <QSet>

namespace qv {

namespace {

// One pass over the registration lines: a kind listed twice is reported, as
// is a kind another folder or the model's table already holds.
class Registrations {
public:
    // `views` holds for the whole pass: false registers metadata and traits alone.
    explicit Registrations(bool views) : m_views(views) {}

    // A built kind as its folder defines it: metadata and traits, and with
    // views its tile and settings views.
    template <typename Widget>
    void add()
    {
        // Catches a repeat inside this list before the registry is asked. If two lines name types
        // that share one kind text, the first is registered and the second is reported and
        // skipped.
        if (m_seen.contains(Widget::kind)) {
            WidgetRegistry::reportDuplicate(Widget::kind);
            return;
        }
        // Recorded before registering, so a kind that the registry refuses still counts as seen,
        // and a second line for it is reported here.
        m_seen.insert(Widget::kind);
        // The result is dropped on purpose of the loop: a refused kind does not stop the lines
        // after it. This template compiles its views branch whatever m_views says, so each listed
        // type must have a definition(), even for passes that never call it.
        registerWidgetKind<Widget>(m_views);
    }

private:
    bool m_views;
    // Lives as long as one pass. A second call of installAll() starts with an empty set, so kinds
    // left from an earlier pass are for the registry to refuse.
    QSet<QString> m_seen;
};

// Reads each type's static `kind`, a QString set up in that kind's own source file. It therefore
// has to run after static initialisation, from main() onwards, and not from another global's
// constructor.
void installAll(bool views)
{
    Registrations r(views);
    r.add<ClockWidget>();
    r.add<CountdownWidget>();
    r.add<DayProgressWidget>();
    r.add<StarfieldWidget>();
    r.add<SimpleClockWidget>();
    r.add<FlipClockWidget>();
    r.add<WordClockWidget>();
    r.add<WorldClockWidget>();
    r.add<YearProgressWidget>();
    r.add<TimerWidget>();
    r.add<StopwatchWidget>();
    r.add<PomodoroWidget>();
    r.add<MoonWidget>();
    r.add<WeatherWidget>();
    r.add<SunWidget>();
    r.add<WorldMapWidget>();
    r.add<AirQualityWidget>();
    r.add<RainRadarWidget>();
    r.add<ActivityWidget>();
    r.add<DiskWidget>();
    r.add<SystemWidget>();
    r.add<BatteryWidget>();
    r.add<EnergyWidget>();
    r.add<TimeMachineWidget>();
    r.add<SensorsWidget>();
    r.add<FansWidget>();
    r.add<NetworkWidget>();
    r.add<SpeedTestWidget>();
    r.add<SportsWidget>();
    r.add<BTDevicesWidget>();
    r.add<CalendarWidget>();
    r.add<AudioWidget>();
    r.add<SoundMixerWidget>();
    r.add<RemindersWidget>();
    r.add<NowPlayingWidget>();
    r.add<CalculatorWidget>();
    r.add<ClipboardWidget>();
    r.add<AppsWidget>();
    r.add<GitStatusWidget>();
    r.add<AppUsageWidget>();
    r.add<StickyNoteWidget>();
    r.add<ReadingListWidget>();
    r.add<PasswordGeneratorWidget>();
    r.add<TextDiffWidget>();
    r.add<ShortcutsWidget>();
    r.add<SmartHomeWidget>();
    r.add<TrashWidget>();
    r.add<GitHubWidget>();
    r.add<WebWidget>();
    r.add<RevenueWidget>();
    r.add<CurrencyWidget>();
    r.add<CryptoWidget>();
    r.add<StocksWidget>();
    r.add<PhotosWidget>();
    r.add<TerminalWidget>();
    r.add<AmbientSoundWidget>();
    r.add<SensorUseWidget>();
    r.add<MirrorWidget>();
    r.add<FolderWidget>();
    r.add<DropZoneWidget>();
    r.add<DropToolsWidget>();
    // The type's name is free: add() asks for the static members `kind`, metadata(), traits() and
    // definition(), not for a common base class.
    r.add<NewsKind>();
    r.add<ToolboxWidget>();
    r.add<UnitConverterWidget>();
    r.add<QuoteWidget>();
    r.add<CompanionWidget>();
}

} // namespace

// Skips both the view factories and the accessibility set-up, as no tile is drawn from this
// registration.
void registerBuiltInKinds()
{
    installAll(false);
}

void registerBuiltInWidgetViews()
{
    // Before any tile is shown, so that its slider tracks meet screen readers with their steps.
    accessible::install();
    // registerWidgetKind() installs views right after it has registered the kind and returns early
    // if the registry refuses it, so a kind's metadata and views go in together in this one pass.
    installAll(true);
}

} // namespace qv
