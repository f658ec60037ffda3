/*
 * Builds a greyed street map for a Web Mercator box out of raster tiles, with a disk cache in
 * front of the tile host. A call to map picks a zoom, lists the tiles, starts a fetch for each of
 * them, and composes and mutes the picture when they have ended; one missing tile means no map.
 * The fetches are coroutines that share a connection count, a set of files in flight and a list of
 * waiting handles without a lock, so they belong on the object's own thread. The cache has no
 * index: a file's path names the tile and its modification time says when it expires.
 */
#include "services/weather/MapTiles.h"

#include "services/weather/RainRadarService.h"
#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherLog.h"
#include "settings/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {

namespace {

// Both axes of the square world map run from minus to plus this many metres, so its full edge is
// twice that.
constexpr double kWorldHalf = 20037508.342789244;
// The upper bound in expiry, so a huge max-age cannot keep a tile for longer than a year.
constexpr qint64 kMaxKeepSecs = 365LL * 24 * 3600;
// A box that needs more tiles than this gets an empty list from tilesFor, and so no map.
constexpr int kMaxTilesPerMap = 64;

// Positions in tile units of zoom z, x from the date line, y from the north.
double tileX(double mercatorX, int z)
{
    // At zoom 3 the world is 8 tiles across, so x = 0 gives 0.5 * 8 = 4.0. Past the date line the
    // result falls below 0 or above 2^z; it is left so and wrapped only in tilePath.
    return (mercatorX + kWorldHalf) / (2 * kWorldHalf) * std::ldexp(1.0, z);
}

double tileY(double mercatorY, int z)
{
    // Subtracted the other way round than in tileX, because Mercator y grows to the north and tile
    // rows count to the south.
    return (kWorldHalf - mercatorY) / (2 * kWorldHalf) * std::ldexp(1.0, z);
}

// False for a NaN, infinite, empty or reversed box. The callers divide by the box's width or
// height and turn its edges into ints, so they ask this first.
bool finiteBox(const MercatorBox& b)
{
    return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) && std::isfinite(b.maxY)
        && b.maxX > b.minX && b.maxY > b.minY;
}

// The tile server's folder: its host, and its port when one is named.
QString originFolder(const QUrl& origin)
{
    // A port of -1 means that the URL names none. Host localhost with port 8080 gives
    // localhost_8080, so two servers on one host do not share tiles.
    return origin.port() == -1 ? origin.host() : origin.host() + QLatin1Char('_') + QString::number(origin.port());
}

// "/z/x/y.png", x wrapped round the date line: the host's path and the file's under the host's folder.
QString tilePath(const MapTiles::Tile& t)
{
    // The remainder of a negative x is negative in C++, hence the added n: at zoom 1, x = -1 gives
    // (-1 + 2) % 2 = 1, the last column.
    const int n = 1 << t.z;
    return QStringLiteral("/%1/%2/%3.png").arg(t.z).arg(((t.x % n) + n) % n).arg(t.y);
}

std::optional<QImage> readTile(const QString& file)
{
    QFile f(file);
    // The size limit is the one used for downloads; a larger file counts as unreadable, and so
    // does one that does not decode.
    if (!f.open(QIODevice::ReadOnly) || f.size() > RainRadarService::PictureCap)
        return std::nullopt;
    return RainRadarService::decode(f.readAll());
}

} // namespace

MapTiles::MapTiles(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
{
}

MapTiles& MapTiles::shared()
{
    static MapTiles* tiles = new MapTiles(); // lives as long as the process
    return *tiles;
}

QString MapTiles::folder() const
{
    return m_folder.isEmpty() ? AppPaths::cacheDir() + QStringLiteral("/map-tiles") : m_folder;
}

int MapTiles::zoomFor(const MercatorBox& box, int pixelWidth)
{
    if (!finiteBox(box) || pixelWidth < 1)
        return 0;
    // Tiles at least as coarse as the picture: each tile pixel covers one to two picture pixels.
    const double tilesAcross = 2 * kWorldHalf * pixelWidth / (TileEdge * (box.maxX - box.minX));
    // For the whole world at 700 pixels tilesAcross is 700 / 256 = 2.73, its log2 is 1.45 and the
    // zoom 1: two tiles, 512 pixels, stretched over 700.
    const double z = std::floor(std::log2(tilesAcross));
    // An overflowing box width makes tilesAcross 0 and its logarithm minus infinity, which must
    // not be cast to int.
    return int(std::clamp(std::isfinite(z) ? z : 0.0, 0.0, double(MaxZoom)));
}

QList<MapTiles::Tile> MapTiles::tilesFor(const MercatorBox& box, int z)
{
    if (!finiteBox(box) || z < 0 || z > MaxZoom)
        return {};
    const int n = 1 << z;
    // Rounding up and taking one off leaves out a tile that the box only touches: a right edge at
    // exactly 2.0 ends with tile 1. Columns may lie outside 0 to n - 1 where the box crosses the
    // date line.
    const int x0 = int(std::floor(tileX(box.minX, z))), x1 = int(std::ceil(tileX(box.maxX, z))) - 1;
    // Rows do not wrap, so they are cut off at the top and bottom of the world.
    const int y0 = std::max(0, int(std::floor(tileY(box.maxY, z)))), y1 = std::min(n - 1, int(std::ceil(tileY(box.minY, z))) - 1);
    if (x1 < x0 || y1 < y0 || qint64(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxTilesPerMap)
        return {};
    QList<Tile> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            out << Tile{z, x, y};
    return out;
}

QImage MapTiles::compose(const MercatorBox& box, int z, const QList<QPair<Tile, QImage>>& tiles, int width, int height)
{
    QImage out(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (!finiteBox(box))
        return out;
    // The unwrapped x of each tile is needed here: a tile at x = -1 is drawn left of tile 0,
    // although its picture is that of the last column.
    const double left = tileX(box.minX, z), top = tileY(box.maxY, z);
    // Picture pixels per tile on each axis; z has to be the zoom the tiles were listed for, or
    // they land in the wrong place.
    const double sx = out.width() / (tileX(box.maxX, z) - left), sy = out.height() / (tileY(box.minY, z) - top);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& [t, image] : tiles) {
        if (image.isNull())
            continue;
        // Half a pixel more on the right and below, so no seam shows between tiles.
        const QRectF cell((t.x - left) * sx, (t.y - top) * sy, sx + 0.5, sy + 0.5);
        p.drawImage(cell, image);
    }
    // Painting has to end before the image is handed back, as the painter would otherwise still be
    // active on it.
    p.end();
    return out;
}

void MapTiles::mute(QImage& image, bool dark)
{
    // Colours are read without premultiplied alpha here, so a half transparent pixel is muted like
    // an opaque one.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // The weights add up to 32, so white stays 255 and black 0.
            const int grey = (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32;
            int r, g, b;
            if (dark) {
                // Light land turns dim, roads and labels stay a little brighter than it.
                const int v = 18 + (255 - grey) * 2 / 5;
                // Brightness is inverted into 18 to 120: white gives 18 and black 18 + 102 = 120.
                // The small extras on green and blue give a cool tint.
                r = v, g = v + 2, b = v + 8;
            } else {
                // Mostly grey, a trace of the colours, lifted towards white.
                auto soft = [grey](int ch) { return 64 + (grey * 7 + ch * 3) / 10 * 3 / 4; };
                // Black is lifted to 64, and white comes out as 64 + 255 * 3 / 4 = 255 in whole
                // numbers.
                r = soft(qRed(c)), g = soft(qGreen(c)), b = soft(qBlue(c));
            }
            line[x] = qRgba(std::min(r, 255), std::min(g, 255), std::min(b, 255), qAlpha(c));
        }
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QDateTime MapTiles::expiry(const QList<QPair<QByteArray, QByteArray>>& headers, const QDateTime& now)
{
    // Stays empty until a header gives a readable value; a max-age wins over Expires, wherever the
    // two stand in the list.
    std::optional<qint64> age;
    for (const auto& [name, value] : headers) {
        if (name.compare("Cache-Control", Qt::CaseInsensitive) == 0) {
            for (const QByteArray& part : value.split(',')) {
                const QByteArray item = part.trimmed().toLower();
                if (item.startsWith("max-age=")) {
                    bool ok = false;
                    const qint64 secs = item.mid(8).toLongLong(&ok);
                    if (ok)
                        age = secs;
                }
            }
        }
    }
    if (!age) {
        for (const auto& [name, value] : headers) {
            if (name.compare("Expires", Qt::CaseInsensitive) != 0)
                continue;
            // The pattern takes GMT as plain letters, so the time is first read as local; setting
            // the zone to UTC below keeps the clock reading and corrects its meaning.
            QDateTime at = QDateTime::fromString(QString::fromLatin1(value.trimmed()), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
            if (at.isValid()) {
                at.setTimeZone(QTimeZone::utc());
                age = now.secsTo(at);
            }
        }
    }
    // With no usable header the age is 0 and the lower bound applies, as it does for a date
    // already past. A max-age of 86400, one day, also becomes seven days.
    return now.addSecs(std::clamp(age.value_or(0), MinKeepSecs, kMaxKeepSecs));
}

QByteArray MapTiles::userAgent()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QByteArrayLiteral("Quorvane (desktop widgets)")
                             : QByteArrayLiteral("Quorvane/") + version.toLatin1() + QByteArrayLiteral(" (desktop widgets)");
}

QCoro::Task<std::optional<QImage>> MapTiles::map(MercatorBox box, int width, int height, bool dark)
{
    const int z = zoomFor(box, width);
    const QList<Tile> tiles = tilesFor(box, z);
    if (tiles.isEmpty() || width < 1 || height < 1)
        co_return std::nullopt;
    QPointer<MapTiles> self(this);
    // All tiles are asked for at once; the connection limit queues them.
    std::vector<QCoro::Task<std::optional<QImage>>> pending;
    pending.reserve(tiles.size());
    for (const Tile& t : tiles)
        pending.push_back(tile(t));
    QList<QPair<Tile, QImage>> images;
    bool complete = true;
    for (int i = 0; i < int(tiles.size()); ++i) {
        // The loop goes on after a failure, so the other tiles still reach the disk and the next
        // attempt needs fewer requests.
        const std::optional<QImage> image = co_await pending[std::size_t(i)];
        if (!image)
            complete = false;
        else
            images << qMakePair(tiles[i], *image);
    }
    if (!self || !complete)
        co_return std::nullopt;
    QImage picture = compose(box, z, images, width, height);
    mute(picture, dark);
    co_return picture;
}

QString MapTiles::path(const Tile& t) const
{
    return folder() + QLatin1Char('/') + originFolder(WeatherHosts::origin(WeatherHosts::Host::baseMap)) + tilePath(t);
}

QCoro::Task<std::optional<QImage>> MapTiles::tile(Tile t)
{
    const QUrl origin = WeatherHosts::origin(WeatherHosts::Host::baseMap);
    // Checked before path and setPath, since tilePath shifts by t.z. A column outside the map is
    // fine because it wraps.
    if (origin.isEmpty() || t.z < 0 || t.z > MaxZoom || t.y < 0 || t.y >= (1 << t.z))
        co_return std::nullopt;
    const QString file = path(t);
    // The file's modification time is when the tile expires.
    auto fresh = [&file] {
        const QFileInfo info(file);
        return info.exists() && info.lastModified() > QDateTime::currentDateTimeUtc();
    };
    if (fresh())
        if (auto image = readTile(file))
            co_return image;
    QPointer<MapTiles> self(this);
    // Another map is fetching this tile: wait for it, then read it from disk.
    while (m_inFlight.contains(file))
        co_await NextTurn{this};
    // Looked at again because the other fetch may have saved the tile meanwhile. If it failed,
    // this call goes on and asks the host itself.
    if (fresh())
        if (auto image = readTile(file))
            co_return image;
    // Nothing suspends between the end of the wait above and this insert, so two fetches cannot
    // both claim the file.
    m_inFlight.insert(file);
    // A loop and not a single wait: wakeWaiting resumes all waiting fetches, and the first ones
    // may take the free connections again.
    while (m_open >= MaxConnections)
        co_await NextTurn{this};
    ++m_open;
    QUrl url = origin;
    url.setPath(tilePath(t));
    WeatherRequest request = WeatherFetch::request(url, 20000, RainRadarService::PictureCap);
    request.exactly200 = true;
    request.headers = {{"User-Agent", userAgent()}};
    const WeatherReply reply = co_await WeatherFetch::get(request);
    if (!self)
        co_return std::nullopt;
    // The connection is given back before decoding and saving, so the next fetch need not wait for
    // the disk.
    --m_open;
    wakeWaiting();

    std::optional<QImage> image;
    if (!reply.error && reply.contentType.trimmed().startsWith(QLatin1String("image"), Qt::CaseInsensitive))
        image = RainRadarService::decode(reply.body);
    if (image) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Only bytes that decoded as a picture get here. QSaveFile puts the file in place on
        // commit, so a reader does not find half a tile.
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && out.write(reply.body) == reply.body.size() && out.commit()) {
            // Stamped after the commit, when the file has its final name; Append opens it without
            // emptying it. If stamping fails, the time of writing stands, the tile counts as
            // expired and is fetched again next time.
            QFile stamp(file);
            if (stamp.open(QIODevice::Append))
                stamp.setFileTime(expiry(reply.headers, QDateTime::currentDateTimeUtc()), QFileDevice::FileModificationTime);
        }
    } else {
        // The tile's numbers would tell the place: the log says only that one failed.
        qCInfo(lcWeather).noquote() << QStringLiteral("a map tile at zoom %1 failed").arg(t.z);
        // An expired copy is better than a hole in the map.
        image = readTile(file);
    }
    // Released only after the file is saved and stamped, so the fetches woken next find it fresh.
    m_inFlight.remove(file);
    wakeWaiting();
    co_return image;
}

// The list is emptied before the handles are scheduled, so each handle is resumed once per wait; a
// fetch that has to wait again adds itself to the new list.
void MapTiles::wakeWaiting()
{
    // Each waiting fetch goes on from the event loop, not from inside this one.
    for (const std::coroutine_handle<> waiting : std::exchange(m_waiting, {}))
        QTimer::singleShot(0, this, [waiting] { waiting.resume(); });
}

} // namespace qv
