#pragma once

#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QRectF;

namespace qv {

// Draws `layers` in order inside `bounds` (painter coordinates): painted in
// place the first time, and from the next paint at the same device placement
// (up to whole pixels) each kept layer is copied from a picture of it painted
// onto clear pixels. A kept layer is fills that never overlap one another (a
// row of separate bars, straight grid lines): of plain colours, blended from
// such a picture it gives the very levels it gives painted in place; shaded by
// a gradient, a pixel can round by a level where its place on the gradient
// falls on a step of the gradient's table (worked out from the pixel's place
// on the picture, not the device). A thin outline is not one (Qt strokes it a
// segment at a time, blending the joins twice): it stays in place.
// Everything is painted in place where a copy could differ more: a painter
// turned, translucent or not blending over, clipped other than to whole device
// pixels, or a device that is not raster pixels of 32 bits (on an alpha mask a
// copy costs more than the fills).
// The kept layers are the process's: a paint on another thread (Qt's pool
// paints a tile's picture on any of its threads) copies them too.
// `key` must name everything the layers depend on besides the placement.
// A copy costs about as much as a plain fill of its area: it pays for
// gradients and many antialiased shapes, not for a plain face.
struct KeptLayer {
    std::function<void(QPainter&)> draw;
    bool inPlace = false; // painted in place every time, between the copies
};
void paintKeptLayers(QPainter& painter, const QString& key, const QRectF& bounds, const std::vector<KeptLayer>& layers);

// How many paints on this thread were copied from kept layers (tests, benchmarks).
int keptLayerCopies();
// Drops every kept and seen layer, as at the start (tests).
void forgetKeptLayers();

} // namespace qv
