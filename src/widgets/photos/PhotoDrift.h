#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QRegion>
#include <QSizeF>

class QPainter;

namespace qv {

// Where the slow pan and zoom of a photo stands at scene time t (seconds):
// the zoom breathes between 1.045 and 1.095 over 40π s, the picture drifts by
// up to 2 % of the tile's width and height. Even at the smallest zoom the
// picture overhangs every edge by more than it drifts.
struct DriftPose {
    double zoom = 1.045;
    double dx = 0;
    double dy = 0;

    static constexpr double minZoom = 1.045;
    static constexpr double maxZoom = 1.095;
    static DriftPose at(double t, QSizeF size);
};

// The blurred cover behind a fitted photo: the picture aspect-filled over
// `pixels`, blurred with a Gaussian of `sigma` pixels whose edges repeat the
// picture's own, as a smaller picture that is drawn scaled up (the blur
// leaves nothing a full-size copy would show). Null for an empty picture.
QImage blurredCover(const QImage& image, QSize pixels, double sigma);

// One photo as the tile shows it, filled or fitted over its blurred cover,
// kept as pictures made for the tile's size and scale: every frame of the
// drift only draws them moved. Main thread only (pixmaps).
class PhotoLayer {
public:
    // Makes the pictures for `image` at `size` points and `scale`, unless
    // they were made for the same picture (by its cache key), presentation,
    // size and scale.
    void prepare(const QImage& image, QSizeF size, double scale, bool fit);
    // The device pixels a photo is drawn over at most on a tile of `size`
    // points at `scale`: the tile at the largest zoom.
    static QSize drawnPixels(QSizeF size, double scale);
    void clear();
    bool isReady() const { return !m_key.isNull(); }
    // How many times the pictures were made.
    int builds() const { return m_builds; }

    // Draws the photo at `pose` over a tile of the prepared size.
    void paint(QPainter& painter, const DriftPose& pose) const;
    // What the drift moves, in points: the whole tile when filled, the tile
    // but the sharp photo when fitted (where that photo is opaque).
    QRegion movingRegion() const;
    // The sharp photo's place when fitted; empty when filled.
    QRectF fittedRect() const { return m_fitted; }

private:
    QImage m_key; // the picture it was made from, shared, never copied
    QSizeF m_size;
    double m_scale = 0;
    bool m_fit = false;
    int m_builds = 0;
    QPixmap m_cover;  // filled: the photo over the tile at the largest zoom; fitted: its blurred cover
    QPixmap m_sharp;  // fitted: the whole photo at its place
    QRectF m_fitted;
    bool m_opaque = true;
};

} // namespace qv
