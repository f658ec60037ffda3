#include "parts/KeptLayers.h"

#include "kit/OncePainter.h"
#include "kit/Drawing.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace qv {

namespace {

// A kept layer's pictures, shared by the paints that copy them: laid from
// outside the lock while another thread may drop them from the list.
struct Pictures {
    std::vector<QImage> pictures; // one a kept layer
    std::vector<std::vector<QRect>> inked; // of each picture, as inkedParts gives them
    qint64 bytes = 0;
};

struct Kept {
    QString key;
    QRectF bounds;        // in painter coordinates: with the transform below, where the layers land
    QTransform toPicture; // the device transform less the picture's whole-pixel place
    QSize size;
    QPainter::RenderHints hints;
    std::shared_ptr<const Pictures> pictures; // none: seen once
    bool same(const Kept& o) const
    {
        // Exactly: QRectF's own comparison lets coordinates differ by a trace.
        return size == o.size && bounds.x() == o.bounds.x() && bounds.y() == o.bounds.y() && bounds.width() == o.bounds.width()
            && bounds.height() == o.bounds.height() && toPicture == o.toPicture && hints == o.hints && key == o.key;
    }
};

constexpr size_t kKeptCount = 24;
constexpr size_t kSeenCount = 32;
constexpr qint64 kKeptBytesMax = 16 << 20;
constexpr qint64 kPixelsMax = 1'000'000;
thread_local int t_copies = 0;

// Kept for the process: a tile's pool picture is painted on any of Qt's pool
// threads, and layers kept by one are copied by the next. Only the lists are
// held under the lock; the layers are drawn and copied outside it.
struct Lists {
    std::mutex lock;
    std::vector<Kept> kept, seen; // newest first
};

// Never freed: a pool thread may still paint while the process ends.
Lists& lists()
{
    static auto* l = new Lists;
    return *l;
}

// Drops the oldest kept layers past the count or the bytes; the newest stays.
void trim(std::vector<Kept>& kept)
{
    qint64 bytes = 0;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        bytes += it->pictures->bytes;
        if (it != kept.begin() && (size_t(it - kept.begin()) >= kKeptCount || bytes > kKeptBytesMax)) {
            kept.erase(it, kept.end());
            return;
        }
    }
}

bool near(qreal a, qreal b) { return std::abs(a - b) < 1e-6; }

// 32-bit pixels of the raster engine, where a blend from a premultiplied
// picture runs the same sums as a fill's. Onto an alpha mask (a soft
// shadow's) it does too, but Qt copies there pixel by pixel through its
// generic path, which costs more than the fills it would save.
bool rasterPixels(const QPainter& p)
{
    const QPaintDevice* d = p.device();
    const QPaintEngine* e = p.paintEngine();
    if (!d || !e || e->type() != QPaintEngine::Raster)
        return false;
    switch (d->devType()) {
    case QInternal::Image: {
        const QImage::Format f = static_cast<const QImage*>(d)->format();
        return f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32;
    }
    case QInternal::Pixmap:
        return static_cast<const QPixmap*>(d)->depth() == 32;
    case QInternal::Widget:
        return d->depth() >= 24;
    default:
        return false;
    }
}

// No clip, or one rectangle at whole device pixels: both only cut whole
// pixels off, in place and copied alike. A shaped clip blends its own
// coverage, which rounds apart from a fill's.
bool clipsWholePixels(const QPainter& p)
{
    if (!p.hasClipping())
        return true;
    const QPainterPath clip = p.deviceTransform().map(p.clipPath());
    const QRectF b = clip.boundingRect();
    const QRect whole(QPoint(int(std::lround(b.left())), int(std::lround(b.top()))),
                      QPoint(int(std::lround(b.right())) - 1, int(std::lround(b.bottom())) - 1));
    if (!near(b.left(), whole.left()) || !near(b.top(), whole.top()) || !near(b.right(), whole.right() + 1)
        || !near(b.bottom(), whole.bottom() + 1))
        return false;
    const int n = clip.elementCount();
    if (n < 4 || n > 5)
        return false;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = clip.elementAt(i);
        if ((i == 0) != e.isMoveTo() || !(e.isMoveTo() || e.isLineTo()) || !(near(e.x, b.left()) || near(e.x, b.right()))
            || !(near(e.y, b.top()) || near(e.y, b.bottom())))
            return false;
    }
    return true;
}

// The parts of `picture` that hold ink, where they are a small part of it
// (thin grid lines, a rim): a copy blends only them, since a clear pixel
// blended over leaves the pixel below as it was. Empty: the whole picture.
std::vector<QRect> inkedParts(const QImage& picture)
{
    constexpr int gap = 16; // clear pixels that part two runs of a row
    constexpr qsizetype most = 48;
    QRegion ink;
    qint64 inked = 0;
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int last = x;
            for (int i = x + 1; i < w && i - last <= gap; ++i)
                if (row[i])
                    last = i;
            ink += QRect(x, y, last - x + 1, 1);
            inked += last - x + 1;
            x = last + 1;
        }
        if (ink.rectCount() > most)
            return {};
    }
    if (inked * 2 > qint64(w) * picture.height())
        return {};
    return {ink.begin(), ink.end()};
}

void inPlace(QPainter& p, const std::vector<KeptLayer>& layers)
{
    for (const KeptLayer& layer : layers) {
        p.save();
        layer.draw(p);
        p.restore();
    }
}

} // namespace

void paintKeptLayers(QPainter& p, const QString& key, const QRectF& bounds, const std::vector<KeptLayer>& layers)
{
    const QTransform device = p.deviceTransform();
    if (layers.empty() || !rasterPixels(p) || device.type() > QTransform::TxScale || !device.isInvertible()
        || !p.worldTransform().isInvertible() || p.opacity() != 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver
        || !std::isfinite(bounds.x()) || !std::isfinite(bounds.y()) || !std::isfinite(bounds.width())
        || !std::isfinite(bounds.height()) || !clipsWholePixels(p)) {
        inPlace(p, layers);
        return;
    }
    // A pixel round it: antialiasing reaches into the pixels the bounds touch.
    const QRect pixels = device.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kPixelsMax) {
        inPlace(p, layers);
        return;
    }
    Kept wanted{key, bounds, device * QTransform::fromTranslate(-pixels.x(), -pixels.y()), pixels.size(), p.renderHints(), {}};
    // The copy's place: one to one onto the device's pixels, or in place
    // where the device's scale does not undo exactly.
    const QTransform base = p.worldTransform().inverted() * device;
    const QTransform copyWorld = QTransform::fromTranslate(pixels.x(), pixels.y()) * base.inverted();
    p.save();
    p.setWorldTransform(copyWorld);
    const QTransform laid = p.deviceTransform();
    p.restore();
    if (laid.m11() != 1 || laid.m22() != 1 || laid.m12() != 0 || laid.m21() != 0 || laid.m13() != 0 || laid.m23() != 0
        || laid.dx() != pixels.x() || laid.dy() != pixels.y()) {
        inPlace(p, layers);
        return;
    }
    Lists& l = lists();
    const auto match = [&](const Kept& k) { return k.same(wanted); };
    std::shared_ptr<const Pictures> kept;
    bool first = false;
    {
        std::lock_guard held(l.lock);
        const auto found = std::find_if(l.kept.begin(), l.kept.end(), match);
        if (found != l.kept.end()) {
            std::rotate(l.kept.begin(), found, found + 1); // newest first
            kept = l.kept.front().pictures;
        } else {
            const auto once = std::find_if(l.seen.begin(), l.seen.end(), match);
            if (once == l.seen.end()) {
                // Seen once (a size passing by): in place, kept when it comes again.
                first = true;
                l.seen.insert(l.seen.begin(), wanted);
                if (l.seen.size() > kSeenCount)
                    l.seen.pop_back();
            } else {
                l.seen.erase(once);
            }
        }
    }
    if (kept) {
        ++t_copies;
    } else if (first) {
        inPlace(p, layers);
        return;
    } else {
        auto made = std::make_shared<Pictures>();
        for (const KeptLayer& layer : layers) {
            if (layer.inPlace)
                continue;
            QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            {
                kit::OncePainter painting(picture);
                QPainter& cp = *painting;
                cp.setRenderHints(wanted.hints);
                cp.setFont(p.font());
                cp.setTransform(wanted.toPicture);
                layer.draw(cp);
            }
            made->inked.push_back(inkedParts(picture));
            made->bytes += picture.sizeInBytes();
            made->pictures.push_back(std::move(picture));
        }
        kept = made;
        std::lock_guard held(l.lock);
        // Another thread may have made the same meanwhile: the same pixels, one kept.
        const auto found = std::find_if(l.kept.begin(), l.kept.end(), match);
        if (found != l.kept.end())
            l.kept.erase(found);
        wanted.pictures = std::move(made);
        l.kept.insert(l.kept.begin(), std::move(wanted));
        trim(l.kept);
    }
    const std::vector<QImage>& pictures = kept->pictures;
    const std::vector<std::vector<QRect>>& inked = kept->inked;
    size_t next = 0;
    for (const KeptLayer& layer : layers) {
        if (layer.inPlace) {
            p.save();
            layer.draw(p);
            p.restore();
            continue;
        }
        const std::vector<QRect>& parts = inked[next];
        const QImage& picture = pictures[next++];
        p.save();
        p.setWorldTransform(copyWorld);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // In bands: under a shaped device clip a tall copy would be handed to Qt's pool.
        kit::paintInBands(p, QRegion(pixels), [&] {
            if (parts.empty())
                p.drawImage(QPointF(), picture);
            for (const QRect& part : parts)
                p.drawImage(part.topLeft(), picture, part);
        });
        p.restore();
    }
}

int keptLayerCopies()
{
    return t_copies;
}

void forgetKeptLayers()
{
    Lists& l = lists();
    std::lock_guard held(l.lock);
    l.kept.clear();
    l.seen.clear();
}

} // namespace qv
