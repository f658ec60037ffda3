#include "widgets/system/SystemPlate.h"

#include "kit/Drawing.h"
#include "parts/InsettableShape.h"
#include "parts/LearnedPixels.h"
#include "parts/PlateMaterial.h"

#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <vector>

namespace qv {

namespace {

// A plate's pixels as its kept copy lays them onto clear pixels. `toPicture`
// is the device transform less the pixels' whole-pixel place: the same plate
// at the same place under it is the same picture wherever that lies.
struct LearnedPlate {
    double radius = 0, depth = 0, strength = 0, x = 0, y = 0, width = 0, height = 0, scale = 0;
    QRgba64 colour;
    QTransform toPicture;
    QSize size;
    QPainter::RenderHints hints;
    QImage pixels; // none: seen once, not learned yet

    bool same(const LearnedPlate& o) const
    {
        return radius == o.radius && depth == o.depth && strength == o.strength && x == o.x && y == o.y && width == o.width
            && height == o.height && scale == o.scale && colour == o.colour && toPicture == o.toPicture && size == o.size
            && hints == o.hints;
    }
};

// The cells of the tiles on screen and in the previews.
RecentLearned<LearnedPlate>& learned()
{
    static RecentLearned<LearnedPlate> plates(24);
    return plates;
}

// Where a plate's pixels could be written as they are: the image the painter
// paints straight onto, the plate's device pixels, and the part of the image
// the painter may touch (its clip, one rectangle at whole device pixels).
struct Target {
    QImage* image = nullptr;
    QRect pixels;
    QRect open;
    LearnedPlate wanted;
};

std::optional<Target> targetOf(QPainter& p, const SystemPlate& plate, const QRectF& rect, double scale)
{
    QImage* const image = kit::writableTarget(p);
    if (!image || !std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return std::nullopt;
    const QTransform device = p.deviceTransform();
    // All the plate reaches: a device pixel of rim around it, its depth below.
    const QRect pixels = device.mapRect(rect.adjusted(-1, -1, 1, 1 + std::max(plate.depth, 0.0))).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > 1'000'000)
        return std::nullopt;
    const std::optional<QRect> open = kit::openPixels(p, *image);
    if (!open)
        return std::nullopt;
    LearnedPlate wanted{plate.radius, plate.depth, plate.strength, rect.x(), rect.y(), rect.width(), rect.height(), scale,
                        plate.colour.rgba64(), device * QTransform::fromTranslate(-pixels.x(), -pixels.y()), pixels.size(),
                        p.renderHints(), {}};
    return Target{image, pixels, *open, std::move(wanted)};
}

PlateMaterial material(const SystemPlate& plate, double scale)
{
    return {InsettableShape::rounded(plate.radius), QBrush(plate.colour), true, plate.depth, plate.strength, scale, true};
}

// The plate as its kept copy lies on clear pixels: painted twice onto a
// clear picture at the same fraction of a pixel, the second time copied from
// the kept plate the first left (drawn in place, a gradient rounds a level
// apart from its copies).
QImage copiedPlate(const SystemPlate& plate, const QRectF& rect, double scale, const LearnedPlate& at)
{
    QImage pixels(at.size, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 2; ++i) {
        pixels.fill(Qt::transparent);
        QPainter q(&pixels);
        q.setRenderHints(at.hints);
        q.setWorldTransform(at.toPicture);
        q.translate(rect.topLeft());
        material(plate, scale).paint(q, rect.size());
    }
    return pixels;
}

} // namespace

void SystemPlate::paint(QPainter& p, const QRectF& rect) const
{
    const double scale = p.device() ? p.device()->devicePixelRatioF() : 2;
    const auto draw = [&] {
        p.save();
        p.translate(rect.topLeft());
        material(*this, scale).paint(p, rect.size());
        p.restore();
    };
    std::optional<Target> t = targetOf(p, *this, rect, scale);
    if (!t) {
        draw();
        return;
    }
    const QRect written = t->pixels & t->open;
    if (written.isEmpty())
        return; // none of it would show
    bool seen = false;
    {
        RecentLearned<LearnedPlate>& plates = learned();
        QMutexLocker lock(&plates.lock);
        if (const LearnedPlate* found = plates.bringForward(t->wanted)) {
            const QImage& from = found->pixels;
            seen = from.isNull();
            if (!seen && kit::clearWithin(*t->image, written)) {
                kit::writePixels(*t->image, written, from, t->pixels.topLeft());
                plates.wrote();
                return;
            }
            if (!seen) {
                lock.unlock();
                draw();
                return;
            }
        } else {
            // Learned only when painted again: most plates are, a picture once is not.
            plates.put(t->wanted);
        }
    }
    draw();
    if (!seen)
        return;
    QImage pixels = copiedPlate(*this, rect, scale, t->wanted);
    QMutexLocker lock(&learned().lock);
    if (LearnedPlate* k = learned().find(t->wanted))
        k->pixels = std::move(pixels);
}

int SystemPlate::writes()
{
    return learned().writes();
}

void SystemPlate::forget()
{
    QMutexLocker lock(&learned().lock);
    learned().clear();
}

} // namespace qv
