/*
 * Gathers the application's shared services into the `TileServices` bundle that tiles read from.
 * `forPreviews` fills the common part, and `forLiveTiles` starts from that and adds what a placed
 * tile needs besides. The custom widget store and runtime are not singletons here:
 * `installCustomWidgets` puts them into one static slot, and the two builders copy the pointers
 * out of it, so the install has to come first.
 */
#include "services/ApplicationTileServices.h"

#include "model/NoticeHub.h"
#include "platform/AppIconCache.h"
#include "platform/CameraBackend.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/RunningApplications.h"
#include "platform/PortalColorScheme.h"
#include "platform/ScreenReaderStatus.h"
#include "services/sensors/SensorStore.h"
#include "services/bluetooth/BluetoothDeviceStore.h"
#include "services/calendar/CalendarService.h"
#include "services/activity/ActivityService.h"
#include "services/audio/AmbientSoundService.h"
#include "services/audio/AppVolumeMixer.h"
#include "services/audio/AudioDeviceStore.h"
#include "services/appusage/AppUsageService.h"
#include "services/clipboard/ClipboardHistory.h"
#include "services/disks/DiskService.h"
#include "services/homeassistant/HomeAssistantService.h"
#include "services/github/GitHubService.h"
#include "services/images/RemoteImageCache.h"
#include "services/revenue/RevenueStore.h"
#include "services/media/MediaNowPlayingService.h"
#include "services/reminders/RemindersService.h"
#include "services/speedtest/SpeedTestService.h"
#include "services/sports/SportsService.h"
#include "services/sensoruse/SensorUseMonitor.h"
#include "services/system/SystemDataService.h"
#include "services/textdiff/TextDiffSession.h"
#include "services/trash/TrashService.h"
#include "services/terminal/TerminalApprovals.h"
#include "services/terminal/TerminalSessions.h"
#include "services/markets/CryptoService.h"
#include "services/markets/CurrencyService.h"
#include "services/markets/StockService.h"
#include "services/toolbox/ToolboxService.h"
#include "services/droptools/DropWorkflow.h"
#include "services/news/FeedStore.h"
#include "services/news/NewsReadStore.h"
#include "services/weather/AirQualityService.h"
#include "services/weather/RainRadarService.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WeatherWarningService.h"

namespace qv::ApplicationTileServices {

namespace {
// Both pointers stay null until `installCustomWidgets` runs, and a bundle made before that carries
// null for them.
struct InstalledCustomWidgets {
    CustomWidgetStore* store = nullptr;
    CustomWidgetRuntime* runtime = nullptr;
};
InstalledCustomWidgets& installedCustomWidgets()
{
    // A static inside the function is set up on first use, so the slot is ready however early the
    // install is called.
    static InstalledCustomWidgets installed;
    return installed;
}
} // namespace

// A later call replaces both pointers, but bundles already handed out keep the ones they copied.
// The slot only points at the two objects and never deletes them.
void installCustomWidgets(CustomWidgetStore* store, CustomWidgetRuntime* runtime)
{
    installedCustomWidgets() = {store, runtime};
}

TileServices forPreviews()
{
    // Two kinds of entry follow. Where a pointer is stored, `shared()` runs here and now; where a
    // lambda is stored, `shared()` runs only when the lambda is called, so making a bundle does
    // not by itself reach for that service. Keep an entry in its kind when editing, or the moment
    // its service is first asked for moves.
    TileServices s;
    s.weatherChanges = &WeatherHub::shared();
    // The weather service gives previews its place only; `weather` stays unset until
    // `forLiveTiles` fills it with the same object.
    s.place = &WeatherService::shared();
    s.airQuality = &AirQualityService::shared();
    s.rainRadar = &RainRadarService::shared();
    s.warnings = &WeatherWarningService::shared();
    // One currency service fills both this entry and the next.
    s.currency = &CurrencyService::shared();
    s.currencyRates = &CurrencyService::shared();
    s.crypto = &CryptoService::shared();
    s.stocks = &StockService::shared();
    s.notices = &NoticeHub::shared();
    s.customWidgets = installedCustomWidgets().store;
    // The cast makes the lambda return a pointer to const, so readers of the scheme cannot change
    // it through this entry.
    s.desktopScheme = [] { return static_cast<const platform::PortalColorScheme*>(&platform::PortalColorScheme::shared()); };
    s.screenReader = [] { return &platform::ScreenReaderStatus::shared(); };
    s.sensors = &SensorStore::shared();
    s.bluetooth = &BluetoothDeviceStore::shared();
    s.ambientSound = [] { return &AmbientSoundService::shared(); };
    // Previews ask for events only once access was given; pictures never do.
    s.calendar = &CalendarService::shared();
    s.reminders = [] { return &RemindersService::shared(); };
    s.clipboard = [] { return &ClipboardHistory::shared(); };
    s.applications = [] { return &platform::DesktopEntryIndex::shared(); };
    s.appIcons = [] { return &platform::AppIconCache::shared(); };
    s.homeAssistant = [] { return &HomeAssistantService::shared(); };
    s.sports = [] { return &SportsService::shared(); };
    s.github = [] { return &GitHubService::shared(); };
    s.revenue = [] { return &RevenueStore::shared(); };
    s.toolboxTools = [] { return &ToolboxService::shared(); };
    s.terminalApprovals = [] { return &TerminalApprovals::shared(); };
    // The function itself is stored, not its result: no camera backend is made until someone calls
    // it.
    s.cameraBackend = &platform::makeSystemCameraBackend;
    s.dropWorkflows = [] { return &DropWorkflowStore::shared(); };
    s.newsFeeds = [] { return &FeedStore::shared(); };
    s.newsRead = [] { return &NewsReadStore::shared(); };
    return s;
}

TileServices forLiveTiles(Alarm* alarm, FocusCompanionProgress* focusProgress)
{
    // Starting from the preview bundle means a service added there reaches placed tiles too; only
    // what previews must go without belongs below.
    TileServices s = forPreviews();
    // Both pointers are handed on as they come, with no check for null.
    s.alarm = alarm;
    s.focusProgress = focusProgress;
    s.weather = &WeatherService::shared();
    s.activity = &ActivityService::shared();
    s.disks = &DiskService::shared();
    s.systemData = &SystemDataService::shared();
    // Only placed tiles get the runtime; previews get the store alone.
    s.customRuntime = installedCustomWidgets().runtime;
    s.runningApps = [] { return &platform::RunningApplications::shared(); };
    s.nowPlaying = [] { return &MediaNowPlayingService::shared(); };
    s.audio = &AudioDeviceStore::shared();
    s.mixer = &AppVolumeMixer::shared();
    s.appUsage = &AppUsageService::shared();
    s.trash = [] { return &TrashService::shared(); };
    s.speedTest = &SpeedTestService::shared();
    s.toolbox = &ToolboxService::shared();
    s.textCompare = [] { return &TextDiffSessions::shared(); };
    s.terminalSessions = &TerminalSessions::shared();
    s.sensorUse = &SensorUseMonitor::shared();
    s.remoteImages = [] { return &RemoteImageCache::shared(); };
    return s;
}

} // namespace qv::ApplicationTileServices
