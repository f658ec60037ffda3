#pragma once

#include <memory>

namespace qv {

class Alarm;
class FocusCompanionProgress;
class WeatherService;
class WeatherHub;
class AirQualityService;
class RainRadarService;
class WeatherWarningService;
class NoticeHub;
class SensorStore;
class BluetoothDeviceStore;
class ActivityService;
class DiskService;
class SystemDataService;
class MediaNowPlayingService;
class AmbientSoundService;
class CalendarService;
class AudioDeviceStore;
class AppVolumeMixer;
class RemindersService;
class ClipboardHistory;
class AppUsageService;
class TrashService;
class HomeAssistantService;
class SportsService;
class GitHubService;
class RevenueStore;
class SpeedTestService;
class ToolboxService;
class CurrencyRatesSource;
class TextDiffSessions;
class TerminalSessions;
class TerminalApprovals;
class SensorUseMonitor;
class CurrencyService;
class CryptoService;
class StockService;
class DropWorkflowStore;
class RemoteImageCache;
class FeedStore;
class NewsReadStore;
class CustomStores;
class CustomWidgetStore;
class CustomWidgetRuntime;
namespace platform {
class CameraBackend;
class PortalColorScheme;
class ScreenReaderStatus;
class AppIconCache;
class DesktopEntryIndex;
class RunningApplications;
} // namespace platform

// The application's objects that a tile may use, handed in with its
// environment: a tile never reaches for a process-wide one.
struct TileServices {
    // Live tiles only: previews and captures leave these unset, so they ring
    // nothing, count nothing and draw no live weather reading.
    Alarm* alarm = nullptr;                          // the one alarm every ringing tile shares
    FocusCompanionProgress* focusProgress = nullptr; // where finished focus phases go
    const WeatherService* weather = nullptr;         // the last weather reading
    ActivityService* activity = nullptr;             // processor, memory and program readings, shared by all tiles
    DiskService* disks = nullptr;                    // mounted volumes, read at most once per 20 s for all tiles
    SystemDataService* systemData = nullptr;         // processor, GPU, memory and root-volume load, one 2 s cache
    // What the media players play; made on first use, as it follows the session bus.
    MediaNowPlayingService* (*nowPlaying)() = nullptr;
    AudioDeviceStore* audio = nullptr;               // sound outputs and inputs, volume and mute; retain while shown
    AppVolumeMixer* mixer = nullptr;                 // per-application levels; retain while shown
    AppUsageService* appUsage = nullptr;             // time each application is in front, counted while a tile shows it
    TrashService* (*trash)() = nullptr;              // the home Trash's count, size and emptying; made on first use
    SpeedTestService* speedTest = nullptr;           // the one speed test and its history, for every tile
    ToolboxService* toolbox = nullptr;               // the system tools and keeping awake; retain while shown
    CurrencyRatesSource* currencyRates = nullptr;    // exchange rates by base; none: money shows "—"
    // Made on first use: the texts of the placed Text Compare tiles, one session per instance, in memory only.
    TextDiffSessions* (*textCompare)() = nullptr;
    TerminalSessions* terminalSessions = nullptr;    // the Terminal widgets' sessions of the desktop's process
    SensorUseMonitor* sensorUse = nullptr;           // which programs use the camera and microphone; listens while a tile holds it
    // Pictures named by web addresses (news, avatars, crests), kept in memory for all tiles; made on first use.
    RemoteImageCache* (*remoteImages)() = nullptr;
    // Counters, timers, choices, variables, value history, last answers and alerts of custom widgets.
    CustomStores* custom = nullptr;
    // Keeps custom widgets' sources fetched, files read and readings sampled:
    // live tiles and live captures only, so a still picture fetches nothing.
    CustomWidgetRuntime* customRuntime = nullptr;

    // Every tile, previews included, so that a preview draws as the placed
    // tile does; a tile that finds one unset goes without it.
    WeatherHub* weatherChanges = nullptr;            // one signal after any weather service changes
    WeatherService* place = nullptr;                 // this computer's place, the city it names, its lookups
    AirQualityService* airQuality = nullptr;
    RainRadarService* rainRadar = nullptr;
    WeatherWarningService* warnings = nullptr;
    CurrencyService* currency = nullptr;             // exchange rates; tiles ask only while live
    CryptoService* crypto = nullptr;                 // coin prices and weeks; tiles ask only while live
    StockService* stocks = nullptr;                  // share quotes; tiles ask only while live, settings when told
    NoticeHub* notices = nullptr;                    // commands to tiles, requests from them
    CustomWidgetStore* customWidgets = nullptr;      // the user's custom widget definitions
    // Made on first use, as each subscribes on the session bus: most desktops
    // never ask for them.
    const platform::PortalColorScheme* (*desktopScheme)() = nullptr; // the desktop's light or dark choice
    platform::ScreenReaderStatus* (*screenReader)() = nullptr;
    SensorStore* sensors = nullptr;                  // temperatures and fans; tiles read them only while live
    BluetoothDeviceStore* bluetooth = nullptr;       // paired devices, their batteries, connecting
    // The one ambient sound player, made on first use (it watches logind for sleep).
    AmbientSoundService* (*ambientSound)() = nullptr;
    CalendarService* calendar = nullptr;             // the user's events, read only with their consent
    RemindersService* (*reminders)() = nullptr;      // made on first use; tiles read it only while live
    // Made on first use: the copied texts (memory only; made with the
    // clipboard's count, so what is on it then is never listed), the
    // installed applications and their icons.
    ClipboardHistory* (*clipboard)() = nullptr;
    platform::DesktopEntryIndex* (*applications)() = nullptr;
    platform::AppIconCache* (*appIcons)() = nullptr;
    // Live tiles only, made on first use: which chosen applications run (/proc).
    platform::RunningApplications* (*runningApps)() = nullptr;
    // The user's Home Assistant: address, token, entity states (made on first
    // use; tiles send requests only while live, settings views configure it).
    HomeAssistantService* (*homeAssistant)() = nullptr;
    // The football results, made on first use; tiles ask it only while live, settings list its teams.
    SportsService* (*sports)() = nullptr;
    // The signed-in GitHub user's figures (made on first use; tiles ask only while live).
    GitHubService* (*github)() = nullptr;
    // The user's sales figures and provider keys (made on first use; tiles ask
    // it to load only while live, settings views store keys through it).
    RevenueStore* (*revenue)() = nullptr;
    // The toolbox's service, made on first use: settings ask it which tools this desktop can do.
    ToolboxService* (*toolboxTools)() = nullptr;
    // Monitor commands the user allowed here (preferences), made on first use.
    TerminalApprovals* (*terminalApprovals)() = nullptr;
    // The saved drop workflows and their selection, made on first use.
    DropWorkflowStore* (*dropWorkflows)() = nullptr;
    // The news feeds every News tile and its settings share, and the headlines
    // opened (made on first use; only live tiles load or mark).
    FeedStore* (*newsFeeds)() = nullptr;
    NewsReadStore* (*newsRead)() = nullptr;
    // The system camera a mirror asks for, made when it first starts.
    std::unique_ptr<platform::CameraBackend> (*cameraBackend)() = nullptr;
};

} // namespace qv
