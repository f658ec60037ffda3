/*
 * Keeps a loop of thirteen radar pictures per area, and the street map beneath it. Callers invoke
 * ensure as often as they like; it returns at once and starts a load only when one is due. A load
 * keeps pictures that will not change, fetches the current one first and the rest together, and
 * signals changed when there is something new to draw. Radar loops are stored by radarKey and maps
 * by key, each in limited number, and the sets of loading keys stop a second load of the same
 * thing.
 */
#include "services/weather/RainRadarService.h"

#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherLog.h"
#include "services/weather/WeatherWarningService.h"
#include "settings/Localization.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTimeZone>
#include <QPointer>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <memory>

namespace qv {

namespace {

// Mercator metres from the centre of the map to its edge, which is longitude 180.
constexpr double kMercatorK = 20037508.342789244;
// Tested against the size the picture declares, before its pixels are decoded.
constexpr int kMaxPictureEdge = 4096;
constexpr int kDecodeLimitMB = 128;
constexpr int kRefreshSecs = 300; // an area's loop is fetched again after
constexpr int kRetrySecs = 120; // after a load that failed or was let go of

// The time of last fetch that has an area load again kRetrySecs after `now`.
QDateTime retryFrom(const QDateTime& now)
{
    // With a refresh of 300 and a retry of 120 seconds this is now - 180: ensure sees 180 seconds
    // gone already and loads again after the other 120.
    return now.addSecs(kRetrySecs - kRefreshSecs);
}

double mercatorX(double longitude)
{
    return longitude * kMercatorK / 180.0;
}

double mercatorY(double latitude)
{
    // Latitude 0 gives tan(45°) = 1, whose logarithm is 0. The value grows without bound towards
    // the poles, so url tests the finished box for finite numbers.
    return std::log(std::tan((90.0 + latitude) * M_PI / 360.0)) / (M_PI / 180.0) * kMercatorK / 180.0;
}

QDateTime slotOf(const QDateTime& now)
{
    const qint64 s = now.toSecsSinceEpoch();
    // Floors to ten minutes: 12:07:30 becomes 12:00:00. The second remainder is for times before
    // 1970, where the first is negative: -1 becomes -600 and not 0.
    const qint64 floored = s - ((s % 600) + 600) % 600;
    return QDateTime::fromSecsSinceEpoch(floored, QTimeZone::utc());
}

} // namespace

// Rounded, so that areas that differ only in the fourth decimal share one loop: 52.5204 and
// 52.5201 both give 52.520. The dark setting is left out because the radar pictures do not depend
// on it.
QString RainRadarArea::radarKey() const
{
    return QString::asprintf("%.3f,%.3f,%.0f,%dx%d", latitude, longitude, widthKm, pixelWidth, pixelHeight);
}

// The street map is drawn differently for dark, so a light and a dark tile of one area need two
// maps but only one loop.
QString RainRadarArea::key() const
{
    return radarKey() + (dark ? QStringLiteral(",1") : QStringLiteral(",0"));
}

// An empty function falls back to the real fetch, so either source of pictures can be replaced on
// its own.
RainRadarService::RainRadarService(FetchPicture fetch, QObject* parent, FetchMap fetchMap)
    : QObject(parent)
    , m_fetch(fetch ? std::move(fetch) : FetchPicture(&RainRadarService::fetch))
    , m_fetchMap(fetchMap ? std::move(fetchMap) : FetchMap(&RainRadarService::fetchMap))
{
}

RainRadarService& RainRadarService::shared()
{
    // The connection is made inside the initialiser of the static, so it exists once however often
    // shared is called.
    static RainRadarService* service = [] {
        auto* s = new RainRadarService();
        // Tiles redraw on the one weather signal.
        QObject::connect(s, &RainRadarService::changed, &WeatherHub::shared(), &WeatherHub::notify);
        return s;
    }();
    return *service;
}

std::optional<RainRadarProvider> RainRadarService::provider(double latitude, double longitude)
{
    // The radar and the warnings come from the same two sources, for the same boxes.
    return WeatherWarningService::provider(latitude, longitude);
}

QList<QDateTime> RainRadarService::times(const QDateTime& now, RainRadarProvider provider)
{
    const QDateTime slot = slotOf(now);
    // Steps of ten minutes from the current slot. At 12:07 the dwd loop runs from 11:00 to 13:00,
    // an hour ahead included, and the noaa loop from 10:00 to 12:00.
    const int first = provider == RainRadarProvider::dwd ? -6 : -12;
    QList<QDateTime> out;
    for (int i = first; i <= first + 12; ++i)
        out << slot.addSecs(qint64(i) * 600);
    return out;
}

RainRadarService::Box RainRadarService::box(const RainRadarArea& area)
{
    // Web Mercator is linear in x and y: the area's width in map metres is its
    // ground width stretched by 1/cos(latitude), its height follows the picture.
    const double stretch = 1.0 / std::cos(area.latitude * M_PI / 180.0);
    // At latitude 60 the stretch is 2, so 100 km on the ground are 200000 map metres; a picture of
    // 400 by 200 pixels then gets a height of 100000.
    const double w = area.widthKm * 1000.0 * stretch;
    const double h = w * area.pixelHeight / double(std::max(area.pixelWidth, 1));
    const double cx = mercatorX(area.longitude), cy = mercatorY(area.latitude);
    return Box{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

QUrl RainRadarService::url(RainRadarProvider provider, const RainRadarArea& area, const QDateTime& time, const QUrl& origin)
{
    const bool dwd = provider == RainRadarProvider::dwd;
    const Box b = box(area);
    // Coordinates that do not project, such as a NaN, give an empty URL and no request text with
    // "nan" in it.
    if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
        return QUrl();
    const QUrl host = !origin.isEmpty() ? origin : WeatherHosts::origin(dwd ? WeatherHosts::Host::dwd : WeatherHosts::Host::noaaRadar);
    const QString layer = dwd ? QStringLiteral("dwd:Niederschlagsradar") : QStringLiteral("conus_bref_qcd");
    return WeatherFetch::address(host, dwd ? QStringLiteral("/geoserver/dwd/wms") : QStringLiteral("/geoserver/conus/conus_bref_qcd/ows"),
                                 {{QStringLiteral("service"), QStringLiteral("WMS")},
                                  {QStringLiteral("version"), QStringLiteral("1.3.0")},
                                  {QStringLiteral("request"), QStringLiteral("GetMap")},
                                  {QStringLiteral("layers"), layer},
                                  {QStringLiteral("styles"), QString()},
                                  {QStringLiteral("crs"), QStringLiteral("EPSG:3857")},
                                  {QStringLiteral("bbox"), QString::asprintf("%.1f,%.1f,%.1f,%.1f", b.minX, b.minY, b.maxX, b.maxY)},
                                  {QStringLiteral("width"), QString::number(area.pixelWidth)},
                                  {QStringLiteral("height"), QString::number(area.pixelHeight)},
                                  {QStringLiteral("format"), QStringLiteral("image/png")},
                                  {QStringLiteral("transparent"), QStringLiteral("true")},
                                  {QStringLiteral("time"), time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))}});
}

std::optional<QImage> RainRadarService::decode(const QByteArray& data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kDecodeLimitMB);
    // Read from the picture's header, so an oversized picture is refused before memory is taken
    // for it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureEdge || size.height() > kMaxPictureEdge)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

void RainRadarService::clean(QImage& image)
{
    // This format fixes the order of the bytes as red, green, blue, alpha on every platform, which
    // the indexes below rely on.
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            const int a = p[3];
            if (a == 0)
                continue;
            // Undoes the premultiplied alpha, since the limits below are for full colours: a
            // stored 50 at alpha 100 is 127. Pixels with alpha 0 were skipped above, so the
            // division is defined.
            const int r = p[0] * 255 / a, g = p[1] * 255 / a, b = p[2] * 255 / a;
            const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
            // The three tests pick out light greys, strong magenta and weak purple. 120, 125, 130
            // has a spread of 10 and counts as grey; 180, 120, 175 at alpha 100 counts as faint
            // purple.
            const bool grey = r > 90 && hi - lo < 14;
            const bool magenta = g < 60 && r > 220 && b > 220;
            const bool faintPurple = std::abs(r - b) <= 13 && a < 130 && g < r - 30;
            // All four bytes go to 0 because a premultiplied colour may not exceed its alpha.
            if (grey || magenta || faintPurple)
                p[0] = p[1] = p[2] = p[3] = 0;
        }
    }
}

std::optional<QImage> RainRadarService::cleaned(const QByteArray& data)
{
    auto image = decode(data);
    if (image)
        clean(*image);
    return image;
}

QCoro::Task<std::optional<QImage>> RainRadarService::fetch(RainRadarProvider provider, RainRadarArea area, QDateTime time)
{
    WeatherRequest request = WeatherFetch::request(url(provider, area, time), 20000, PictureCap);
    request.exactly200 = true;
    const WeatherReply reply = co_await WeatherFetch::get(request);
    // A WMS service exception comes with status 200 as XML: only pictures count.
    if (reply.error || !reply.contentType.trimmed().startsWith(QLatin1String("image"), Qt::CaseInsensitive))
        co_return std::nullopt;
    // Only dwd pictures have these colours removed; those of noaa stay as they were decoded.
    std::optional<QImage> image = provider == RainRadarProvider::dwd ? cleaned(reply.body) : decode(reply.body);
    // Kept thirteen times over: never larger than the size asked for,
    // whatever the server sent.
    if (image && (image->width() > area.pixelWidth || image->height() > area.pixelHeight))
        image = image->scaled(std::min(image->width(), area.pixelWidth), std::min(image->height(), area.pixelHeight),
                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    co_return image;
}

QCoro::Task<std::optional<QImage>> RainRadarService::fetchMap(RainRadarArea area)
{
    // The same box as in the radar request, so the two pictures lie exactly on each other.
    return MapTiles::shared().map(box(area), area.pixelWidth, area.pixelHeight, area.dark);
}

void RainRadarService::ensureMap(const RainRadarArea& area, const QDateTime& now)
{
    const QString k = area.key();
    if (area.pixelWidth < 1 || area.pixelHeight < 1 || m_maps.contains(k) || m_mapLoading.contains(k))
        return;
    // The tile server is not asked again at every tick while it fails.
    if (const auto it = m_mapFailed.constFind(k); it != m_mapFailed.constEnd() && it->secsTo(now) < 120 && it->secsTo(now) >= 0)
        return;
    loadMap(area, now);
}

QCoro::Task<> RainRadarService::loadMap(RainRadarArea area, QDateTime now)
{
    const QString k = area.key();
    // Marked before the first wait, so a call of ensureMap in the meantime finds the key and
    // starts nothing.
    m_mapLoading.insert(k);
    QPointer<RainRadarService> self(this);
    const std::optional<QImage> picture = co_await m_fetchMap(area);
    if (!self)
        co_return;
    m_mapLoading.remove(k);
    if (picture && !picture->isNull()) {
        m_mapFailed.remove(k);
        // Maps are large: the oldest go when a tile has been through many sizes and zooms.
        m_mapOrder.removeAll(k);
        m_mapOrder << k;
        // The order is that of loading, not of use. The new key stands at the end, so older maps
        // go first.
        while (m_mapOrder.size() > MapsKept)
            m_maps.remove(m_mapOrder.takeFirst());
        m_maps.insert(k, *picture);
        emit changed();
    } else {
        // Holds the time at which the load was asked for, so a slow failure uses up part of the
        // pause.
        m_mapFailed.insert(k, now);
        qCInfo(lcWeather) << "The street map under the radar could not be loaded.";
    }
}

void RainRadarService::ensure(const RainRadarArea& area, const QDateTime& now)
{
    // Asked for before the provider is looked up, so a place outside both radar regions still gets
    // its street map.
    ensureMap(area, now);
    const auto source = provider(area.latitude, area.longitude);
    if (!source || area.pixelWidth < 1 || area.pixelHeight < 1)
        return;
    const QString k = area.radarKey();
    if (m_loading.contains(k))
        return;
    // The time is that of the start of the last load, and load or finish may have moved it back
    // for an earlier retry.
    if (const auto it = m_lastFetch.constFind(k); it != m_lastFetch.constEnd() && it->secsTo(now) < kRefreshSecs)
        return;
    load(area, *source, now);
}

QCoro::Task<> RainRadarService::load(RainRadarArea area, RainRadarProvider source, QDateTime now)
{
    const QString k = area.radarKey();
    // The loops of as many areas as maps are kept: the one loaded longest ago goes.
    while (m_frames.size() >= MapsKept && !m_frames.contains(k)) {
        // Finds the loop with the earliest last fetch by going through them all. An area that
        // already has a loop skips this, since it only replaces its own entry.
        QString oldest;
        for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
            if (oldest.isEmpty() || m_lastFetch.value(it.key()) < m_lastFetch.value(oldest))
                oldest = it.key();
        m_frames.remove(oldest);
        m_errors.remove(oldest);
        // Its tile shows loading meanwhile: it loads again as soon as after a
        // failed load, not at the next refresh.
        if (const QDateTime retry = retryFrom(now); m_lastFetch.value(oldest) > retry)
            m_lastFetch.insert(oldest, retry);
    }
    // Both are set before the first wait, so the next tick does not begin the same load again.
    m_loading.insert(k);
    m_lastFetch.insert(k, now);
    const QList<QDateTime> wanted = times(now, source);

    // Settled pictures (fetched at least ten minutes after their time) stay.
    QList<RainRadarFrame> kept;
    // The picture for 12:00 fetched at 12:07 is 420 seconds old and is fetched again; from 12:10
    // on it stays. Pictures ahead of the clock give a negative number and are fetched anew each
    // time.
    for (const RainRadarFrame& f : m_frames.value(k))
        if (f.time.secsTo(f.fetchedAt) >= 600 && wanted.contains(f.time))
            kept << f;
    QList<QDateTime> missing;
    for (const QDateTime& t : wanted)
        if (std::none_of(kept.cbegin(), kept.cend(), [&](const RainRadarFrame& f) { return f.time == t; }))
            missing << t;

    // Arrival times are read on the caller's clock, so that a pinned clock stays consistent.
    struct Load {
        QList<RainRadarFrame> collected;
        int failures = 0;
        int pending = 0;
        QElapsedTimer since;
    };
    // Shared, because load returns while the last pictures are still on their way and they go on
    // counting in it.
    auto state = std::make_shared<Load>();
    state->since.start();
    QPointer<RainRadarService> self(this);
    auto byTime = [](const RainRadarFrame& a, const RainRadarFrame& b) { return a.time < b.time; };

    // The current picture comes first and is shown at once.
    const QDateTime slot = slotOf(now);
    if (missing.contains(slot)) {
        const std::optional<QImage> image = co_await m_fetch(source, area, slot);
        if (!self)
            co_return;
        if (image) {
            state->collected << RainRadarFrame{slot, *image, now.addMSecs(state->since.elapsed())};
            // Shown together with the settled pictures only; the loop is complete again when
            // finish has merged the rest.
            QList<RainRadarFrame> shown = kept;
            shown << state->collected.last();
            std::sort(shown.begin(), shown.end(), byTime);
            m_frames.insert(k, shown);
            emit changed();
        } else {
            ++state->failures;
        }
    }

    // The rest at the same time; the last one to arrive ends the load.
    QList<QDateTime> rest = missing;
    rest.removeAll(slot);
    const int missingCount = int(missing.size());
    // Holds copies and no references, since it runs after load has ended. The guarded pointer
    // tells whether the service is still there.
    auto finish = [self, state, kept, k, now, missingCount, byTime] {
        if (!self)
            return;
        self->m_loading.remove(k);
        QList<RainRadarFrame> merged = kept + state->collected;
        std::sort(merged.begin(), merged.end(), byTime);
        // One picture is enough to clear the error; gaps are then filled at the next refresh. With
        // none at all, an earlier loop is left as it is and the error is set beside it.
        if (!merged.isEmpty()) {
            self->m_errors.remove(k);
            self->m_frames.insert(k, merged);
        } else {
            self->m_errors.insert(k, L(QStringLiteral("radar.error"), QStringLiteral("The radar can\u2019t be reached right now.")));
            // Try again soon after this load began rather than at the refresh.
            self->m_lastFetch.insert(k, retryFrom(now));
        }
        if (state->failures > 0)
            qCInfo(lcWeather).noquote() << QStringLiteral("radar: %1 of %2 pictures failed").arg(state->failures).arg(missingCount);
        emit self->changed();
    };
    // With nothing left to fetch no picture would arrive to end the load, and the key would stay
    // marked as loading.
    if (rest.isEmpty()) {
        finish();
        co_return;
    }
    // Set in full before the first fetch starts: one that ends at once would otherwise bring the
    // count to 0 too early.
    state->pending = int(rest.size());
    // Takes everything as parameters and captures nothing: parameters are copied into the
    // coroutine, while captures would die with the lambda when load returns.
    auto one = [](FetchPicture fetch, RainRadarProvider source, RainRadarArea area, QDateTime t, QDateTime now,
                  std::shared_ptr<Load> state, std::function<void()> finish) -> QCoro::Task<> {
        const std::optional<QImage> image = co_await fetch(source, area, t);
        if (image)
            state->collected << RainRadarFrame{t, *image, now.addMSecs(state->since.elapsed())};
        else
            ++state->failures;
        // Failures count down as well, so finish runs exactly once, after the last answer of
        // either kind.
        if (--state->pending == 0)
            finish();
    };
    // The tasks are not awaited; they run on by themselves and reach the service again only
    // through finish.
    for (const QDateTime& t : rest)
        one(m_fetch, source, area, t, now, state, finish);
}

} // namespace qv
