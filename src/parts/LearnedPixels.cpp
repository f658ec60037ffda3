#include "parts/LearnedPixels.h"

#include "kit/Drawing.h"

#include <QPaintEngine>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv {

namespace {

// The pixels a painter lays straight onto (a widget's painting goes to its
// window's or its effect's picture), where they may be read and written.
QImage* rasterTarget(const QPainter& p)
{
    QPaintEngine* e = p.paintEngine();
    QPaintDevice* d = e && e->type() == QPaintEngine::Raster ? e->paintDevice() : nullptr;
    if (!d || d->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(d);
    return image->format() == QImage::Format_ARGB32_Premultiplied && image->isDetached() ? image : nullptr;
}

// The device pixels a drawing may touch: the repaint's region and the
// painter's clip; none where the clip is not whole pixels.
std::optional<QRegion> touchable(const QPainter& p, const QImage& image)
{
    QRegion region = p.paintEngine()->systemClip();
    if (region.isEmpty())
        region = QRegion(image.rect());
    if (p.hasClipping()) {
        const std::optional<QRect> clip = kit::exactPixelClip(p);
        if (!clip)
            return std::nullopt;
        region &= *clip;
    }
    return region & image.rect();
}

bool sameRows(const QImage& a, QPoint atA, const QImage& b, QPoint atB, const QRect& r)
{
    const size_t bytes = size_t(r.width()) * 4;
    for (int y = 0; y < r.height(); ++y)
        if (std::memcmp(a.constScanLine(atA.y() + y) + qsizetype(atA.x()) * 4,
                        b.constScanLine(atB.y() + y) + qsizetype(atB.x()) * 4, bytes)
            != 0)
            return false;
    return true;
}

void copyRows(QImage& to, QPoint atTo, const QImage& from, QPoint atFrom, const QRect& r)
{
    const size_t bytes = size_t(r.width()) * 4;
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(to.scanLine(atTo.y() + y) + qsizetype(atTo.x()) * 4,
                    from.constScanLine(atFrom.y() + y) + qsizetype(atFrom.x()) * 4, bytes);
}

} // namespace

bool LearnedPixels::paint(QPainter& p, const QByteArray& key, const QRectF& reach, const std::function<void()>& draw)
{
    QImage* image = rasterTarget(p);
    const QTransform device = p.deviceTransform();
    if (!image || device.type() > QTransform::TxScale || !device.isInvertible() || p.opacity() != 1
        || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (!(reach.width() > 0 && reach.height() > 0) || !std::isfinite(reach.x()) || !std::isfinite(reach.y())
        || !std::isfinite(reach.width()) || !std::isfinite(reach.height()))
        return false;
    // The ink stays within the pixels the reach touches; one more round them.
    const QRectF mapped = device.mapRect(reach);
    if (std::abs(mapped.x()) > 1e6 || std::abs(mapped.y()) > 1e6 || mapped.width() > 4096 || mapped.height() > 4096)
        return false;
    const QRect pixels = mapped.toAlignedRect().adjusted(-1, -1, 1, 1) & image->rect();
    const std::optional<QRegion> clip = touchable(p, *image);
    if (!clip)
        return false;
    const QRegion region = *clip & pixels;
    if (region.isEmpty())
        return true; // clipped away whole
    const QPainter::RenderHints hints = p.renderHints();
    const auto same = [&](const Entry& e) {
        return e.key == key && e.device == device && e.hints == hints && e.pixels == pixels;
    };
    const QPoint origin = pixels.topLeft();
    {
        std::lock_guard lock(m_mutex);
        auto found = std::find_if(m_entries.begin(), m_entries.end(), same);
        if (found != m_entries.end()) {
            std::rotate(m_entries.begin(), found, found + 1);
            const Entry& e = m_entries.front();
            if ((region - e.learned).isEmpty()) {
                bool under = true;
                for (const QRect& r : region)
                    if (!sameRows(*image, r.topLeft(), e.before, r.topLeft() - origin, r)) {
                        under = false;
                        break;
                    }
                if (under) {
                    for (const QRect& r : region)
                        copyRows(*image, r.topLeft(), e.after, r.topLeft() - origin, r);
                    ++m_copies;
                    return true;
                }
            }
        }
    }
    // Painted in place, and learned from what it leaves.
    const QRect bounds = region.boundingRect();
    QImage under(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    copyRows(under, {}, *image, bounds.topLeft(), QRect(QPoint(), bounds.size()));
    draw();
    std::lock_guard lock(m_mutex);
    auto found = std::find_if(m_entries.begin(), m_entries.end(), same);
    if (found == m_entries.end()) {
        m_entries.insert(m_entries.begin(), Entry{key, device, hints, pixels,
                                                  QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied),
                                                  QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied), {}});
        if (m_entries.size() > m_capacity)
            m_entries.pop_back();
    } else {
        std::rotate(m_entries.begin(), found, found + 1);
    }
    Entry& e = m_entries.front();
    // What was learned stays only where it lay over the same pixels as now.
    const QRegion kept = e.learned & region;
    bool agrees = true;
    for (const QRect& r : kept)
        if (!sameRows(under, r.topLeft() - bounds.topLeft(), e.before, r.topLeft() - origin, r)) {
            agrees = false;
            break;
        }
    e.learned = agrees ? e.learned | region : region;
    for (const QRect& r : region) {
        copyRows(e.before, r.topLeft() - origin, under, r.topLeft() - bounds.topLeft(), r);
        copyRows(e.after, r.topLeft() - origin, *image, r.topLeft(), r);
    }
    return true;
}

int LearnedPixels::copies() const
{
    std::lock_guard lock(m_mutex);
    return m_copies;
}

void LearnedPixels::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace qv
