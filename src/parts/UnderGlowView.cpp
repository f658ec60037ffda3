/*
 * Breathes the opacity of one picture on a layer and skips the frames that would look the same.
 * breathe() sets the picture and a looping animation, paintEvent() keeps the pixels below the glow
 * and draws it, and presentFrame() draws later frames over those kept pixels once the opacity
 * reaches another step. The start time and offset are held beside the animation, so that phase()
 * can tell the position and hideEvent() can save it. disc() and underneath() only make pictures
 * and touch no view state.
 */
#include "parts/UnderGlowView.h"

#include "kit/Drawing.h"
#include "scene/Layer.h"
#include "scene/LayerAnimation.h"
#include "scene/LayerRenderer.h"
#include "scene/MediaClock.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
const QString kBreathe = QStringLiteral("breathe");
constexpr int kSamples = 24;
} // namespace

UnderGlowView::UnderGlowView(QWidget* parent)
    : LayerView(parent)
    , m_glow(Layer::create())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_glow->contentsGravity = Layer::Gravity::resize;
    rootLayer()->addSublayer(m_glow);
}

double UnderGlowView::opacityAt(const Breath& breath, double phase)
{
    const double period = breath.period > 0 ? breath.period : 1;
    // With a base of 0.1 and a swing of 0.05, a quarter of the period gives 0.15 and three
    // quarters give 0.05.
    return breath.base + breath.swing * std::sin(2 * M_PI * std::fmod(phase, period) / period);
}

double UnderGlowView::phase() const
{
    // Without a running animation no time passes for the breath, so the stored offset is the whole
    // answer.
    if (!m_glow->animation(kBreathe))
        return m_offset;
    return m_offset + std::max(MediaClock::now() - m_begin, 0.0);
}

void UnderGlowView::breathe(const QImage& picture, quint64 key, const Breath& breath, double phase)
{
    const bool sameBreath = breath.base == m_breath.base && breath.swing == m_breath.swing
        && breath.period == m_breath.period && breath.frameRate == m_breath.frameRate;
    // The key alone tells pictures apart: another image under the same key is ignored while the
    // layer has contents.
    if (key != m_key || m_glow->contents.isNull()) {
        m_key = key;
        m_glow->contents = picture;
        m_glow->contentsScale = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1;
        // No valid step equals -1, so the new picture is drawn even if the opacity has not
        // changed.
        m_shownStep = -1;
        update();
    }
    // A running breath ignores `phase`. After a hide the animation is gone, so the next call gets
    // past this test and starts from the `phase` it is given.
    if (sameBreath && m_glow->animation(kBreathe))
        return;
    m_breath = breath;
    m_glow->model.opacity = breath.base;
    LayerAnimation a = LayerAnimation::keyframe(QStringLiteral("opacity"));
    // 25 values span 24 equal parts; the first and last are both the base, so the loop closes
    // smoothly.
    for (int i = 0; i <= kSamples; ++i) {
        a.values.emplace_back(opacityAt(breath, breath.period * i / kSamples));
        a.keyTimes.push_back(double(i) / kSamples);
    }
    a.duration = breath.period;
    a.repeatCount = LayerAnimation::infinite;
    a.removedOnCompletion = false;
    m_begin = MediaClock::now();
    // A phase of 13 s in a period of 5 s starts 3 s in; a negative or non-finite one starts at 0.
    m_offset = std::isfinite(phase) && phase >= 0 ? std::fmod(phase, breath.period) : 0;
    // The animation takes the same begin time and offset that phase() adds up, which keeps its
    // answer in line with what the layer shows.
    a.beginTime = rootLayer()->timeFromMedia(m_begin);
    a.timeOffset = m_offset;
    if (breath.frameRate > 0)
        a.preferredFrameRateRange = FrameRateRange::forRate(std::min(breath.frameRate, 120.0));
    m_glow->addAnimation(a, kBreathe);
    layoutLayers();
    scheduleFrames();
}

void UnderGlowView::layoutLayers()
{
    m_glow->setFrame(QRectF(QPointF(), size()));
}

int UnderGlowView::stepAt(double now) const
{
    const auto opacity = m_glow->presentedValue(QStringLiteral("opacity"), now);
    // An opacity of 0.12 is step 31 (30.6 rounded). The default breath, from 0.05 to 0.15, stays
    // within steps 13 to 38. Without an opacity the result is -1, which presentFrame() never
    // skips.
    return opacity ? int(std::lround(std::clamp(opacity->x, 0.0, 1.0) * 255)) : -1;
}

void UnderGlowView::paintGlow(QPainter& p, double now)
{
    // Taken at the same `now` as the drawing, so the stored step is the one really painted.
    m_shownStep = stepAt(now);
    LayerRenderer::render(p, *rootLayer(), now);
}

void UnderGlowView::paintEvent(QPaintEvent* event)
{
    const double now = MediaClock::now();
    QPainter p(this);
    // Before the glow: what Qt painted below it, for the frames to come.
    m_straight.keepUnder(*this, p, event->region());
    paintGlow(p, now);
    p.end();
    if (!isDriving() && rootLayer()->isAnimating())
        scheduleFrames();
}

bool UnderGlowView::presentFrame()
{
    const double now = MediaClock::now();
    // The same step of the opacity is the same picture: nothing to show.
    if (const int step = stepAt(now); step >= 0 && step == m_shownStep)
        return true;
    return m_straight.present(*this, rect(), [&](QPainter& p, const QRegion&) { paintGlow(p, now); });
}

void UnderGlowView::hideEvent(QHideEvent* event)
{
    // Hidden, it breathes no more: shown again, it takes up the breath where it stood.
    m_offset = phase();
    // Only after phase() has been read: with the animation gone it would return the old offset.
    m_glow->removeAnimation(kBreathe);
    m_straight.clear();
    LayerView::hideEvent(event);
}

QImage UnderGlowView::disc(double diameter, double margin, double blur, const QColor& color, double scale)
{
    const double side = diameter + margin;
    QImage image((QSizeF(side, side) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Set before the painter opens, so that the drawing below is in points: a side of 120 at scale
    // 2 is 240 pixels.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the margin on each side leaves the blur room to spread.
    const QRectF box(margin / 2, margin / 2, diameter, diameter);
    kit::drawBlurred(p, blur, [&](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(color);
        q.drawEllipse(box);
    });
    return image;
}

QImage UnderGlowView::underneath(QImage picture, const QImage& content)
{
    if (picture.isNull() || content.size() != picture.size())
        return picture;
    // Both images need 32-bit pixels for the QRgb access below, and premultiplied ones so that
    // colour and alpha can be scaled by the same factor.
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage cover = content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(cover.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Content of alpha 102 keeps 153 of 255, so a channel of 200 becomes 120; opaque
            // content keeps nothing.
            const int keep = 255 - qAlpha(in[x]);
            if (keep == 255)
                continue;
            const QRgb c = out[x];
            out[x] = qRgba(qRed(c) * keep / 255, qGreen(c) * keep / 255, qBlue(c) * keep / 255, qAlpha(c) * keep / 255);
        }
    }
    return picture;
}

} // namespace qv
