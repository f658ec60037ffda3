#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QGradient>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QObject;

// Drawing helpers every view shares: written once here so that corners,
// gradients, shadows and blends look the same everywhere.
namespace qv::kit {

// Rounded rectangle whose corners ease into the edges (curvature is continuous),
// the smooth corner of the desktop design. Radii larger than the rectangle
// allows are reduced, and an empty rectangle gives an empty path.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

// `c` moved towards `other` by `t` per sRGB channel, opaque: c + t * (other - c).
// `t` is clamped to 0...1 and a `t` that is not a number counts 0; an invalid
// `c` counts grey and an invalid `other` white. Opacities play no part.
QColor mix(const QColor& c, const QColor& other, double t);

// A colour from sRGB channels in 0...1, the way the design writes them; the
// opacity is clamped to 0...1.
inline QColor rgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a < 0 ? 0 : a > 1 ? 1 : a));
}

// A conic gradient whose stops run clockwise from 12 o'clock, turned clockwise
// by startDegrees. Qt's own runs counter-clockwise from 3 o'clock.
QConicalGradient conicGradient(const QPointF& center, const QGradientStops& stops, qreal startDegrees = 0);

// The plus-lighter blend: colours add up and saturate.
inline constexpr QPainter::CompositionMode kPlusLighter = QPainter::CompositionMode_Plus;

// Blurs the alpha of `image` in place (three box passes approximating a
// Gaussian whose radius is `radius`); the image must be Alpha8.
void blurAlpha(QImage& image, qreal radius);

// Blurs every channel of a premultiplied ARGB32 image in place, the same
// three box passes as blurAlpha; other formats are left as they are.
void blurPremultiplied(QImage& image, qreal radius);

// Draws what `draw` paints as one layer blurred with `radius` points: painted
// at the painter's device scale with a margin, blurred (radius x scale), laid down.
// A valid `bounds` (painter coordinates) limits the layer to what `draw` reaches.
void drawBlurred(QPainter& painter, qreal radius, const std::function<void(QPainter&)>& draw,
                 const QRectF& bounds = QRectF());

// Margin a blurred mask needs around its shape for a given radius.
int blurMargin(qreal radius);

// Draws the blurred shadow of `path` (in painter coordinates) with `color`,
// offset by `offset`. Masks are cached by shape and size, so a tile that
// repaints with the same shapes blurs nothing again.
void drawShapeShadow(QPainter& painter, const QPainterPath& path, const QColor& color, qreal radius,
                     QPointF offset, quint64 shapeKey);

// Draws the blurred shadow of whatever `paintMask` draws inside `bounds` (in
// painter coordinates). A non-zero `contentKey` names that content: the blurred
// mask is then cached under it and `paintMask` runs only on a miss.
// `deviceScale`: the mask is painted at the painter's scale, as the content is.
void drawContentShadow(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& paintMask,
                       const QColor& color, qreal radius, QPointF offset, quint64 contentKey, bool deviceScale = false);

// Paints `paint` and then lays its blurred shadow beneath it, from the alpha
// `paint` left: one paint where drawContentShadow and a second paint take two.
// Only where the painter lays whole device pixels unscaled onto a clear 32-bit
// picture (there the alpha is the content's own); false, with nothing
// painted, anywhere else.
bool paintWithShadowBeneath(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& paint,
                            const QColor& color, qreal radius, QPointF offset);

// Draws what `draw` paints inside `bounds` (painter coordinates) as one
// picture: painted at device pixels on a thread of the global pool, where
// Qt's raster engine does not hand every large fill to the pool again, then
// laid down unscaled. Drawing that spans more than about a hundred device
// lines costs hundreds of thread wake-ups when painted from the GUI thread.
// `draw` must not touch GUI-thread-only state (pixmaps, the pixmap cache).
void paintAsOnePicture(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw);

// paintAsOnePicture in two steps, so that the GUI thread draws what lies
// below (a dial's face) while the pool thread paints the picture: it starts
// at once and is laid down by `lay` (at the latest when this ends), through
// the same painter, which must still paint on the same device. Where the
// picture cannot be painted apart, `draw` runs in place at `lay`.
class PictureInPool {
public:
    PictureInPool(QPainter& painter, const QRectF& bounds, std::function<void(QPainter&)> draw);
    ~PictureInPool();
    PictureInPool(const PictureInPool&) = delete;
    PictureInPool& operator=(const PictureInPool&) = delete;
    void lay();

private:
    friend void paintAsOnePicture(QPainter&, const QRectF&, const std::function<void(QPainter&)>&);
    // `layAtOnce`: nothing is drawn between this and `lay`, so over pixels
    // that are all clear the picture may be painted straight onto them.
    PictureInPool(QPainter& painter, const QRectF& bounds, std::function<void(QPainter&)> draw, bool layAtOnce);
    struct Job;
    QPainter& m_painter;
    std::function<void(QPainter&)> m_draw;
    std::shared_ptr<Job> m_job; // none: drawn in place
    bool m_laid = false;
};

// While one lives on this thread, what is painted is fingerprinted, not
// seen (a tile's digest of its layout): a curved clip records its path and
// what it holds, where it would paint them into a layer of pixels first.
class RecordingPaint {
public:
    RecordingPaint();
    ~RecordingPaint();
    RecordingPaint(const RecordingPaint&) = delete;
    RecordingPaint& operator=(const RecordingPaint&) = delete;
    static bool active();

private:
    bool m_was;
};

// Draws what `draw` paints inside `bounds` (painter coordinates) from device
// pixels kept under `key`, for drawings that stay the same over many frames
// but cost many fills (antialiased strokes, gradients, glyph outlines): drawn
// in place the first time, kept when drawn again under the same key at the
// same device placement, then copied one to one. Drawn in place where the
// painter is turned, translucent (but see KeptAtOpacity) or not blending over, or the picture would
// be large. `key` must name everything `draw` depends on. `copiedFirst`: a
// drawing seen once is laid as a picture too, so that it shows the levels of
// its later copies (a gradient's antialiased edge rounds apart in place).
// While one lives on this thread, a drawing under a translucent painter is
// kept too, at that opacity (a faded part at rest: a done row's plate at
// 65 %). Elsewhere an opacity may change every frame and is drawn in place.
class KeptAtOpacity {
public:
    KeptAtOpacity();
    ~KeptAtOpacity();
    KeptAtOpacity(const KeptAtOpacity&) = delete;
    KeptAtOpacity& operator=(const KeptAtOpacity&) = delete;
    static bool active();

private:
    bool m_was;
};

void drawKept(QPainter& painter, const QString& key, const QRectF& bounds, const std::function<void(QPainter&)>& draw,
              bool copiedFirst = false);
// Lets go of this thread's kept drawings (drawKept) and kept shape shadows
// (drawContentShadow) that were not laid within the last `ms`: those of
// tiles that rest. How many went (tests).
int letGoOfKeptNotLaidFor(int ms);
// A drawKept key: `tag`, then the exact bits of `values` (plain numbers).
// Written out as text, a handful of numbers cost more than the drawing's
// lookup, and a repaint a second makes its key anew each time.
template<typename... T>
QString keptKey(QLatin1StringView tag, const T&... values)
{
    static_assert((std::is_trivially_copyable_v<T> && ...));
    constexpr std::size_t bytes = (sizeof(T) + ... + 0);
    char bits[bytes + 2] = {};
    char* at = bits;
    ((std::memcpy(at, &values, sizeof(T)), at += sizeof(T)), ...);
    QString key(tag);
    key.append(reinterpret_cast<const QChar*>(bits), qsizetype((bytes + 1) / 2));
    return key;
}

// Strokes `path` with `pen` as QPainter::drawPath does, through a picture of
// that one stroke kept for its next paint at the same device placement up to
// whole pixels: a content whose shadow is made from its own drawing (a chart
// under a kit shadow) strokes each line once for the mask and the content,
// not twice. A single stroke blended from a transparent picture gives the
// same levels as blended in place. The picture of an antialiased polyline
// or curve with round caps and joins is laid by layThickLine (a few levels
// apart from Qt's along slanted edges, for a quarter of the cost), any other
// by Qt. Stroked in place where the painter is turned, translucent or not
// blending over, or the pen is neither a plain colour nor a linear gradient.
void strokeKept(QPainter& painter, const QPainterPath& path, const QPen& pen);
// Fills `path` with `brush` as QPainter::fillPath does, through a kept
// picture as strokeKept strokes: an antialiased polygon under a plain colour
// or an upright linear gradient is laid by layPolygon (within a level of
// Qt's), any other fill by Qt; filled in place where strokeKept strokes so.
void fillKept(QPainter& painter, const QPainterPath& path, const QBrush& brush);
// Exactly the same elements and fill rule: QPainterPath's own comparison
// lets coordinates differ by a trace, which could still land a stroke elsewhere.
bool samePath(const QPainterPath& a, const QPainterPath& b);
// How many strokes and fills strokeKept and fillKept found kept on this
// thread (tests, benchmarks).
int keptStrokeHits();

// Paints what `draw` paints, all of it inside `bounds` (painter coordinates),
// onto a soft shadow's alpha mask (an Alpha8 image) through clear 32-bit
// pixels, then takes their alpha, where the mask is still clear under
// `bounds`: onto an Alpha8 mask Qt blends every fill through its generic
// path, and keeps no kept layer or stroke copy there. Fills, strokes and
// pictures laid one to one give the very alpha they give on the mask (their
// blends' alpha sums are the same); thin lines of a plain colour do so only
// through drawAsOnMask, and text not at all (Qt blends glyphs onto 32-bit
// pixels apart), so `draw` must draw none. Painted in place onto any other device,
// where the mask holds something under `bounds`, under a clip other than a
// rectangle at whole pixels, or by a turned, translucent or non-SourceOver
// painter.
void drawOntoClearMask(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw);
// The painter's clip as device pixels where it is one upright rectangle
// whose edges lie exactly on whole device pixels, where Qt clips to those
// very pixels however it rounds; none for any other clip (or none at all).
std::optional<QRect> exactPixelClip(const QPainter& painter);
// How many drawings drawOntoClearMask took through 32-bit pixels on this
// thread (tests, benchmarks).
int clearMaskDrawings();
// Draws `draw` with the painter as it is; within drawOntoClearMask's
// drawing, through the mask's own blends: for thin lines (a pixel wide or
// less, of a plain colour), which Qt blends onto 32-bit pixels with other
// sums where they cover part of a pixel.
void drawAsOnMask(QPainter& painter, const std::function<void(QPainter&)>& draw);

// Qt's raster engine hands every fill of 96 or more spans (about a line each
// for an upright fill, several for a turned or soft-edged one) to its thread
// pool and waits for it, and it blits a picture on this thread only inside a
// rectangular clip. Calls `draw` once for each band of at most `bandRows`
// device lines of what the painter may touch (its device's clip region),
// clipped to the band: turned pictures and fills stay on this thread. With
// `bandRows` 0 the bands are the region's whole rectangles, which is enough
// for pictures laid down unturned at whole pixels. The painter may be turned;
// it draws once, as it is, where it has no such region or its device is.
void paintInBands(QPainter& painter, const std::function<void()>& draw, int bandRows = 64);
// The same over `deviceRegion` (device pixels), for a painter of a picture,
// which has no clip region of its device.
void paintInBands(QPainter& painter, const QRegion& deviceRegion, const std::function<void()>& draw,
                  int bandRows = 64);
// The same over what `area` (painter coordinates) covers on the device: for a
// drawing that knows its own extent.
void paintAreaInBands(QPainter& painter, const QRectF& area, const std::function<void()>& draw, int bandRows);
// The bands `paintInBands` clips to: the rectangles of `region`, cut to at
// most `bandRows` lines each (0: uncut).
QList<QRect> bandsOf(const QRegion& region, int bandRows = 64);
// Whether `reach` (painter coordinates) lies wholly outside what the painter
// may touch: its clip, and the device pixels a widget's repaint of part of
// itself clips to. Such a drawing can be skipped.
bool outsidePainted(const QPainter& painter, const QRectF& reach);

// The scale a cached picture is drawn at: the render scale the tile's host
// published on the painted view (quarter steps while magnified), else the
// painter's own device scale.
qreal pictureScale(const QPainter& painter);
// The render scale a host published on a view (0: none), and publishing one
// (0 takes it back). Views of the GUI thread.
qreal publishedRenderScale(const QObject* view);
void publishRenderScale(const QObject* view, qreal scale);

// Number of masks held by this thread's shadow cache (it is bounded).
int shadowCacheSize();

} // namespace qv::kit
