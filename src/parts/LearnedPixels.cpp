/*
 * Replays a drawing by copying the pixels it left before, as long as the pixels beneath it are the
 * same as they were then; otherwise it runs the drawing and learns from the result. An entry holds
 * a picture from before the drawing, one from after, and the region in which both are filled. A
 * false from paint means that nothing was drawn, a true that nothing is left to draw. The lock is
 * not held while a drawing runs, so entries are looked up again each time it is taken.
 */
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
    // Writing to an image that shares its pixels would first move it to a new buffer, so only an
    // unshared one is taken. The row helpers below count on its four bytes a pixel.
    return image->format() == QImage::Format_ARGB32_Premultiplied && image->isDetached() ? image : nullptr;
}

// The device pixels a drawing may touch: the repaint's region and the
// painter's clip; none where the clip is not whole pixels.
std::optional<QRegion> touchable(const QPainter& p, const QImage& image)
{
    QRegion region = p.paintEngine()->systemClip();
    // An empty system clip means that there is no limit, not that nothing may be painted.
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

// Only the size of `r` counts here; atA and atB say where that block starts in each image. Both
// blocks must lie inside their images.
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

// The drawing's key and device place folded together, eight bytes at a
// step: looked at before anything is compared.
size_t placeHash(const QByteArray& key, const QTransform& device, QPainter::RenderHints hints, const QRect& pixels)
{
    quint64 h = 14695981039346656037ull;
    const auto add = [&h](const void* data, size_t bytes) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (; bytes >= 8; bytes -= 8, b += 8) {
            quint64 word;
            std::memcpy(&word, b, 8);
            h = (h ^ word) * 1099511628211ull;
            // A multiplication carries only upward; this brings the high bits back down, where the
            // remainder that picks a bit in m_seen can feel them.
            h ^= h >> 29;
        }
        // What is left of a length not divisible by eight: a key of 11 bytes takes one step above
        // and three here.
        for (; bytes > 0; --bytes, ++b)
            h = (h ^ *b) * 1099511628211ull;
    };
    add(key.constData(), size_t(key.size()));
    // Scale and offset are enough, since paint turns away rotated and sheared painters before it
    // hashes.
    const double place[] = {device.m11(), device.m22(), device.dx(), device.dy()};
    add(place, sizeof place);
    // The closing 0 makes six ints, 24 bytes: three whole steps and no remainder.
    const int rest[] = {int(hints.toInt()), pixels.x(), pixels.y(), pixels.width(), pixels.height(), 0};
    add(rest, sizeof rest);
    return size_t(h);
}

} // namespace

bool LearnedPixels::paint(QPainter& p, const QByteArray& key, const QRectF& reach, const std::function<void()>& draw)
{
    QImage* image = rasterTarget(p);
    const QTransform device = p.deviceTransform();
    // Opacity and composition mode are not part of an entry, so only their plain values are
    // served.
    if (!image || device.type() > QTransform::TxScale || !device.isInvertible() || p.opacity() != 1
        || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (!(reach.width() > 0 && reach.height() > 0) || !std::isfinite(reach.x()) || !std::isfinite(reach.y())
        || !std::isfinite(reach.width()) || !std::isfinite(reach.height()))
        return false;
    // The ink stays within the pixels the reach touches; one more round them.
    const QRectF mapped = device.mapRect(reach);
    // Checked before the rounding to int below; it also limits how large an entry's pictures can
    // get.
    if (std::abs(mapped.x()) > 1e6 || std::abs(mapped.y()) > 1e6 || mapped.width() > 4096 || mapped.height() > 4096)
        return false;
    const QRect pixels = mapped.toAlignedRect().adjusted(-1, -1, 1, 1) & image->rect();
    const QPainter::RenderHints hints = p.renderHints();
    const size_t hash = placeHash(key, device, hints, pixels);
    // m_hashes and m_entries run in parallel, one index for both. Equal hashes are only a hint, so
    // the entry is compared in full. Call it with the lock held; the result is no longer good once
    // the lock is released.
    const auto find = [&] {
        for (size_t i = 0; i < m_hashes.size(); ++i)
            if (m_hashes[i] == hash) {
                const Entry& e = m_entries[i];
                if (e.key == key && e.device == device && e.hints == hints && e.pixels == pixels)
                    return m_entries.begin() + qsizetype(i);
            }
        return m_entries.end();
    };
    const QPoint origin = pixels.topLeft();
    std::unique_lock lock(m_mutex);
    auto found = find();
    if (found == m_entries.end() && m_learns == Learns::atSecondPaint) {
        // A drawing seen for the first time (or one that shares its bit) is
        // only marked: most never come back.
        const size_t bit = hash % m_seen.size();
        if (!m_seen.test(bit)) {
            // With more than a sixteenth of the bits marked, too many new drawings would pass for
            // seen ones, so the marks start over with this one as the first.
            if (++m_marked > m_seen.size() / 16) {
                m_seen.reset();
                m_marked = 1;
            }
            m_seen.set(bit);
            return false;
        }
    }
    lock.unlock();
    const std::optional<QRegion> clip = touchable(p, *image);
    if (!clip)
        return false;
    const QRegion region = *clip & pixels;
    if (region.isEmpty())
        return true; // clipped away whole
    lock.lock();
    found = find();
    if (found != m_entries.end()) {
        Entry& e = *found;
        e.used = ++m_uses;
        // Outside the learned region the pictures hold nothing usable. With columns 0 to 49
        // learned and 0 to 59 asked for, the drawing runs again.
        if ((region - e.learned).isEmpty()) {
            bool under = true;
            // A blended result depends on what lies beneath, so one differing pixel rules the copy
            // out.
            for (const QRect& r : region)
                if (!sameRows(*image, r.topLeft(), e.before, r.topLeft() - origin, r)) {
                    under = false;
                    break;
                }
            if (under) {
                // Copied with the lock held, since another thread may otherwise rewrite the
                // entry's pictures midway.
                for (const QRect& r : region)
                    copyRows(*image, r.topLeft(), e.after, r.topLeft() - origin, r);
                ++m_copies;
                return true;
            }
        }
    }
    lock.unlock();
    // Painted in place, and learned from what it leaves.
    const QRect bounds = region.boundingRect();
    // Taken before the drawing changes the image: this is the only record of what lay beneath.
    QImage under(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    copyRows(under, {}, *image, bounds.topLeft(), QRect(QPoint(), bounds.size()));
    // Run without the lock, so that other threads can paint meanwhile; they may add or replace
    // entries, hence the new search after it.
    draw();
    lock.lock();
    found = find();
    if (found == m_entries.end()) {
        if (m_entries.size() < m_capacity) {
            m_entries.emplace_back();
            m_hashes.push_back(hash);
            found = m_entries.end() - 1;
        } else {
            // When full, the entry unused for longest gives way. Its hash is replaced at the same
            // index to keep the two lists in step.
            found = std::min_element(m_entries.begin(), m_entries.end(),
                                     [](const Entry& a, const Entry& b) { return a.used < b.used; });
            m_hashes[size_t(found - m_entries.begin())] = hash;
        }
        Entry& made = *found;
        made.key = key;
        made.device = device;
        made.hints = hints;
        made.pixels = pixels;
        // A reused entry's pictures still hold another drawing's pixels until they are
        // overwritten.
        made.learned = QRegion();
        // Its pictures are written wherever it learns, before they are read.
        if (made.before.size() != pixels.size()) {
            made.before = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            made.after = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        }
    }
    Entry& e = *found;
    e.used = ++m_uses;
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
        // Three origins meet here: the entry's pictures start at `origin`, `under` at the corner
        // of `bounds`, and the image at its own zero.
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
    // Entries and hashes must be emptied together. The marks go too, so a drawing learned at its
    // second paint has to be seen twice again; the count of copies runs on.
    m_entries.clear();
    m_hashes.clear();
    m_seen.reset();
    m_marked = 0;
}

} // namespace qv
