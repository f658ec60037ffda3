/*
 * Feeds a location provider from a recorded NMEA file named by an environment variable, and checks
 * the position it reports on a single request and by continuous updates. RecordedLocation is made
 * before the provider in each test, so the variable is set throughout the provider's life.
 */
#include "platform/GeoLocationProvider.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::platform::GeoLocationProvider;
using qv::platform::LocationProvider;

namespace {

// Points the provider at a recorded NMEA file for the object's lifetime.
struct RecordedLocation {
    explicit RecordedLocation(const QString& file) { qputenv(GeoLocationProvider::NmeaVariable, file.toUtf8()); }
    ~RecordedLocation() { qunsetenv(GeoLocationProvider::NmeaVariable); }
};

const QString berlinRecording = QStringLiteral(QV_LOCATION_RECORDING);

} // namespace

TEST(GeoLocationProvider, ARecordedFileGivesItsFixOnceAndAsUpdates)
{
    RecordedLocation recorded(berlinRecording);
    for (bool continuous : {false, true}) {
        GeoLocationProvider provider;
        ASSERT_TRUE(provider.hasSource());
        std::vector<std::pair<double, double>> fixes;
        int failures = 0;
        QObject::connect(&provider, &LocationProvider::positionUpdated, [&](double lat, double lon) { fixes.emplace_back(lat, lon); });
        QObject::connect(&provider, &LocationProvider::failed, [&] { ++failures; });
        if (continuous)
            provider.startUpdates();
        else
            provider.requestUpdate();
        // A failure ends the wait too, so the next line reports it without sitting out the ten
        // seconds.
        ASSERT_TRUE(qv::test::waitUntil([&] { return !fixes.empty() || failures > 0; }, 10000)) << continuous;
        ASSERT_FALSE(fixes.empty()) << continuous;
        // NMEA writes degrees and minutes, 52 degrees 31.2 minutes being 52.52; the tolerance
        // absorbs the rounding of that conversion.
        EXPECT_NEAR(fixes.front().first, 52.52, 1e-6);
        EXPECT_NEAR(fixes.front().second, 13.405, 1e-6);
        provider.stopUpdates();
    }
}

TEST(GeoLocationProvider, AnUnreadableRecordingMeansNoSource)
{
    QTemporaryDir dir;
    RecordedLocation recorded(dir.filePath(QStringLiteral("missing.nmea")));
    GeoLocationProvider provider;
    EXPECT_FALSE(provider.hasSource());
    provider.requestUpdate(); // harmless without a source
}
