#include "services/ApplicationTileServices.h"
#include "services/activity/ActivityService.h"
#include "services/audio/AppVolumeMixer.h"
#include "services/audio/AudioDeviceStore.h"
#include "services/disks/DiskService.h"
#include "services/reminders/RemindersService.h"
#include "services/speedtest/SpeedTestService.h"
#include "services/system/SystemDataService.h"
#include "services/terminal/TerminalApprovals.h"
#include "services/terminal/TerminalSessions.h"

#include "model/NoticeHub.h"
#include "platform/PortalColorScheme.h"
#include "platform/ScreenReaderStatus.h"
#include "services/personal/FocusCompanionProgress.h"
#include "services/weather/AirQualityService.h"
#include "services/weather/RainRadarService.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WeatherWarningService.h"
#include "support/FakeSound.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Every service a preview and a placed tile share: each set, each the process's own.
void expectSharedServices(const TileServices& s)
{
    EXPECT_EQ(s.weatherChanges, &WeatherHub::shared());
    EXPECT_EQ(s.place, &WeatherService::shared());
    EXPECT_EQ(s.airQuality, &AirQualityService::shared());
    EXPECT_EQ(s.rainRadar, &RainRadarService::shared());
    EXPECT_EQ(s.warnings, &WeatherWarningService::shared());
    EXPECT_EQ(s.notices, &NoticeHub::shared());
    ASSERT_TRUE(s.desktopScheme);
    EXPECT_EQ(s.desktopScheme(), &platform::PortalColorScheme::shared());
    ASSERT_TRUE(s.screenReader);
    EXPECT_EQ(s.screenReader(), &platform::ScreenReaderStatus::shared());
    ASSERT_TRUE(s.reminders);
    EXPECT_EQ(s.reminders(), &RemindersService::shared());
    ASSERT_TRUE(s.terminalApprovals);
    EXPECT_EQ(s.terminalApprovals(), &TerminalApprovals::shared());
}

} // namespace

// A preview draws as the placed tile does, but never rings, counts focus or
// shows the live weather reading; a placed tile gets all of it.
TEST(ApplicationTileServices, PreviewsShareTheReadingServicesButNoLiveOnes)
{
    const TileServices preview = ApplicationTileServices::forPreviews();
    expectSharedServices(preview);
    EXPECT_EQ(preview.alarm, nullptr);
    EXPECT_EQ(preview.focusProgress, nullptr);
    EXPECT_EQ(preview.weather, nullptr);
    // Previews draw their demo: no machine readings behind the sampling switch.
    EXPECT_EQ(preview.activity, nullptr);
    EXPECT_EQ(preview.disks, nullptr);
    EXPECT_EQ(preview.systemData, nullptr);
    EXPECT_EQ(preview.audio, nullptr);
    EXPECT_EQ(preview.mixer, nullptr);
    EXPECT_EQ(preview.speedTest, nullptr);
    // No command of a preview reaches the desktop's Terminal sessions.
    EXPECT_EQ(preview.terminalSessions, nullptr);

    test::FakeAlarm alarm;
    FocusCompanionProgress progress;
    const TileServices live = ApplicationTileServices::forLiveTiles(alarm.alarm, &progress);
    expectSharedServices(live);
    EXPECT_EQ(live.alarm, alarm.alarm);
    EXPECT_EQ(live.focusProgress, &progress);
    EXPECT_EQ(live.weather, &WeatherService::shared());
    EXPECT_EQ(live.activity, &ActivityService::shared());
    EXPECT_EQ(live.disks, &DiskService::shared());
    EXPECT_EQ(live.systemData, &SystemDataService::shared());
    EXPECT_EQ(live.audio, &AudioDeviceStore::shared());
    EXPECT_EQ(live.mixer, &AppVolumeMixer::shared());
    EXPECT_EQ(live.speedTest, &SpeedTestService::shared());
    EXPECT_EQ(live.terminalSessions, &TerminalSessions::shared());
}
