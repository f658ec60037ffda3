#pragma once

class QBrush;
class QImage;
class QPainterPath;
class QPen;
class QTransform;

namespace qv::kit {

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
bool layThickLine(QImage& picture, const QTransform& toPicture, const QPainterPath& path, const QPen& pen);

// Lays `area` filled with `brush` onto `picture` (clear, premultiplied
// ARGB32) through `toPicture`, for fills Qt's rasteriser makes dearly every
// time (the area under a chart's line): one subpath of lines and curves
// that does not cross itself, a plain colour or an upright linear gradient (whose
// colours Qt gives, a row at a time), under a transform that only scales and
// moves. Each pixel is covered by the exact share of it the area takes:
// within a level of Qt's own along straight edges (Qt's coarser chords of a
// curve lie up to a tenth of a pixel off). Lays nothing and answers false
// for any other fill.
bool layPolygon(QImage& picture, const QTransform& toPicture, const QPainterPath& area, const QBrush& brush);

} // namespace qv::kit
