#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <coroutine>
#include <optional>

namespace qv {

// A box in Web Mercator metres (EPSG:3857).
struct MercatorBox {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The street map under the rain radar: raster tiles of the base-map host
// (OpenStreetMap's tile server by default), Web Mercator like the radar's box.
// As the tile server's policy asks, requests name Quorvane, at most two are
// open at a time, and every tile is kept on disk (map-tiles in the cache
// folder) until it expires, at least seven days; an expired tile that cannot
// be fetched again is still used.
class MapTiles : public QObject {
    Q_OBJECT
public:
    struct Tile {
        int z = 0, x = 0, y = 0;
        friend bool operator==(const Tile&, const Tile&) = default;
    };
    static constexpr int MaxConnections = 2;
    static constexpr int TileEdge = 256;
    static constexpr int MaxZoom = 18;
    static constexpr qint64 MinKeepSecs = 7 * 24 * 3600;

    // `folder` empty: map-tiles in the cache folder, looked up on each use.
    explicit MapTiles(const QString& folder = QString(), QObject* parent = nullptr);
    static MapTiles& shared();

    // The zoom whose tiles are at least as coarse as `pixelWidth` pixels across the box.
    static int zoomFor(const MercatorBox& box, int pixelWidth);
    // The tiles covering the box at zoom z, rows from the north; none beyond the poles.
    static QList<Tile> tilesFor(const MercatorBox& box, int z);
    // The box cut from the tiles, scaled to width × height; a tile that is
    // missing stays transparent.
    static QImage compose(const MercatorBox& box, int z, const QList<QPair<Tile, QImage>>& tiles, int width, int height);
    // Greyed and softened so the rain stands out; dark: a dim, inverted map.
    static void mute(QImage& image, bool dark);
    // When an answer fetched at `now` expires: its max-age or Expires, at least seven days.
    static QDateTime expiry(const QList<QPair<QByteArray, QByteArray>>& headers, const QDateTime& now);
    static QByteArray userAgent();

    // The map of the box at width × height, muted; none when a tile could not be had.
    QCoro::Task<std::optional<QImage>> map(MercatorBox box, int width, int height, bool dark);
    // One tile, from disk while it is fresh, else from the host.
    QCoro::Task<std::optional<QImage>> tile(Tile t);

    QString folder() const;
    int openRequests() const { return m_open; }

private:
    // Suspends a tile's fetch until a connection is free or another fetch of
    // the same tile has ended; it then looks again.
    struct NextTurn {
        MapTiles* tiles;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { tiles->m_waiting << waiting; }
        void await_resume() const noexcept {}
    };
    void wakeWaiting();
    QString path(const Tile& t) const;

    QString m_folder;
    int m_open = 0;
    QSet<QString> m_inFlight;
    QList<std::coroutine_handle<>> m_waiting;
};

} // namespace qv
