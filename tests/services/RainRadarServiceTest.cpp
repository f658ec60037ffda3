/*
 * Checks the rain radar from its pure helpers (provider choice, times, request addresses, colour
 * cleaning, decoding) up to whole loads. Some load tests run against a local HTTP server that the
 * preferences point the service to; others pass in coroutines as loaders and need no network. The
 * clock is an argument of ensure(), so the tests step through refresh and retry delays without
 * waiting for them. Radar loops are looked up by radarKey(), street maps by key().
 */
#include "services/weather/RainRadarService.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QTimeZone>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Lies off the ten-minute grid on purpose: the current picture is the one of 12:30, and a load at
// this moment is 4 min 56 s after it.
const QDateTime kRadarNow(QDate(2026, 6, 1), QTime(12, 34, 56), QTimeZone::utc());

const RainRadarArea kBerlin{52.52, 13.405, 220, 448, 448, false};

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The fill is a colour that cleaning keeps, so a picture served from here still shows rain after
// it.
QByteArray rainPng(int w = 8, int h = 8)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(0, 150, 255));
    return png(image);
}

// The CRC-32 that PNG chunks use, worked out bit by bit: start with all ones, shift right with the
// reflected polynomial, invert at the end.
quint32 crc32(const QByteArray& data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data) {
        c ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// A real small PNG whose header claims width × height, with a correct checksum.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = rainPng(2, 2);
    // Signature (8), length (4), "IHDR" (4), then width and height.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    // The checksum covers the chunk type and its 13 data bytes, 4 + 13 = 17 from offset 12, and is
    // stored right behind them at 12 + 17 = 29. It has to be computed after both sizes are
    // written, or the header would be refused for its checksum and not for its size.
    qToBigEndian(crc32(bytes.mid(12, 17)), bytes.data() + 29);
    return bytes;
}

// A map server on this machine standing in for one radar host (the street
// map's host a closed port), its picture answer set by `serve`.
struct RadarHost {
    // Declared first, so it is built before the server and outlives it, and it still exists while
    // the destructor body resets the preferences.
    qv::test::ScopedDataHome home;
    qv::test::LocalHttpServer server;
    explicit RadarHost(WeatherHosts::Host host = WeatherHosts::Host::dwd)
    {
        Preferences::resetStandard();
        started = server.start();
        // Without this value the service asks the official server of that host.
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());
        // ensure() wants a street map too. Sending that request elsewhere keeps it off the public
        // server and out of server.targets(), where the tests count 13 radar requests.
        Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::baseMap), QStringLiteral("http://127.0.0.1:9"));
    }
    ~RadarHost() { Preferences::resetStandard(); }
    // Answers on the DWD path only; the NOAA test registers its own path on the server.
    void serve(const QByteArray& png)
    {
        qv::test::LocalHttpServer::Answer picture;
        picture.body = png;
        picture.contentType = "image/png";
        server.serve(QStringLiteral("/geoserver/dwd/wms"), picture);
    }
    // Kept as a flag because a gtest ASSERT cannot be used in a constructor; the tests assert it
    // before they go on.
    bool started = false;
};

} // namespace

TEST(RainRadarService, ProvidersKeysAndTimes)
{
    EXPECT_EQ(RainRadarService::provider(46.4, 4.6), RainRadarProvider::dwd);
    EXPECT_EQ(RainRadarService::provider(49.4, -100), RainRadarProvider::noaa);
    // A place outside both radar boxes has no provider, which is why the result is an optional.
    EXPECT_FALSE(RainRadarService::provider(50, 0));

    // The last field, the dark appearance, is part of key() but not of radarKey(): light and dark
    // share one radar loop but have a street map each.
    const RainRadarArea a{52.52, 13.405, 120, 340, 340, true};
    EXPECT_EQ(a.key(), QStringLiteral("52.520,13.405,120,340x340,1"));
    EXPECT_EQ(a.radarKey(), QStringLiteral("52.520,13.405,120,340x340"));

    // Both loops span 120 minutes in steps of 600 s, which makes 120 / 10 + 1 = 13 times. From
    // 12:30, the DWD loop reaches 60 minutes back and 60 ahead, the NOAA loop 120 back and none
    // ahead.
    const struct {
        RainRadarProvider provider;
        QTime first, last;
    } cases[] = {{RainRadarProvider::dwd, QTime(11, 30), QTime(13, 30)}, {RainRadarProvider::noaa, QTime(10, 30), QTime(12, 30)}};
    for (const auto& c : cases) {
        const QList<QDateTime> t = RainRadarService::times(kRadarNow, c.provider);
        ASSERT_EQ(t.size(), 13);
        EXPECT_EQ(t.front(), QDateTime(kRadarNow.date(), c.first, QTimeZone::utc()));
        EXPECT_EQ(t.back(), QDateTime(kRadarNow.date(), c.last, QTimeZone::utc()));
        for (int i = 1; i < t.size(); ++i)
            EXPECT_EQ(t[i - 1].secsTo(t[i]), 600);
    }
}

TEST(RainRadarService, MapRequestsCarryTheMercatorBoxOfTheArea)
{
    const QUrl origin(QStringLiteral("http://127.0.0.1:9"));
    const QDateTime t(QDate(2026, 6, 1), QTime(12, 30), QTimeZone::utc());
    // The box is 1673014.8 - 1311460.8 = 361554 Mercator units wide. Mercator stretches lengths by
    // 1 / cos(latitude), so at 52.52° that is 361554 × 0.6085, about 220 km on the ground, the
    // third field of the area. The picture is square, so the height is the same.
    EXPECT_EQ(RainRadarService::url(RainRadarProvider::dwd, kBerlin, t, origin).toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:9/geoserver/dwd/wms?service=WMS&version=1.3.0&request=GetMap"
                             "&layers=dwd%3ANiederschlagsradar&styles=&crs=EPSG%3A3857"
                             "&bbox=1311460.8%2C6713922.8%2C1673014.8%2C7075476.8&width=448&height=448"
                             "&format=image%2Fpng&transparent=true&time=2026-06-01T12%3A30%3A00Z"));
    // A wide picture keeps the width and covers less height.
    const RainRadarArea wide{39.0, -95.0, 220, 512, 256, false};
    const QUrl noaa = RainRadarService::url(RainRadarProvider::noaa, wide, t, origin);
    EXPECT_EQ(noaa.path(), QStringLiteral("/geoserver/conus/conus_bref_qcd/ows"));
    EXPECT_TRUE(noaa.query().contains(QStringLiteral("layers=conus_bref_qcd")));
    const auto box = RainRadarService::box(wide);
    EXPECT_NEAR((box.maxX - box.minX) / (box.maxY - box.minY), 2.0, 1e-9);
    // A latitude that is not a number gives an empty address and not a request with a broken box.
    EXPECT_TRUE(RainRadarService::url(RainRadarProvider::dwd, RainRadarArea{qQNaN(), 0, 220, 448, 448, false}, t, origin).isEmpty());
    // Without a preference the official servers are asked.
    EXPECT_EQ(RainRadarService::url(RainRadarProvider::noaa, wide, t).host(), QStringLiteral("opengeo.ncep.noaa.gov"));
    EXPECT_EQ(RainRadarService::url(RainRadarProvider::dwd, wide, t).host(), QStringLiteral("maps.dwd.de"));
}

TEST(RainRadarService, CleaningClearsTheDwdBackgroundColours)
{
    // The pairs mark where cleaning draws its lines: the grey 128 goes while the darker grey 80
    // stays, and the same pink goes at alpha 100 but stays at 130. The last pixel is transparent
    // from the start and has to remain so.
    const struct {
        QColor colour;
        bool stays;
    } cases[] = {
        {QColor(128, 128, 128), false},    {QColor(230, 40, 230), false},     {QColor(80, 80, 80), true},
        {QColor(0, 150, 255), true},       {QColor(200, 120, 190, 100), false}, {QColor(200, 120, 190, 130), true},
        {QColor(0, 0, 0, 0), false},
    };
    // One pixel per case. The format is not premultiplied, so the half-transparent colours reach
    // cleaned() without rounding, and PNG keeps them exactly.
    QImage image(int(std::size(cases)), 1, QImage::Format_ARGB32);
    for (int i = 0; i < int(std::size(cases)); ++i)
        image.setPixelColor(i, 0, cases[i].colour);
    const auto out = RainRadarService::cleaned(png(image));
    ASSERT_TRUE(out);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(out->pixelColor(i, 0).alpha() != 0, cases[i].stays) << cases[i].colour.name(QColor::HexArgb).toStdString();
}

TEST(RainRadarService, PicturesDecodeOnlyWithinTheirLimits)
{
    EXPECT_TRUE(RainRadarService::decode(rainPng()));
    // The control for the next line: a rewritten header with the true size still decodes, so the
    // 60000 × 60000 one is refused for its size and not for a bad checksum. At four bytes a pixel
    // it would take 14.4 GB.
    EXPECT_TRUE(RainRadarService::decode(pngClaiming(2, 2)));
    EXPECT_FALSE(RainRadarService::decode(pngClaiming(60000, 60000)));
    EXPECT_FALSE(RainRadarService::decode(QByteArray("<html>busy</html>")));
    EXPECT_FALSE(RainRadarService::cleaned(QByteArray()));
}

TEST(RainRadarService, LoadsTheLoopFromTheMapServerCurrentPictureFirst)
{
    RadarHost host;
    ASSERT_TRUE(host.started);
    host.serve(rainPng());
    qv::test::LocalHttpServer& server = host.server;

    RainRadarService service;
    const QString k = kBerlin.radarKey();
    service.ensure(kBerlin, kRadarNow);
    service.ensure(kBerlin, kRadarNow.addSecs(1)); // already loading
    test::waitUntil([&] { return !service.isLoading(k); });
    // The log is in the order of the requests, so its front shows which picture was asked first:
    // 12:30, the last grid time before now. The frames further down are sorted by time instead.
    const QStringList targets = server.targets();
    ASSERT_EQ(targets.size(), 13);
    EXPECT_TRUE(targets.front().contains(QStringLiteral("bbox=1311460.8%2C6713922.8%2C1673014.8%2C7075476.8")));
    EXPECT_TRUE(targets.front().endsWith(QStringLiteral("time=2026-06-01T12%3A30%3A00Z"))) << targets.front().toStdString();
    const QList<RainRadarFrame> frames = service.frames(k);
    ASSERT_EQ(frames.size(), 13);
    EXPECT_EQ(frames.front().time, QDateTime(kRadarNow.date(), QTime(11, 30), QTimeZone::utc()));
    EXPECT_EQ(frames.back().time, QDateTime(kRadarNow.date(), QTime(13, 30), QTimeZone::utc()));
    EXPECT_TRUE(service.error(k).isEmpty());

    // Not again within 300 s; then only the pictures fetched less than ten
    // minutes after their time (12:30 onward) are asked again.
    service.ensure(kBerlin, kRadarNow.addSecs(299));
    EXPECT_FALSE(service.isLoading(k));
    // The clock is now 12:39:56, still before 12:40, so the loop covers the same 13 times and only
    // the age of the pictures decides what is asked.
    service.ensure(kBerlin, kRadarNow.addSecs(300));
    test::waitUntil([&] { return !service.isLoading(k); });
    // The picture of 12:20 was fetched 14 min 56 s after its time and is settled, as are the five
    // before it. The seven from 12:30 to 13:30 are asked again.
    EXPECT_EQ(server.targets().size(), 13 + 7);
    EXPECT_EQ(service.frames(k).size(), 13);
}

TEST(RainRadarService, KeepsPicturesNoLargerThanAskedAndTheLoopsOfEightAreas)
{
    RadarHost host;
    ASSERT_TRUE(host.started);
    host.serve(rainPng(1200, 900));

    RainRadarService service;
    QStringList keys;
    for (int i = 0; i < 9; ++i) {
        RainRadarArea area = kBerlin;
        area.longitude += i * 0.1;
        keys << area.radarKey();
        // Each area loads one second after the one before and is waited for, so the first area is
        // clearly the oldest when the ninth arrives.
        service.ensure(area, kRadarNow.addSecs(i));
        test::waitUntil([&] { return !service.isLoading(keys.last()); });
    }
    // A server's 1200 x 900 for a 448 x 448 tile is kept at 448 x 448.
    ASSERT_EQ(service.frames(keys.last()).size(), 13);
    EXPECT_EQ(service.frames(keys.last()).front().image.size(), QSize(448, 448));
    // The ninth area's loop let the first one's go.
    EXPECT_TRUE(service.frames(keys.first()).isEmpty());
    EXPECT_EQ(service.frames(keys.at(1)).size(), 13);
    // Shown again, the first area loads two minutes on, not at its refresh.
    RainRadarArea first = kBerlin;
    service.ensure(first, kRadarNow.addSecs(60));
    EXPECT_FALSE(service.isLoading(keys.first()));
    // 129 s is more than two minutes whether counted from the first area's load at 0 s or from the
    // ninth's at 8 s, and still well short of the 300 s refresh.
    service.ensure(first, kRadarNow.addSecs(8 + 121));
    test::waitUntil([&] { return !service.isLoading(keys.first()); });
    EXPECT_EQ(service.frames(keys.first()).size(), 13);
}

TEST(RainRadarService, AnswersThatAreNoPictureFailAndRetryAfter120Seconds)
{
    RadarHost host(WeatherHosts::Host::noaaRadar);
    ASSERT_TRUE(host.started);
    qv::test::LocalHttpServer& server = host.server;
    const QString path = QStringLiteral("/geoserver/conus/conus_bref_qcd/ows");
    const RainRadarArea kansas{39.0, -95.0, 220, 256, 256, false};
    const QString k = kansas.radarKey();

    // Six answers that must all count as failures, each for its own reason: an XML error, an HTML
    // page, 5 MiB that are no picture, a body that never ends, a small file claiming a giant size,
    // and an error status.
    qv::test::LocalHttpServer::Answer exception;
    exception.body = "<?xml version=\"1.0\"?><ServiceExceptionReport/>";
    exception.contentType = "text/xml";
    qv::test::LocalHttpServer::Answer html;
    html.body = "<html>maintenance</html>";
    html.contentType = "text/html";
    qv::test::LocalHttpServer::Answer huge;
    huge.body = QByteArray(5 * 1024 * 1024, 'x');
    huge.contentType = "image/png";
    qv::test::LocalHttpServer::Answer endless;
    endless.body = QByteArray(64 * 1024, 'x');
    endless.contentType = "image/png";
    endless.endless = true;
    qv::test::LocalHttpServer::Answer giant;
    giant.body = pngClaiming(60000, 60000);
    giant.contentType = "image/png";
    qv::test::LocalHttpServer::Answer notFound;
    notFound.status = 500;
    // The body is a good picture, so only the status 500 can make this answer fail.
    notFound.body = rainPng();
    notFound.contentType = "image/png";

    RainRadarService service;
    // Moves on by 120 s per round. Each round thus checks that 119 s is too soon, and the next
    // one, with its 13 new requests, that 120 s is enough.
    QDateTime now = kRadarNow;
    for (const auto& answer : {exception, html, huge, endless, giant, notFound}) {
        server.serve(path, answer);
        server.clearLog();
        // A difference is taken so that bytes sent in earlier rounds do not count against the
        // limit.
        const qint64 sentBefore = server.bodyBytesSent();
        service.ensure(kansas, now);
        test::waitUntil([&] { return !service.isLoading(k); }, 15000);
        EXPECT_EQ(server.targets().size(), 13) << answer.contentType.toStdString();
        EXPECT_TRUE(service.frames(k).isEmpty()) << answer.contentType.toStdString();
        EXPECT_EQ(service.error(k), QStringLiteral("The radar can\u2019t be reached right now."));
        // Each picture is cut off near its cap, not read to the end; the kernel
        // may hold more of each connection in flight while a loaded reader waits.
        if (answer.endless) {
            EXPECT_LT(server.bodyBytesSent() - sentBefore,
                      13 * (RainRadarService::PictureCap + qv::test::LocalHttpServer::kernelInFlightBytes()));
        }
        // Tried again 120 s after the failed load began, not sooner.
        service.ensure(kansas, now.addSecs(119));
        EXPECT_FALSE(service.isLoading(k));
        now = now.addSecs(120);
    }

    // A good answer clears the message.
    qv::test::LocalHttpServer::Answer picture;
    picture.body = rainPng();
    picture.contentType = "image/png";
    server.serve(path, picture);
    service.ensure(kansas, now);
    test::waitUntil([&] { return !service.isLoading(k); });
    EXPECT_EQ(service.frames(k).size(), 13);
    EXPECT_TRUE(service.error(k).isEmpty());
}

TEST(RainRadarService, KeepsSettledPicturesAndTheLoopWhenSomeFail)
{
    int calls = 0;
    bool failing = false;
    // The loader returns without suspending, so a whole load is over when ensure() returns and the
    // counts can be checked at once. The captured variables are declared before the service and
    // outlive it.
    RainRadarService service([&](RainRadarProvider, RainRadarArea, QDateTime) -> QCoro::Task<std::optional<QImage>> {
        ++calls;
        if (failing)
            co_return std::nullopt;
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        co_return image;
    }, nullptr, [](RainRadarArea) -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; });
    const QString k = kBerlin.radarKey();
    service.ensure(kBerlin, kRadarNow);
    EXPECT_EQ(calls, 13);
    // Twenty minutes on, everything fails: the settled pictures still in the
    // loop stay and no message appears; those that left the loop are gone.
    failing = true;
    service.ensure(kBerlin, kRadarNow.addSecs(1200));
    // At 12:54:56 the loop runs from 11:50 to 13:50. The four pictures from 11:50 to 12:20 were
    // settled when fetched and are not asked again, which leaves 13 - 4 = 9 requests. The older
    // copies of 12:30 and later were not settled and are not kept when their reload fails.
    EXPECT_EQ(calls, 13 + 9);
    const QList<RainRadarFrame> frames = service.frames(k);
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames.front().time, QDateTime(kRadarNow.date(), QTime(11, 50), QTimeZone::utc()));
    EXPECT_EQ(frames.back().time, QDateTime(kRadarNow.date(), QTime(12, 20), QTimeZone::utc()));
    // An error is shown only when no picture is left, and here four are.
    EXPECT_TRUE(service.error(k).isEmpty());
    // Nothing outside the two radar boxes.
    service.ensure(RainRadarArea{50, 0, 220, 448, 448, false}, kRadarNow);
    EXPECT_EQ(calls, 13 + 9);
}

// The street map is asked for every area, inside a radar's box or not, once
// per area and appearance; one that failed is asked again 120 s on.
TEST(RainRadarService, LoadsOneStreetMapPerAreaAndAppearance)
{
    QList<RainRadarArea> asked;
    bool failing = true;
    // The radar loader fails throughout, so the test shows that street maps load and stay
    // independently of the radar.
    RainRadarService service(
        [](RainRadarProvider, RainRadarArea, QDateTime) -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; },
        nullptr,
        [&](RainRadarArea area) -> QCoro::Task<std::optional<QImage>> {
            asked << area;
            if (failing)
                co_return std::nullopt;
            QImage image(area.pixelWidth, area.pixelHeight, QImage::Format_ARGB32_Premultiplied);
            image.fill(area.dark ? Qt::black : Qt::white);
            co_return image;
        });
    const RainRadarArea paris{48.857, 2.352, 220, 256, 256, false};
    service.ensure(paris, kRadarNow);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(service.map(paris.key()).isNull());
    service.ensure(paris, kRadarNow.addSecs(119));
    EXPECT_EQ(asked.size(), 1);
    failing = false;
    service.ensure(paris, kRadarNow.addSecs(120));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(service.map(paris.key()).size(), QSize(256, 256));
    // Unlike a radar loop, a map that has loaded is not refreshed: 900 s later there is no new
    // request.
    service.ensure(paris, kRadarNow.addSecs(900));
    EXPECT_EQ(asked.size(), 2);

    RainRadarArea night = paris;
    night.dark = true;
    // ensureMap() loads the street map alone. The dark one gets its own entry and leaves the light
    // one in place.
    service.ensureMap(night, kRadarNow);
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(service.map(night.key()).pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(service.map(paris.key()).pixelColor(0, 0), QColor(Qt::white));

    // Eight maps are kept; the ninth pushes out the oldest (the light one).
    for (int size = 320; size <= 704; size += 64)
        service.ensureMap(RainRadarArea{48.857, 2.352, 220, size, size, false}, kRadarNow);
    // The sizes 320 to 704 in steps of 64 make seven maps, nine with the light and the dark one.
    // The light map goes although it was asked for with a later clock value and read last, so
    // neither of these protects an entry. In total 3 + 7 = 10 requests were made.
    EXPECT_TRUE(service.map(paris.key()).isNull());
    EXPECT_FALSE(service.map(night.key()).isNull());
    EXPECT_EQ(asked.size(), 10);
}
