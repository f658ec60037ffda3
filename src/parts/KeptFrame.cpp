/*
 * Draws a widget's content into a picture, compares it with the one before and asks the widget to
 * repaint only where they differ; a paint then copies the picture through the widget's painter.
 * The two sides meet in m_frame and m_unserved. A paint whose painter cannot take the picture one
 * to one sets m_unserved, and show then keeps nothing until a later paint clears it.
 */
#include "parts/KeptFrame.h"

#include "kit/Drawing.h"

#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstring>

namespace qv {

namespace {

bool drawnOntoClearPixels(const QWidget& content)
{
    // An effect renders the content into a clear picture of its own first.
    return content.graphicsEffect() && content.graphicsEffect()->isEnabled();
}

} // namespace

QRegion KeptFrame::changed(const QImage& before, const QImage& after)
{
    // The scan below reads both pictures as 32-bit words at the same places; where that does not
    // hold, the whole picture counts as changed.
    if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
        return QRegion(QRect(QPoint(), (QSizeF(after.size()) / after.devicePixelRatio()).toSize()));
    const int width = after.width();
    const auto* b = before.constBits();
    const auto* a = after.constBits();
    const qsizetype bpl = after.bytesPerLine();
    const qreal scale = after.devicePixelRatio();
    QRegion out;
    QRect run; // the changed pixels of the lines changed one after another
    const auto close = [&] {
        if (run.isNull())
            return;
        // Rounded outward to whole points, so no changed pixel is left out: at scale 2, a run 5
        // pixels wide from pixel 3 spans points 1.5 to 4 and is marked from 1 to 4.
        out += QRectF(QPointF(run.topLeft()) / scale, QSizeF(run.size()) / scale).toAlignedRect();
        run = QRect();
    };
    for (int y = 0; y < after.height(); ++y) {
        const auto* was = reinterpret_cast<const quint32*>(b + y * before.bytesPerLine());
        const auto* now = reinterpret_cast<const quint32*>(a + y * bpl);
        if (std::memcmp(was, now, size_t(width) * 4) == 0) {
            close();
            continue;
        }
        int left = 0, right = width - 1;
        // The line is known to differ somewhere, so both scans stop inside it without a bounds
        // check.
        while (was[left] == now[left])
            ++left;
        while (was[right] == now[right])
            --right;
        run |= QRect(left, y, right - left + 1, 1);
    }
    close();
    return out;
}

bool KeptFrame::show(QWidget& content, const std::function<void(QPainter&)>& paint)
{
    const qreal scale = content.devicePixelRatioF();
    if (m_unserved || !content.isVisible() || !drawnOntoClearPixels(content) || content.size().isEmpty()
        || scale != std::round(scale)) {
        // Dropped, so that a later paint cannot copy a frame older than the content.
        m_frame = QImage();
        return false;
    }
    QImage next((QSizeF(content.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    next.setDevicePixelRatio(scale);
    next.fill(Qt::transparent);
    // As a window's paint has it: the drawings that cut their fills into
    // bands of the region a painter may touch keep them on this thread.
    QPaintEngine* engine = next.paintEngine();
    if (engine)
        engine->setSystemClip(QRegion(next.rect()));
    {
        QPainter p(&next);
        paint(p);
    }
    if (engine)
        engine->setSystemClip(QRegion());
    ++m_drawn;
    // Compared before m_frame is replaced, since the old pixels are needed for it.
    const QRegion region = m_frame.isNull() ? QRegion(content.rect()) : changed(m_frame, next);
    m_frame = std::move(next);
    if (!region.isEmpty())
        content.update(region);
    return true;
}

bool KeptFrame::show(QWidget& content, const std::function<void(QPainter&)>& paint, const QRect& within)
{
    const qreal scale = content.devicePixelRatioF();
    if (m_frame.isNull() || m_unserved || !content.isVisible() || !drawnOntoClearPixels(content)
        || m_frame.devicePixelRatio() != scale || m_frame.size() != (QSizeF(content.size()) * scale).toSize())
        return show(content, paint);
    // Exact: a frame is only ever kept at a whole scale, and its scale was just matched with this
    // one.
    const int k = int(scale);
    const QRect pixels = QRect(within.topLeft() * k, within.size() * k) & m_frame.rect();
    if (pixels.isEmpty())
        return true;
    // A copy of its own, so that m_frame still holds the old pixels for the comparison below.
    QImage next = m_frame.copy();
    next.setDevicePixelRatio(scale);
    // Cleared first, or the new drawing would blend over the old digits.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        std::memset(next.scanLine(y) + size_t(pixels.left()) * 4, 0, size_t(pixels.width()) * 4);
    QPaintEngine* engine = next.paintEngine();
    // Keeps a paint that draws the whole content from blending a second time over the pixels
    // outside the cleared part.
    if (engine)
        engine->setSystemClip(QRegion(pixels));
    {
        QPainter p(&next);
        paint(p);
    }
    if (engine)
        engine->setSystemClip(QRegion());
    ++m_drawn;
    const QRegion region = changed(m_frame, next);
    m_frame = std::move(next);
    if (!region.isEmpty())
        content.update(region);
    return true;
}

bool KeptFrame::paint(QPainter& painter, const QWidget& content)
{
    // Copied only onto clear pixels, at whole device pixels of the content's own scale.
    const QTransform t = painter.deviceTransform();
    const qreal scale = content.devicePixelRatioF();
    const bool fits = drawnOntoClearPixels(content) && t.type() <= QTransform::TxScale && t.m11() == scale
        && t.m22() == scale && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
    m_unserved = !fits;
    if (!fits) {
        m_frame = QImage();
        return false;
    }
    // A missing or outgrown frame only sends this one paint back to the caller; m_unserved stays
    // false, so the next show can keep a new frame.
    if (m_frame.isNull() || m_frame.devicePixelRatio() != scale
        || m_frame.size() != (QSizeF(content.size()) * scale).toSize())
        return false;
    kit::paintInBands(painter, [&] { painter.drawImage(QPointF(), m_frame); });
    return true;
}

} // namespace qv
