#include "widgets/ambientsound/AmbientScene.h"

#include "parts/InsettableShape.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

double fract(double x) { return x - std::floor(x); }
// Time and offsets are never negative: the fractional part.
double phase(double x) { return x - std::trunc(x); }

QColor withOpacity(const QColor& c, double opacity)
{
    QColor out = c;
    out.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return out;
}

// Qt's raster engine blends a translucent colour span by span at many times
// the cost of an opaque one, and tall thin shapes are all spans: shapes that
// never overlap are written as they are (source mode, no blending) into a
// scratch layer of the device's resolution, which is then laid over the
// picture in one blend. The layer is kept for the next frame's use only.
class ScratchLayer {
public:
    // A cleared layer over (0, 0, size) of `p`; none where the painter is
    // turned or sheared (the caller then draws straight onto it).
    QPainter* begin(QPainter& p, const QSizeF& size)
    {
        const QTransform t = p.deviceTransform();
        if (t.type() > QTransform::TxScale || t.m11() <= 0 || std::fabs(t.m11() - t.m22()) > 1e-9)
            return nullptr;
        const double scale = t.m11();
        const QSize pixels(std::max(int(std::ceil(size.width() * scale)), 1), std::max(int(std::ceil(size.height() * scale)), 1));
        if (pixels.width() > 8192 || pixels.height() > 8192)
            return nullptr;
        if (m_image.width() < pixels.width() || m_image.height() < pixels.height())
            m_image = QImage(pixels.expandedTo(m_image.size()), QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(scale);
        m_used = QRect(QPoint(0, 0), pixels);
        m_size = size;
        for (int y = 0; y < pixels.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(m_image.scanLine(y)), pixels.width(), QRgb(0));
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        return &m_painter;
    }
    void end(QPainter& p)
    {
        m_painter.end();
        p.drawImage(QRectF(QPointF(0, 0), m_size), m_image, QRectF(m_used));
    }

private:
    QImage m_image;
    QPainter m_painter;
    QRect m_used;
    QSizeF m_size;
};

ScratchLayer& scratch()
{
    thread_local ScratchLayer layer;
    return layer;
}

struct Ripple {
    double offset, position;
};
constexpr Ripple kRipples[] = {{0.8154, 0.5582}, {0.1415, 0.3737}, {0.5297, 0.4535},
                               {0.7374, 0.6261}, {0.7809, 0.1656}, {0.7511, 0.3291}};

} // namespace

QColor AmbientScene::saturated(const QColor& c, double amount)
{
    if (!(amount < 1))
        return c;
    const double r = c.redF(), g = c.greenF(), b = c.blueF();
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const auto mixed = [&](double v) { return float(std::clamp(y + std::max(amount, 0.0) * (v - y), 0.0, 1.0)); };
    return QColor::fromRgbF(mixed(r), mixed(g), mixed(b), c.alphaF());
}

double AmbientScene::hash(double n) { return fract(std::sin(n * 12.9898) * 43758.5453); }

int AmbientScene::barCount(double width)
{
    const double w = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
    return std::max(8, int(std::min(w / 7, 10000.0)));
}

void AmbientScene::paint(QPainter& p, const QSizeF& size) const
{
    const double W = std::max(size.width(), 0.0), H = std::max(size.height(), 0.0);
    const double a = playing ? 1.0 : 0.55;
    const double t = std::isfinite(time) ? std::max(time, 0.0) : 0.0;
    const double lv = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
    const double sat = saturation;
    const auto at = [sat](const QColor& c, double opacity) { return saturated(withOpacity(c, opacity), sat); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (sound) {
    case AmbientSound::rain: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(at(tint, 0.75 * a), 1.2));
        for (int i = 0; i < 26; ++i) {
            const double speed = 0.55 + 0.6 * hash(i);
            const double y = phase(hash(i + 40) + t * speed) * (H + 14) - 14;
            const double x = hash(i + 7) * W;
            p.drawLine(QPointF(x, y), QPointF(x - 1.5, y + 9));
        }
        for (const Ripple& r : kRipples) {
            const double k = phase(t * 0.7 + r.offset);
            const double radius = 12 * k;
            p.setPen(QPen(at(tint, 0.6 * (1 - k) * a), 1));
            p.drawEllipse(QRectF(W * r.position - radius, (H - 9) - radius / 4, 2 * radius, radius / 2));
        }
        break;
    }
    case AmbientSound::ocean: {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            const double base = H * (0.42 + 0.14 * i);
            const double amplitude = (3 + 7 * lv) * (1 + 0.15 * i);
            const double speed = 0.7 + 0.25 * i;
            QPainterPath wave;
            wave.moveTo(0, H);
            wave.lineTo(0, base);
            const double w = std::min(W, 1e5); // bounds the points of an absurd width
            for (double x = 0; x <= w; x += 3)
                wave.lineTo(x, base + amplitude * std::sin(5 * x / std::max(W, 1e-9) + speed * t + i));
            wave.lineTo(W, H);
            wave.closeSubpath();
            p.setBrush(at(tint, (0.2 + 0.1 * i) * a));
            p.drawPath(wave);
        }
        break;
    }
    case AmbientSound::wind: {
        // Nine thin streaks far apart: where two cross, the later is drawn over the earlier.
        QPainter* layer = scratch().begin(p, QSizeF(W, H));
        QPainter& q = layer ? *layer : p;
        q.setPen(QPen(at(tint, 0.55 * a), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        q.setBrush(Qt::NoBrush);
        for (int i = 0; i < 9; ++i) {
            const double y = H * (0.12 + 0.76 * hash(i));
            const double speed = 0.18 + 0.22 * hash(i + 5);
            const double x0 = phase(hash(i + 20) + t * speed) * (W + 80) - 80;
            QPainterPath streak;
            streak.moveTo(x0, y);
            for (int c = 0; c <= 70; c += 5)
                streak.lineTo(x0 + c, y + 3 * std::sin(2 * t + c / 11.0 + i));
            q.drawPath(streak);
        }
        if (layer)
            scratch().end(p);
        break;
    }
    case AmbientSound::fire: {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 18; ++i) {
            const double speed = 0.35 + 0.4 * hash(i);
            const double k = phase(hash(i + 11) + t * speed);
            const double sway = 5 * std::sin(2 * t + i) * k;
            const double y = 0.88 * H - (0.35 + 0.3 * lv) * H * k;
            const double x = W * (0.3 + 0.4 * hash(i + 2)) + sway;
            const double radius = (1 - k) * (4 + 6 * hash(i + 4)) + 1;
            const QColor ember = uniformColors ? tint : QColor::fromRgbF(1.0f, float(0.45 + 0.4 * k), 0.15f);
            p.setBrush(at(ember, 0.85 * (1 - k) * a));
            p.drawEllipse(QPointF(x, y), radius, radius);
        }
        break;
    }
    case AmbientSound::brown: {
        // The rings stand at least a tenth of the side apart: they never overlap.
        QPainter* layer = scratch().begin(p, QSizeF(W, H));
        QPainter& q = layer ? *layer : p;
        q.setBrush(Qt::NoBrush);
        for (int k = 0; k < 5; ++k) {
            const double grown = phase(t * 0.22 + 0.2 * k);
            const double r = 0.7 * std::min(W, H) * grown;
            q.setPen(QPen(at(tint, 0.7 * (1 - grown) * a), 1.6));
            q.drawEllipse(QPointF(W / 2, H / 2), r, r);
        }
        if (layer)
            scratch().end(p);
        break;
    }
    case AmbientSound::pink: {
        const int n = barCount(W);
        const double step = W / n;
        const double barWidth = std::max(step - 3, 2.0);
        // The bars stand apart (3 points between them) but on a tile too narrow for their 2 points.
        QPainter* layer = step >= barWidth ? scratch().begin(p, QSizeF(W, H)) : nullptr;
        QPainter& q = layer ? *layer : p;
        q.setPen(Qt::NoPen);
        q.setBrush(at(tint, 0.65 * a));
        for (int i = 0; i < n; ++i) {
            const double f = 1.1 + 1.4 * hash(i);
            const double s = std::fabs(std::sin(0.6 * i + t * f));
            const double h = std::min(0.7 * H * (0.25 + 0.75 * (lv + 0.5) * s), 0.9 * H);
            q.drawPath(InsettableShape::continuousRoundedRect(QRectF(step * i + 1, H - h, barWidth, h), 2));
        }
        if (layer)
            scratch().end(p);
        break;
    }
    }
    p.restore();
}

} // namespace qv
