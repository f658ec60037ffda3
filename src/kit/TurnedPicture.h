#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <array>

class QTransform;

namespace qv::kit {

// Lays `picture` (premultiplied) over `into` (premultiplied, blending over)
// through `toInto`, which maps the picture's pixels onto `into`'s, each pixel
// sampled between its four nearest. A turned picture laid down by QPainter
// costs about twice as much: its fills are set up band by band and go through
// the general path. Only pixels whose four samples lie inside the picture are
// touched: the picture needs a clear pixel around its ink (inkedRect).
void layTurned(QImage& into, const QImage& picture, const QTransform& toInto);

// The smallest rectangle holding every pixel of `picture` that is not clear,
// with a clear pixel around it where the picture has one, so that samples at
// its edge fade out as they do in the whole picture.
QRect inkedRect(const QImage& picture);

// A picture of one colour at varying coverage (a hand and its glow, a
// shadow), kept as its coverage alone: turned through one channel and the
// colour looked up, it costs about a third of turning its four channels.
struct OneColourPicture {
    QImage coverage; // Format_Alpha8
    std::array<quint32, 256> colourAt{}; // the colour, premultiplied, at each coverage
    // Each pixel's four samples in one word (left above, left below, right
    // above, right below), for this coverage: made by oneColour (or
    // makeCorners), they halve the reads of a turn eight pixels at a time.
    QImage corners;
    qint64 cornersOf = 0; // the coverage's cacheKey they were made of
    bool isNull() const { return coverage.isNull(); }
    bool hasCorners() const;
};

// Makes `picture`'s corners for its coverage as it now is.
void makeCorners(OneColourPicture& picture);

// `picture` (premultiplied) as one colour where each of its pixels lies
// within `tolerance` of that colour at the pixel's alpha; null where it has
// more than one colour or no ink.
OneColourPicture oneColour(const QImage& picture, int tolerance = 2);

// layTurned for a picture of one colour; the second touches only the pixels
// `within`. `into` may be the picture a painter paints (RGB32 or
// premultiplied) where it is not shared: laid in place, between its paints.
void layTurned(QImage& into, const OneColourPicture& picture, const QTransform& toInto);
void layTurned(QImage& into, const OneColourPicture& picture, const QTransform& toInto, const QRegion& within);

// Lets the one-colour turn take eight pixels at a time where the processor
// can (the default), or only four; whether it now takes eight. The pixels
// are the same either way.
bool allowEightLaneTurn(bool allowed);

} // namespace qv::kit
