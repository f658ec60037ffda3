#include "services/weather/MapTiles.h"
#include "services/weather/RainRadarService.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <cmath>

using namespace qv;

namespace {

constexpr double kHalf = 20037508.342789244;

// The radar's box of Berlin at region zoom on a large tile (448 pixels).
const MercatorBox kBerlinBox{1311460.8, 6713922.8, 1673014.8, 7075476.8};

QByteArray tilePng(const QColor& colour)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

double meanLightness(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            sum += image.pixelColor(x, y).lightnessF();
    return sum / ((image.height() + 7) / 8) / ((image.width() + 7) / 8);
}

// A private cache and the base-map host on 127.0.0.1, serving Berlin's four
// tiles (zoom 7) after `delayMs`, to be kept an hour.
struct TileSite {
    explicit TileSite(int delayMs)
    {
        Preferences::resetStandard();
        started = server.start();
        Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::baseMap), server.origin().toString());
        tile.body = tilePng(QColor(240, 235, 225));
        tile.contentType = "image/png";
        tile.delayMs = delayMs;
        tile.headers = {{"Cache-Control", "max-age=3600"}};
        for (const QString& p : paths)
            server.serve(p, tile);
    }
    ~TileSite() { Preferences::resetStandard(); }

    test::ScopedDataHome home;
    test::LocalHttpServer server;
    bool started = false;
    test::LocalHttpServer::Answer tile;
    const QStringList paths{"/7/68/41.png", "/7/69/41.png", "/7/68/42.png", "/7/69/42.png"};
};

} // namespace

TEST(MapTiles, ZoomAndTilesCoverTheBox)
{
    using T = MapTiles::Tile;
    EXPECT_EQ(MapTiles::zoomFor(kBerlinBox, 448), 7);
    EXPECT_EQ(MapTiles::tilesFor(kBerlinBox, 7), (QList<T>{{7, 68, 41}, {7, 69, 41}, {7, 68, 42}, {7, 69, 42}}));
    // The largest picture of the widest zoom stays within a few tiles a side.
    const MercatorBox country{-450000 * 1.6, 6e6, 450000 * 1.6, 6e6 + 900000 * 1.6};
    EXPECT_LE(MapTiles::tilesFor(country, MapTiles::zoomFor(country, 1280)).size(), 36);
    // Across the date line the columns run on; rows end at the poles.
    const QList<T> dateLine = MapTiles::tilesFor({kHalf - 1000, -1000, kHalf + 1000, 1000}, 1);
    EXPECT_EQ(dateLine, (QList<T>{{1, 1, 0}, {1, 2, 0}, {1, 1, 1}, {1, 2, 1}}));
    EXPECT_EQ(MapTiles::tilesFor({-1000, kHalf - 1000, 1000, kHalf * 3}, 1), (QList<T>{{1, 0, 0}, {1, 1, 0}}));
    EXPECT_TRUE(MapTiles::tilesFor({NAN, 0, 1, 1}, 3).isEmpty());
    EXPECT_TRUE(MapTiles::tilesFor({0, 0, 2 * kHalf, 2 * kHalf}, 10).isEmpty()); // far too many
    EXPECT_EQ(MapTiles::zoomFor({0, 0, INFINITY, 1}, 448), 0);
}

TEST(MapTiles, ComposesTheBoxFromItsTilesAndMutesIt)
{
    // The four tiles of zoom 1, one colour each; the box is the north-west quarter and a half.
    const QList<QPair<MapTiles::Tile, QImage>> tiles = [] {
        QList<QPair<MapTiles::Tile, QImage>> out;
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < 4; ++i) {
            QImage image(256, 256, QImage::Format_ARGB32);
            image.fill(colours[i]);
            out << qMakePair(MapTiles::Tile{1, i % 2, i / 2}, image);
        }
        return out;
    }();
    const QImage whole = MapTiles::compose({-kHalf, -kHalf, kHalf, kHalf}, 1, tiles, 100, 100);
    EXPECT_EQ(whole.pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(whole.pixelColor(75, 25), QColor(Qt::green));
    EXPECT_EQ(whole.pixelColor(25, 75), QColor(Qt::blue));
    EXPECT_EQ(whole.pixelColor(75, 75), QColor(Qt::yellow));
    const QImage west = MapTiles::compose({-kHalf, 0, 0, kHalf}, 1, tiles.mid(0, 1), 40, 80);
    EXPECT_EQ(west.size(), QSize(40, 80));
    EXPECT_EQ(west.pixelColor(39, 79), QColor(Qt::red));

    QImage light = whole, dark = whole;
    MapTiles::mute(light, false);
    MapTiles::mute(dark, true);
    const QColor grey = light.pixelColor(25, 25);
    EXPECT_LT(grey.hsvSaturationF(), 0.35) << "red stays nearly grey";
    EXPECT_LT(meanLightness(dark) + 0.15, meanLightness(light));
}

TEST(MapTiles, ExpiryFollowsTheServerForAtLeastSevenDays)
{
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    struct Case {
        QList<QPair<QByteArray, QByteArray>> headers;
        qint64 days;
    };
    const Case cases[] = {
        {{}, 7},
        {{{"Cache-Control", "max-age=86400"}}, 7},
        {{{"cache-control", "public, max-age=2592000, stale-while-revalidate=604800"}}, 30},
        {{{"Expires", "Sun, 21 Jun 2026 12:00:00 GMT"}}, 20},
        {{{"Cache-Control", "max-age=99999999999"}}, 365},
        {{{"Cache-Control", "max-age=oops"}, {"Expires", "yesterday"}}, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(now.daysTo(MapTiles::expiry(c.headers, now)), c.days) << (c.headers.isEmpty() ? "" : c.headers[0].second.data());
}

// Berlin's four tiles are asked for once, at most two at a time, with a
// User-Agent naming Quorvane, and kept on disk: the dark map of the same
// area reads them from there. An expired tile the server then refuses is
// still used; an area whose tiles cannot be had gives no map.
TEST(MapTiles, FetchesAnAreasTilesOnceTwoAtATimeAndKeepsThemOnDisk)
{
    TileSite site(120);
    ASSERT_TRUE(site.started);
    test::LocalHttpServer& server = site.server;
    const test::LocalHttpServer::Answer& tile = site.tile;
    const QStringList& paths = site.paths;

    MapTiles tiles;
    auto mapOf = [&](bool dark) {
        std::optional<std::optional<QImage>> result;
        auto run = [&]() -> QCoro::Task<> { result = co_await tiles.map(kBerlinBox, 448, 448, dark); };
        run();
        qsizetype open = 0;
        EXPECT_TRUE(test::waitUntil([&] {
            const qsizetype answered = server.bodyBytesSent() / tile.body.size();
            open = std::max(open, server.requestLines().size() - answered);
            return result.has_value();
        }));
        EXPECT_LE(open, 2);
        return result ? *result : std::nullopt;
    };
    const std::optional<QImage> light = mapOf(false);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->size(), QSize(448, 448));
    for (const QString& p : paths)
        EXPECT_EQ(server.count(p), 1) << p.toStdString();
    for (const QByteArray& headers : server.requestHeaders())
        EXPECT_TRUE(headers.contains("User-Agent: Quorvane")) << headers.toStdString();
    const QString stored = site.home.path() + QStringLiteral("/cache/quorvane/map-tiles/127.0.0.1_%1/7/68/41.png").arg(server.origin().port());
    ASSERT_TRUE(QFileInfo::exists(stored));
    EXPECT_GE(QDateTime::currentDateTimeUtc().daysTo(QFileInfo(stored).lastModified()), 6);

    const std::optional<QImage> dark = mapOf(true);
    ASSERT_TRUE(dark);
    EXPECT_EQ(server.requestLines().size(), 4);
    EXPECT_LT(meanLightness(*dark), meanLightness(*light));

    // Expired, and one tile now refused: the old copy of that tile fills in.
    for (const QString& p : paths) {
        QFile f(QFileInfo(stored).path() + QStringLiteral("/../..") + p);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime);
    }
    test::LocalHttpServer::Answer refused;
    refused.status = 503;
    refused.body = tile.body; // the same length, so the count of answers above holds
    server.serve(paths[0], refused);
    EXPECT_TRUE(mapOf(false));
    EXPECT_EQ(server.requestLines().size(), 8);

    // Tiles the server does not have: no map, and nothing written.
    const MercatorBox elsewhere{0, 0, 100000, 100000};
    std::optional<std::optional<QImage>> none;
    auto run = [&]() -> QCoro::Task<> { none = co_await tiles.map(elsewhere, 256, 256, false); };
    run();
    ASSERT_TRUE(test::waitUntil([&] { return none.has_value(); }));
    EXPECT_FALSE(*none);
}

// Two maps of the same place at the same time (light and dark) share each tile's one request.
TEST(MapTiles, MapsLoadingTogetherAskForEachTileOnce)
{
    TileSite site(50);
    ASSERT_TRUE(site.started);

    MapTiles tiles;
    std::optional<std::optional<QImage>> light, dark;
    auto run = [&tiles](std::optional<std::optional<QImage>>& into, bool night) -> QCoro::Task<> {
        into = co_await tiles.map(kBerlinBox, 448, 448, night);
    };
    run(light, false);
    run(dark, true);
    ASSERT_TRUE(test::waitUntil([&] { return light && dark; }));
    EXPECT_TRUE(*light && *dark);
    for (const QString& p : site.paths)
        EXPECT_EQ(site.server.count(p), 1) << p.toStdString();
}
