/*
 * Runs a table of downloads against a table of misbehaving answers, with a fresh local server for
 * each pair. The weather downloads reach it through host addresses in the standard preferences,
 * while the notice feed and the wish are handed its address directly. Each run blocks until its
 * download has ended; then the bytes the server sent and the time taken are held against the
 * limits. The preferences and the reader's time scale are shared by the whole process, so the test
 * puts both back.
 */
#include "services/network/BoundedReader.h"
#include "services/weather/AirQualityCache.h"
#include "services/weather/AirQualityService.h"
#include "services/weather/IPLocation.h"
#include "services/weather/MapTiles.h"
#include "services/weather/PlaceSearch.h"
#include "services/weather/RainRadarService.h"
#include "services/weather/ReverseGeocoder.h"
#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherForecast.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WeatherWarningService.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "ui/notices/NoticeEngine.h"
#include "ui/notices/NoticeService.h"
#include "ui/notices/UpdateWishService.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::LocalHttpServer;

// Every download the program makes, against a host that answers without end,
// with a false length, or too slowly: each ends near its cap and within its
// time, even when this thread is busy while the bytes come in.

namespace {

struct Site {
    const char* name;
    // A site may make several requests, so the test multiplies this by the number the server saw.
    // With 0, as for the wish, only bytes still in flight are allowed for.
    qint64 cap; // of one request
    // Has to return only when the download is over, since the server goes away at the end of the
    // round. The weather sites ignore the origin, because they find it in the preferences.
    std::function<void(const QUrl& origin)> run;
};

// Runs an event loop until the coroutine ends, so sockets and timers keep working meanwhile. The
// result is dropped: only traffic and time matter here.
template <typename T>
void wait(QCoro::Task<T> task)
{
    QCoro::waitFor(std::move(task));
}

std::vector<Site> sites(const QString& dataDir)
{
    // Being constexpr, these can be used in the lambdas without a capture. The lambdas run after
    // this function has returned, so whatever else they need is captured by copy.
    constexpr double lat = 52.52, lon = 13.405;
    const RainRadarArea area{lat, lon, 220, 448, 448, false};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return {
        {"forecast", WeatherFetch::ForecastCap, [](const QUrl&) {
             AirQualityCache cache;
             wait(WeatherForecast::fetchForecast(lat, lon, cache));
         }},
        {"air quality of the weather", WeatherFetch::SmallCap, [](const QUrl&) { wait(AirQualityCache::fetchAirQuality(lat, lon)); }},
        {"air quality", WeatherFetch::SmallCap, [](const QUrl&) { wait(AirQualityService::fetch(lat, lon)); }},
        {"place search", WeatherFetch::SmallCap, [](const QUrl&) { wait(PlaceSearch::searchCities(QStringLiteral("Berlin"))); }},
        {"reverse geocoding", WeatherFetch::SmallCap, [](const QUrl&) { wait(ReverseGeocoder::placeInfo(lat, lon)); }},
        {"address location", WeatherFetch::SmallCap, [](const QUrl&) { wait(IPLocator::fetchIPLocation()); }},
        {"warnings DWD", WeatherFetch::WarningsCap, [](const QUrl&) { wait(WeatherWarningService::fetch(RainRadarProvider::dwd, lat, lon)); }},
        {"warnings NWS", WeatherFetch::WarningsCap, [](const QUrl&) { wait(WeatherWarningService::fetch(RainRadarProvider::noaa, 40.71, -74.0)); }},
        {"radar frame DWD", RainRadarService::PictureCap, [area, now](const QUrl&) {
             wait(RainRadarService::fetch(RainRadarProvider::dwd, area, RainRadarService::times(now, RainRadarProvider::dwd).first()));
         }},
        {"radar frame NOAA", RainRadarService::PictureCap, [now](const QUrl&) {
             // The American service is asked about a place in its own area, not the one in Berlin
             // used above.
             const RainRadarArea newYork{40.71, -74.0, 220, 448, 448, false};
             wait(RainRadarService::fetch(RainRadarProvider::noaa, newYork, RainRadarService::times(now, RainRadarProvider::noaa).first()));
         }},
        {"map tiles", RainRadarService::PictureCap, [dataDir](const QUrl&) {
             // The box is square, 361554 units each way, to match the 448 by 448 picture.
             MapTiles tiles(dataDir + QStringLiteral("/map-tiles"));
             wait(tiles.map(MercatorBox{1311460.8, 6713922.8, 1673014.8, 7075476.8}, 448, 448, false));
         }},
        {"notice feed", NoticeEngine::MaxFeedBytes, [dataDir](const QUrl& origin) {
             // A preferences file of its own, declared before the service that points to it so
             // that it outlives the service.
             Preferences preferences(dataDir + QStringLiteral("/notices-defaults.json"));
             NoticeService::Setup setup;
             setup.preferences = &preferences;
             setup.feedAddress = origin.toString() + QStringLiteral("/campaign.json");
             setup.timeoutMs = 10000;
             NoticeService service(std::move(setup));
             service.refresh();
             // Only stops a hang from lasting forever; the limit that counts is the 10 seconds
             // checked in the test.
             QDeadlineTimer deadline(60000);
             while (service.isFetching() && !deadline.hasExpired())
                 QTest::qWait(5);
         }},
        // A wish is sent; of its answer only the status is read.
        {"wish", 0, [](const QUrl& origin) {
             // The service reports through a callback, so the loop below keeps events running
             // until the callback has set the flag.
             UpdateWishService::Setup setup;
             setup.endpoint = origin.resolved(QUrl(QStringLiteral("/api/wishes")));
             setup.timeoutMs = 15000;
             UpdateWishService service(setup);
             bool done = false;
             service.send(QStringLiteral("More clocks"), std::nullopt, [&done](std::optional<UpdateWishService::Failure>) { done = true; });
             QDeadlineTimer deadline(60000);
             while (!done && !deadline.hasExpired())
                 QTest::qWait(5);
         }},
    };
}

struct Kind {
    const char* name;
    LocalHttpServer::Answer answer;
    // Handed to BoundedReader for the run; 1 is the normal value, restored afterwards.
    double timeScale = 1.0;
    // How long the test's thread sleeps, starting about 30 ms into the run; 0 leaves it free.
    int busyMs = 0;
};

std::vector<Kind> kinds()
{
    LocalHttpServer::Answer endless;
    endless.body = QByteArray(64 * 1024, 'x');
    endless.endless = true;
    endless.paceMs = 0; // as fast as the socket takes it
    LocalHttpServer::Answer lyingShort = endless;
    // Promises 100 bytes and then keeps sending, so the declared length cannot be what the reader
    // relies on.
    lyingShort.declaredLength = 100;
    LocalHttpServer::Answer lyingHuge = endless;
    // Declares 1 TiB. The LL matters, as shifting a 32-bit int that far is undefined.
    lyingHuge.declaredLength = 1LL << 40;
    // Never silent for long, never done.
    LocalHttpServer::Answer slow;
    // 16 bytes every 20 ms are about 800 bytes a second, so 16 KiB would take some 20 seconds. The
    // answer therefore cannot run out within the 10 seconds allowed, and the download has to give
    // up by itself.
    slow.body = QByteArray(16, 'x');
    slow.endless = true;
    slow.paceMs = 20;
    slow.endlessLimit = 16 * 1024;
    return {{"endless chunked", endless, 1.0, 400},
            {"short false length", lyingShort, 1.0, 400},
            {"huge false length", lyingHuge, 1.0, 0},
            {"slow", slow, 0.02, 0}};
}

} // namespace

TEST(DownloadSites, EachEndsNearItsCapAndInItsTime)
{
    qv::test::ScopedDataHome home;
    // Bytes the server has handed to the kernel count as sent even if the program never reads
    // them, so each request gets this much on top of its cap.
    const qint64 inFlight = LocalHttpServer::kernelInFlightBytes();
    for (const Kind& kind : kinds()) {
        for (const Site& site : sites(home.dataDir())) {
            SCOPED_TRACE(std::string(kind.name) + " / " + site.name);
            // A host of its own each time: no connection is shared with the last answer.
            LocalHttpServer server;
            // On a thread of its own the server goes on sending while this one sleeps, which is
            // what the busy kinds are about.
            ASSERT_TRUE(server.startOnOwnThread());
            server.serveAll(kind.answer);
            // Drops what the last round left before each weather host is pointed at the new
            // server.
            Preferences::resetStandard();
            for (const WeatherHosts::Host host : WeatherHosts::all())
                Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());
            // Changed only after the ASSERT above, so a server that fails to start cannot leave a
            // changed scale behind for later tests.
            BoundedReader::setTimeScaleForTesting(kind.timeScale);
            // The first answer comes in while this thread is held up.
            if (kind.busyMs > 0)
                QTimer::singleShot(30, [busy = kind.busyMs] { QThread::msleep(busy); });
            QElapsedTimer clock;
            clock.start();
            site.run(server.origin());
            const qint64 elapsed = clock.elapsed();
            BoundedReader::setTimeScaleForTesting(1.0);

            const qint64 requests = server.requestLines().size();
            // A site that never asked the server would prove nothing about its limits.
            EXPECT_GE(requests, 1);
            EXPECT_LT(server.bodyBytesSent(), requests * (site.cap + inFlight)) << server.bodyBytesSent();
            EXPECT_LT(elapsed, 10000);
        }
    }
    Preferences::resetStandard();
}
