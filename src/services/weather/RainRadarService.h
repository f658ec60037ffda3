#pragma once

#include "services/weather/MapTiles.h"
#include "services/weather/RainRadarProvider.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

// The area of one radar tile: its centre, width and picture size.
struct RainRadarArea {
    double latitude = 0;
    double longitude = 0;
    double widthKm = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool dark = false;

    // "52.520,13.405,120,340x340,1": the map's key, with the appearance.
    QString key() const;
    // "52.520,13.405,120,340x340": the radar pictures' key.
    QString radarKey() const;
};

struct RainRadarFrame {
    QDateTime time;    // the moment the picture shows
    QImage image;      // transparent where there is no rain
    QDateTime fetchedAt;
};

// The radar loops of the official map servers (German Weather Service, NOAA):
// 13 WMS pictures ten minutes apart per area, kept in memory only, and the
// street map under them, one per area and appearance (its tiles are kept on
// disk by MapTiles). Tiles call ensure() while they show an area; a radar load
// starts at most every 300 s per area (120 s after a load that brought
// nothing), settled pictures are kept; a map that failed is asked again 120 s on.
class RainRadarService : public QObject {
    Q_OBJECT
public:
    using FetchPicture = std::function<QCoro::Task<std::optional<QImage>>(RainRadarProvider, RainRadarArea, QDateTime)>;
    using FetchMap = std::function<QCoro::Task<std::optional<QImage>>(RainRadarArea)>;

    explicit RainRadarService(FetchPicture fetch = {}, QObject* parent = nullptr, FetchMap fetchMap = {});
    static RainRadarService& shared();

    static std::optional<RainRadarProvider> provider(double latitude, double longitude);
    // The 13 picture times: the ten-minute slot of `now` −6…+6 (DWD) or −12…0 (NOAA).
    static QList<QDateTime> times(const QDateTime& now, RainRadarProvider provider);

    // The area's box in Web Mercator metres (EPSG:3857).
    using Box = MercatorBox;
    static Box box(const RainRadarArea& area);
    // The WMS GetMap address of one picture; an empty origin means the host preference.
    static QUrl url(RainRadarProvider provider, const RainRadarArea& area, const QDateTime& time, const QUrl& origin = QUrl());

    // Answers are cut off at this size while they arrive.
    static constexpr qint64 PictureCap = 4 * 1024 * 1024 - 1;
    // The first picture of `data`, decoded under an allocation limit; none
    // when it does not decode or claims an edge over 4096 pixels.
    static std::optional<QImage> decode(const QByteArray& data);
    // A DWD picture with its grey, magenta and faint purple pixels cleared.
    static std::optional<QImage> cleaned(const QByteArray& data);
    static void clean(QImage& image);
    // One picture from the provider's map server.
    static QCoro::Task<std::optional<QImage>> fetch(RainRadarProvider provider, RainRadarArea area, QDateTime time);
    // The muted street map of the area, from the shared map tiles.
    static QCoro::Task<std::optional<QImage>> fetchMap(RainRadarArea area);

    // The map, then (inside a radar's box) the pictures.
    void ensure(const RainRadarArea& area, const QDateTime& now);
    // The map alone.
    void ensureMap(const RainRadarArea& area, const QDateTime& now);
    // The street map of an area key (with its appearance); null while there is none.
    QImage map(const QString& key) const { return m_maps.value(key); }
    QList<RainRadarFrame> frames(const QString& radarKey) const { return m_frames.value(radarKey); }
    // The message of a load that brought nothing; empty otherwise.
    QString error(const QString& radarKey) const { return m_errors.value(radarKey); }
    bool isLoading(const QString& radarKey) const { return m_loading.contains(radarKey); }

signals:
    void changed();

private:
    QCoro::Task<> load(RainRadarArea area, RainRadarProvider provider, QDateTime now);
    QCoro::Task<> loadMap(RainRadarArea area, QDateTime now);

    FetchPicture m_fetch;
    FetchMap m_fetchMap;
    static constexpr int MapsKept = 8; // and the loops of as many areas
    QHash<QString, QImage> m_maps;
    QList<QString> m_mapOrder;
    QSet<QString> m_mapLoading;
    QHash<QString, QDateTime> m_mapFailed;
    QHash<QString, QList<RainRadarFrame>> m_frames;
    QHash<QString, QString> m_errors;
    QSet<QString> m_loading;
    QHash<QString, QDateTime> m_lastFetch;
};

} // namespace qv
