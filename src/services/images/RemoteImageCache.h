#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

// Pictures named by web addresses, loaded once and kept in memory for every
// tile that shows them (news pictures, avatars, crests). Asking never waits:
// a picture not there yet starts its load and the caller draws a placeholder
// until `revisionChanged` says one arrived. Failures are silent and a failed
// address is not asked of its host again for ten minutes. Nothing is written
// to disk. Main thread only; the decoding runs on a pool thread.
class RemoteImageCache : public QObject {
    Q_OBJECT
public:
    static constexpr int maxPictures = 120;
    static constexpr qint64 maxCost = 48LL * 1024 * 1024; // width × height × 4 of the kept pictures
    static constexpr qint64 maxBodyBytes = 4LL * 1024 * 1024; // exactly this many is read
    static constexpr int maxPixel = 900;                   // the longer side a picture is decoded to
    static constexpr qint64 maxDeclaredPixels = 100'000'000; // refused before decoding
    static constexpr int retryAfterSeconds = 600;
    static constexpr int timeoutMs = 15000;

    explicit RemoteImageCache(QObject* parent = nullptr);
    ~RemoteImageCache() override;
    // The program's one cache, handed to tiles through TileServices.
    static RemoteImageCache& shared();

    // The picture kept for `address`, or a null image; then a load starts
    // when the address is allowed and not loading or recently failed.
    QImage image(const QString& address);
    // Raised by one each time a picture is stored.
    int revision() const { return m_revision; }

    // Whether a picture reference names a web address at all: trimmed of
    // spaces and tabs (not line breaks), it begins with http:// or https://.
    static bool isRemote(const QString& reference);
    // The address's key: trimmed of white space and line breaks.
    static QString keyOf(const QString& address);
    // The picture in `bytes`, upright, its longer side at most `maxPixel`;
    // none when the bytes are no picture or declare over 100 million pixels.
    static std::optional<QImage> downsampled(const QByteArray& bytes, int maxPixel);

    // Inspection and seams for tests.
    int pictureCount() const { return int(m_entries.size()); }
    qint64 totalCost() const { return m_cost; }
    int failedCount() const { return int(m_failed.size()); }
    bool isLoading(const QString& address) const { return m_loading.contains(keyOf(address)); }
    // Seconds on a steady clock; the default is the process's monotonic clock.
    void setClockForTesting(std::function<qint64()> nowSeconds);
    // Stores a picture as a load would (eviction tests).
    void insertForTesting(const QString& address, const QImage& picture);

signals:
    void revisionChanged(int revision);

private:
    struct Entry {
        QImage picture;
        qint64 cost = 0;
        quint64 used = 0; // the last ask, for evicting the least recently used
    };

    void load(const QString& key);
    void finish(const QString& key, std::optional<QImage> picture);
    void store(const QString& key, const QImage& picture);
    void evict();
    void pruneFailed(qint64 now);
    qint64 now() const;

    QHash<QString, Entry> m_entries;
    qint64 m_cost = 0;
    quint64 m_uses = 0;
    QHash<QString, qint64> m_failed; // key → seconds of its last failure
    QSet<QString> m_loading;
    int m_revision = 0;
    std::function<qint64()> m_clock;
};

} // namespace qv
