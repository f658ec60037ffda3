#include "services/images/RemoteImageCache.h"

#include "platform/OffMainThread.h"
#include "services/network/WebAddress.h"
#include "services/weather/WeatherFetch.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPointer>
#include <algorithm>

namespace qv {

namespace {

// Enough for one decode at 100 million pixels' worth of a JPEG's scaled
// decode, far below what a bomb of a PNG would ask.
constexpr int allocationLimitMB = 400;

QCoro::Task<void> fetchAndDecode(QPointer<RemoteImageCache> cache, QUrl url, QString key,
                                 std::function<void(RemoteImageCache&, QString, std::optional<QImage>)> done)
{
    // Judged on the addresses the name leads to: a picture is never asked of a
    // link-local host, nor over http of a host beyond this network.
    const WebAddress::Connect may = co_await WebAddress::mayConnect(url);
    if (!cache)
        co_return;
    if (may != WebAddress::Connect::allowed) {
        done(*cache, key, std::nullopt);
        co_return;
    }
    WeatherRequest request = WeatherFetch::request(url, RemoteImageCache::timeoutMs, RemoteImageCache::maxBodyBytes);
    WeatherReply reply = co_await WeatherFetch::get(request);
    if (!cache)
        co_return;
    if (reply.error) {
        done(*cache, key, std::nullopt);
        co_return;
    }
    platform::runOffMainThread(
        cache.data(), [body = std::move(reply.body)] { return RemoteImageCache::downsampled(body, RemoteImageCache::maxPixel); },
        [key, done](RemoteImageCache& c, std::optional<QImage> picture) { done(c, key, std::move(picture)); });
}

} // namespace

RemoteImageCache::RemoteImageCache(QObject* parent)
    : QObject(parent)
{
}

RemoteImageCache::~RemoteImageCache() = default;

RemoteImageCache& RemoteImageCache::shared()
{
    static RemoteImageCache* cache = new RemoteImageCache; // lives as long as the process
    return *cache;
}

qint64 RemoteImageCache::now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed() / 1000;
}

void RemoteImageCache::setClockForTesting(std::function<qint64()> nowSeconds)
{
    m_clock = std::move(nowSeconds);
}

QString RemoteImageCache::keyOf(const QString& address)
{
    return address.trimmed();
}

bool RemoteImageCache::isRemote(const QString& reference)
{
    qsizetype start = 0;
    while (start < reference.size() && (reference[start] == QLatin1Char(' ') || reference[start] == QLatin1Char('\t')))
        ++start;
    const QString rest = reference.mid(start).toLower();
    return rest.startsWith(QLatin1String("https://")) || rest.startsWith(QLatin1String("http://"));
}

QImage RemoteImageCache::image(const QString& address)
{
    const QString key = keyOf(address);
    if (key.isEmpty())
        return {};
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        it->used = ++m_uses;
        return it->picture;
    }
    load(key);
    return {};
}

void RemoteImageCache::load(const QString& key)
{
    if (m_loading.contains(key))
        return;
    const qint64 t = now();
    pruneFailed(t);
    if (auto failed = m_failed.constFind(key); failed != m_failed.constEnd() && t < *failed + retryAfterSeconds)
        return;
    const auto url = WebAddress::resolve(key);
    if (!url) {
        m_failed.insert(key, t);
        return;
    }
    m_loading.insert(key);
    fetchAndDecode(QPointer<RemoteImageCache>(this), *url, key,
                   [](RemoteImageCache& cache, QString k, std::optional<QImage> picture) { cache.finish(k, std::move(picture)); });
}

void RemoteImageCache::finish(const QString& key, std::optional<QImage> picture)
{
    m_loading.remove(key);
    if (!picture || picture->isNull()) {
        m_failed.insert(key, now());
        return;
    }
    store(key, *picture);
}

void RemoteImageCache::insertForTesting(const QString& address, const QImage& picture)
{
    store(keyOf(address), picture);
}

void RemoteImageCache::store(const QString& key, const QImage& picture)
{
    const qint64 cost = qint64(picture.width()) * picture.height() * 4;
    if (auto old = m_entries.find(key); old != m_entries.end()) {
        m_cost -= old->cost;
        m_entries.erase(old);
    }
    if (cost <= maxCost) {
        m_entries.insert(key, Entry{picture, cost, ++m_uses});
        m_cost += cost;
        evict();
    }
    ++m_revision;
    emit revisionChanged(m_revision);
}

void RemoteImageCache::evict()
{
    while (m_entries.size() > maxPictures || m_cost > maxCost) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        m_cost -= oldest->cost;
        m_entries.erase(oldest);
    }
}

// Failures older than the retry time say nothing any more: dropping them
// keeps the map from growing with every address a feed ever named.
void RemoteImageCache::pruneFailed(qint64 t)
{
    if (m_failed.size() < 64)
        return;
    for (auto it = m_failed.begin(); it != m_failed.end();)
        it = t >= *it + retryAfterSeconds ? m_failed.erase(it) : std::next(it);
}

std::optional<QImage> RemoteImageCache::downsampled(const QByteArray& bytes, int longest)
{
    if (bytes.isEmpty() || longest <= 0)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMB);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    // A cut-off file decodes to a picture grey below the cut: keep the
    // placeholder instead. The end marker may be followed by a few bytes.
    const QByteArray format = reader.format();
    if (format == "jpeg" && bytes.right(1024).lastIndexOf("\xFF\xD9") < 0)
        return std::nullopt;
    if (format == "png" && bytes.lastIndexOf("IEND") < 0)
        return std::nullopt;
    QSize stored = reader.size();
    if (stored.isValid() && qint64(stored.width()) * stored.height() > maxDeclaredPixels)
        return std::nullopt;
    // A quarter turn swaps the sides only after decoding; the longer side is the same.
    if (stored.isValid() && std::max(stored.width(), stored.height()) > longest)
        reader.setScaledSize(stored.scaled(longest, longest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    if (std::max(picture.width(), picture.height()) > longest)
        picture = picture.scaled(longest, longest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace qv
