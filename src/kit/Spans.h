#pragma once

#include <vector>

class QBrush;
class QImage;
class QPainter;
class QPainterPath;
class QPen;
class QPoint;
class QRect;
class QTransform;

namespace qv::kit {

// Where a premultiplied picture holds anything: runs of pixels across its
// rows, in order by row and then across, that hold every pixel that is not
// clear (and may hold a few clear ones). A clear pixel blended over leaves
// the pixel below as it was, so a picture laid by its ink alone lays the
// very pixels it lays whole.
struct PictureInk {
    struct Run {
        int row, from, to; // `to` included
    };
    std::vector<Run> runs;
    long long pixels = 0; // the runs' pixels
    void clear()
    {
        runs.clear();
        pixels = 0;
    }
    void add(int row, int from, int to)
    {
        runs.push_back({row, from, to});
        pixels += to - from + 1;
    }
};

// The ink of `picture` (premultiplied ARGB32), found in one pass; runs
// parted by fewer than a few dozen clear pixels are one.
void findInk(const QImage& picture, PictureInk& ink);

// Lays `picture` (premultiplied ARGB32) one to one with its top left at the
// device pixel `at`, as the painter's drawImage blends it over there, but
// only where `ink` says it holds anything: onto the raster engine's own
// 32-bit image pixels, within its device's clip but under no clip of its own, by
// an opaque painter blending over, for a picture mostly clear (Qt's own blend
// of a picture mostly inked costs no more). False, with nothing laid,
// anywhere else.
bool layInk(QPainter& painter, const QPoint& at, const QImage& picture, const PictureInk& ink);
// layInk's blend: `picture` at `at` over the 32-bit pixels `to` (`toStride`
// bytes a row), by its ink, within `onto` (which lies within `to`'s pixels).
void blendInk(unsigned* to, long long toStride, const QRect& onto, const QPoint& at, const QImage& picture,
              const PictureInk& ink);
// The same blend of an alpha mask (Format_Alpha8) coloured by `colour`
// (not premultiplied) at each level, as a shadow's tint colours it, without
// making the coloured picture.
void blendTinted(unsigned* to, long long toStride, const QRect& onto, const QPoint& at, const QImage& mask, QRgb colour);

// Lays the antialiased stroke of `path` with `pen` onto `picture` (clear,
// premultiplied ARGB32) through `toPicture`, for strokes Qt's stroker makes
// dearly every time (a chart's line at each reading): one subpath of lines
// and curves (laid as chords within a tenth of a pixel), round caps and
// joins, a plain colour or a linear gradient that runs across (whose colours
// Qt gives, a row at a time: a level apart from its own spans' at most),
// solid or dashed, under a transform that scales evenly. Each pixel is
// covered by how much of its width across the line the line takes, at its
// nearest point: within a few levels of the area Qt's rasteriser would cover
// along slanted edges. Lays nothing and answers false for any other stroke.
// `ink`, where given, is set to where the stroke was laid.
bool layThickLine(QImage& picture, const QTransform& toPicture, const QPainterPath& path, const QPen& pen,
                  PictureInk* ink = nullptr);

// Lays `area` filled with `brush` onto `picture` (clear, premultiplied
// ARGB32) through `toPicture`, for fills Qt's rasteriser makes dearly every
// time (the area under a chart's line): one subpath of lines and curves
// that does not cross itself, a plain colour or an upright linear gradient (whose
// colours Qt gives, a row at a time), under a transform that only scales and
// moves. Each pixel is covered by the exact share of it the area takes:
// within a level of Qt's own along straight edges (Qt's coarser chords of a
// curve lie up to a tenth of a pixel off). Lays nothing and answers false
// for any other fill.
// `ink`, where given, is set to where the area was laid.
bool layPolygon(QImage& picture, const QTransform& toPicture, const QPainterPath& area, const QBrush& brush,
                PictureInk* ink = nullptr);

} // namespace qv::kit
