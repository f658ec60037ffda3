#include "MovingPictures.h"

#include "kit/Drawing.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace qv::kit {

namespace {

// A picture not laid down for this many frames is let go (a step left behind).
constexpr long long kUnusedFrames = 300;
constexpr qint64 kPixelsMax = 1'000'000;
constexpr qint64 kBytesMax = 32 << 20;

bool finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

int quarter(qreal v) { return int(std::lround((v - std::floor(v)) * 4)) & 3; }

} // namespace

void MovingPictures::beginFrame()
{
    ++m_frame;
    m_askedBefore = std::move(m_asked);
    m_asked.clear();
    std::erase_if(m_kept, [this](const Kept& k) { return m_frame - k.used > kUnusedFrames; });
}

void MovingPictures::clear()
{
    m_kept.clear();
    m_asked.clear();
    m_askedBefore.clear();
}

void MovingPictures::draw(QPainter& painter, const QString& key, const QRectF& bounds,
                          const std::function<void(QPainter&)>& draw)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || !painter.worldTransform().isInvertible() || !device.isInvertible()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || !finite(bounds) || bounds.isEmpty()) {
        draw(painter);
        return;
    }
    // Placed to a quarter of a device pixel: the same drawing a whole pixel
    // further is the same picture laid down elsewhere.
    const qreal x = std::round(device.dx() * 4) / 4;
    const qreal y = std::round(device.dy() * 4) / 4;
    const QTransform placed(device.m11(), 0, 0, device.m22(), x, y);
    const QRect pixels = placed.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kPixelsMax) {
        draw(painter);
        return;
    }
    // Bounds to a 64th of a point and the scale to a millionth: whole numbers
    // print faster than doubles, once per drawing and frame.
    const auto fixed = [](qreal v, qreal unit) { return QString::number(qRound64(v * unit)); };
    const QString identity = key + QLatin1Char('|') + fixed(bounds.x(), 64) + QLatin1Char(',') + fixed(bounds.y(), 64)
        + QLatin1Char(',') + fixed(bounds.width(), 64) + QLatin1Char(',') + fixed(bounds.height(), 64) + QLatin1Char('|')
        + fixed(device.m11(), 1e6) + QLatin1Char(',') + fixed(device.m22(), 1e6);
    m_asked.insert(identity);
    const int phaseX = quarter(x), phaseY = quarter(y);
    auto found = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) {
        return k.phaseX == phaseX && k.phaseY == phaseY && k.identity == identity;
    });
    if (found == m_kept.end()) {
        // Asked for once (a pop-in's growing scale): drawn in place.
        if (!m_askedBefore.contains(identity)) {
            draw(painter);
            return;
        }
        Kept made{identity, phaseX, phaseY, placed * QTransform::fromTranslate(-pixels.x(), -pixels.y()),
                  QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied), m_frame};
        if (made.picture.isNull()) {
            draw(painter);
            return;
        }
        made.picture.fill(Qt::transparent);
        {
            QPainter p(&made.picture);
            p.setRenderHints(painter.renderHints());
            p.setFont(painter.font());
            p.setTransform(made.toPicture);
            draw(p);
        }
        ++m_made;
        m_kept.push_back(std::move(made));
        found = m_kept.end() - 1;
        // Over the bound, the pictures laid down longest ago go first.
        qint64 bytes = 0;
        for (const Kept& k : m_kept)
            bytes += k.picture.sizeInBytes();
        while (bytes > kBytesMax && m_kept.size() > 1) {
            auto oldest = std::min_element(m_kept.begin(), m_kept.end() - 1,
                                           [](const Kept& a, const Kept& b) { return a.used < b.used; });
            bytes -= oldest->picture.sizeInBytes();
            m_kept.erase(oldest);
            found = m_kept.end() - 1;
        }
    }
    found->used = m_frame;
    // Copied one to one onto the device's pixels, in bands: under a shaped
    // clip a tall copy would be handed to Qt's painting threads.
    const QTransform base = painter.worldTransform().inverted() * device;
    const QRect at = pixels;
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * base.inverted());
    const QImage& picture = found->picture;
    paintInBands(painter, QRegion(at), [&] { painter.drawImage(QPointF(), picture); });
    painter.restore();
}

} // namespace qv::kit
