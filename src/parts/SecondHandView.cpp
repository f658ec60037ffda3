#include "parts/SecondHandView.h"

#include "host/SurfaceCover.h"
#include "host/TileOverlayLayer.h"
#include "kit/Drawing.h"
#include "kit/TurnedPicture.h"
#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/MediaClock.h"

#include "time/TickCoordinator.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {
const QString kSweep = QStringLiteral("sweep");
constexpr double kTau = 2 * M_PI;

} // namespace

SecondHandView::SecondHandView(QWidget* parent)
    : LayerView(parent)
    , m_hand(Layer::create())
    , m_forward(Layer::create())
    , m_tail(Layer::create())
    , m_weight(Layer::create())
{
    rootLayer()->addSublayer(m_hand);
    m_hand->addSublayer(m_forward);
    m_hand->addSublayer(m_tail);
    m_hand->addSublayer(m_weight);
}

SecondHandView::~SecondHandView() = default;

double SecondHandView::angle(const QDateTime& date)
{
    if (!date.isValid())
        return 0;
    const QTime t = date.time();
    return kTau * (t.second() + t.msec() / 1000.0) / 60.0;
}

double SecondHandView::drift(double wanted, double presented)
{
    if (!std::isfinite(presented) || !std::isfinite(wanted))
        return 0;
    const double d = std::fmod(std::abs(wanted - presented), kTau);
    return std::min(d, kTau - d);
}

void SecondHandView::configure(const SweepingSecondHand& value, const AnimationPace& pace, TickCoordinator* ticker)
{
    const double paced = pace.isCapped() && pace.cappedRate() >= 0 ? pace.cappedRate() : 0;
    const double step = visibleStepRate(value.diameter, value.style, devicePixelRatioF());
    // 0: the display's own pace, for a hand whose steps show at every frame.
    const double rate = paced > 0 ? std::min(paced, step) : step < 60 ? step : 0;
    if (rate != m_handFrameRate) {
        m_handFrameRate = rate;
        m_hand->removeAnimation(kSweep);
    }
    setFrameRate(rate > 0 ? std::clamp(rate, 1.0, 120.0) : 0);
    follow(ticker);
    layoutHand(value.diameter, value.color, value.style);
    m_hand->setBounds(QSizeF(value.diameter, value.diameter));
    m_hand->model.position = QPointF(width() / 2.0, height() / 2.0);
    m_sweeping = value.sweeping;
    QDateTime date = value.now;
    if (m_ticker && m_ticker->now().isValid() && (!date.isValid() || m_ticker->now() > date))
        date = m_ticker->now();
    place(date);
}

void SecondHandView::follow(TickCoordinator* ticker)
{
    if (ticker) {
        if (ticker == m_ticker)
            return;
        disconnect(m_tick);
        m_ticker = ticker;
        // Only later ticks arrive: the signal does not replay the current time.
        m_tick = connect(ticker, &TickCoordinator::nowChanged, this, &SecondHandView::onTick);
    } else if (m_ticker) {
        disconnect(m_tick);
        m_ticker = nullptr;
    }
}

void SecondHandView::onTick(const QDateTime& now)
{
    // A covered panel may stay exposed to Qt: a ticking hand there waits for
    // the next update instead of repainting unseen.
    if (m_diameter > 0 && isOnScreen() && (m_sweeping || !SurfaceCover::isCovered(window())))
        place(now);
}

void SecondHandView::handleWake() { m_hand->removeAnimation(kSweep); }

void SecondHandView::layoutLayers() { m_hand->model.position = QPointF(width() / 2.0, height() / 2.0); }

void SecondHandView::layoutHand(double d, const QColor& color, const SweepingSecondHand::Style& style)
{
    if (d == m_diameter && style == m_style && color == m_forward->fillColor)
        return;
    m_diameter = d;
    m_style = style;
    const double c = d / 2;
    const double tail = d * style.tail;

    // Rounded ends of half the width; Qt clamps radii on hands shorter than wide.
    QPainterPath forward;
    const double length = d * style.length;
    forward.addRoundedRect(QRectF(c - style.width / 2, c - length, style.width, length), style.width / 2, style.width / 2);
    m_forward->path = forward;

    QPainterPath tailPath;
    if (tail > 0)
        tailPath.addRoundedRect(QRectF(c - 1.2, c, 2.4, tail), 1.2, 1.2);
    m_tail->path = tailPath;

    QPainterPath disc;
    if (style.weightDisc) {
        const double f = std::max(d * 0.05, 4.0);
        disc.addEllipse(QPointF(c, c + tail), f / 2, f / 2);
    }
    m_weight->path = disc;

    for (const auto& layer : { m_forward, m_tail, m_weight }) {
        layer->fillColor = color;
        layer->setFrame(QRectF(0, 0, d, d));
        layer->shadowColor = color;
        layer->model.shadowOpacity = 0.5;
        layer->model.shadowRadius = style.glowRadius;
        layer->shadowOffset = QPointF();
    }
    m_picture = QImage();
    update();
}

double SecondHandView::presentedAngle(double mediaTime) const
{
    if (const auto value = m_hand->presentedValue(QStringLiteral("transform.rotation.z"), mediaTime))
        return value->x;
    return m_hand->model.rotation;
}

QTransform SecondHandView::handTransform(double turn, QPointF shift) const
{
    const QPointF centre = m_hand->model.position + shift;
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(turn);
    t.translate(-m_diameter / 2, -m_diameter / 2);
    return t;
}

QRect SecondHandView::handRect(double turn) const
{
    if (m_diameter <= 0 || m_pictureBox.isEmpty())
        return rect();
    // One rectangle: everything under the hand is laid down rectangle by
    // rectangle, and a few more pixels cost less than many small pieces.
    QRectF box = handTransform(turn).mapRect(m_pictureBox);
    if (m_shadow)
        box |= handTransform(turn, m_shadow->offset).mapRect(m_pictureBox);
    return box.toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
}

double SecondHandView::visibleStepRate(double diameter, const SweepingSecondHand::Style& style, double scale)
{
    if (!(diameter > 0) || !(scale > 0))
        return std::numeric_limits<double>::infinity();
    // A frame each time the tip has gone half a device pixel looks as smooth
    // as sixty a second: a small face's tip moves a few pixels a second.
    const double tip = diameter * std::max(style.length, style.tail) + style.glowRadius;
    return std::ceil(2 * kTau * tip * scale / 60.0);
}

double SecondHandView::frameInterval() const { return 1.0 / std::max(frameRate() > 0 ? frameRate() : 60.0, 1.0); }

QRegion SecondHandView::frameRegion() const
{
    if (m_picture.isNull())
        return rect();
    // The hand moves on until the frame is painted: cover the next frame's place too.
    const double media = MediaClock::now();
    return m_paintedRect | handRect(presentedAngle(media) * 180 / M_PI)
        | handRect(presentedAngle(media + frameInterval()) * 180 / M_PI);
}

void SecondHandView::paintEvent(QPaintEvent* event)
{
    const double media = MediaClock::now();
    QPainter p(this);
    if (m_diameter > 0) {
        const double scale = kit::pictureScale(p);
        const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
        const auto shadow = layer ? layer->shadow() : std::nullopt;
        const bool shadowChanged = shadow.has_value() != m_shadow.has_value()
            || (shadow && (shadow->color != m_shadow->color || shadow->radius != m_shadow->radius
                           || shadow->offset != m_shadow->offset));
        if (m_picture.isNull() || m_picture.devicePixelRatio() != scale || shadowChanged) {
            // The hand's parts and their glow, upright in the hand's own square,
            // with room for the shadow's blur.
            m_shadow = shadow;
            QRectF box;
            for (const auto& layer : {m_forward, m_tail, m_weight})
                box |= layer->path.boundingRect();
            const double glow = std::ceil(3 * m_style.glowRadius) + 2 + (m_shadow ? std::ceil(2 * m_shadow->radius) + 1 : 0);
            m_pictureBox = box.adjusted(-glow, -glow, glow, glow);
            QImage picture((m_pictureBox.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            picture.setDevicePixelRatio(scale);
            QPainter ip(&picture);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.translate(-m_pictureBox.topLeft());
            for (const auto& layer : {m_forward, m_tail, m_weight})
                LayerRenderer::render(ip, *layer, media);
            ip.end();
            m_picture = std::move(picture);
            m_shadowPicture = m_shadow ? TileOverlayLayer::shadowOf(m_picture, *m_shadow) : QImage();
            // What is turned by hand: the inked pixels alone, the margins
            // left for the shadow's blur are mostly clear.
            m_inked = kit::inkedRect(m_picture);
            m_shadowInked = m_shadowPicture.isNull() ? QRect() : kit::inkedRect(m_shadowPicture);
            m_inkedPicture = m_picture.copy(m_inked);
            m_inkedShadow = m_shadowPicture.isNull() ? QImage() : m_shadowPicture.copy(m_shadowInked);
        }
        const double turn = presentedAngle(media) * 180 / M_PI;
        const QTransform t = handTransform(turn);
        const QRectF target(m_pictureBox.topLeft(), QSizeF(m_picture.size()) / scale);
        const QRect covered = handRect(turn);
        // The blur spreads the shadow in a straight frame around the upright
        // hand, so it turns with it; only its offset stays put.
        const QTransform device = p.deviceTransform();
        const bool wholePixels = device.type() <= QTransform::TxScale && device.m11() == scale && device.m22() == scale
            && device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
        if (wholePixels) {
            // Both turned here into a picture of the pixels the frame covers,
            // only where they are inked, then laid down unturned: about half
            // of what QPainter's turn of the whole pictures costs a frame.
            QRect pixels = device.mapRect(QRectF(covered)).toAlignedRect();
            if (const QRegion clip = p.paintEngine() ? p.paintEngine()->systemClip() : QRegion(); !clip.isEmpty())
                pixels &= clip.boundingRect();
            if (!pixels.isEmpty()) {
                if (m_turned.size() != pixels.size())
                    m_turned = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
                m_turned.setDevicePixelRatio(1);
                m_turned.fill(0);
                const QTransform fromPicture = QTransform::fromScale(1 / scale, 1 / scale)
                    * QTransform::fromTranslate(target.x(), target.y());
                const QTransform toTurned = device * QTransform::fromTranslate(-pixels.x(), -pixels.y());
                const auto inked = [](const QRect& r) { return QTransform::fromTranslate(r.x(), r.y()); };
                if (!m_inkedShadow.isNull())
                    kit::layTurned(m_turned, m_inkedShadow,
                              inked(m_shadowInked) * fromPicture * handTransform(turn, m_shadow->offset) * toTurned);
                if (!m_inkedPicture.isNull())
                    kit::layTurned(m_turned, m_inkedPicture, inked(m_inked) * fromPicture * t * toTurned);
                m_turned.setDevicePixelRatio(scale);
                const QPointF at = device.inverted().map(QPointF(pixels.topLeft()));
                // By the region's rectangles: one blit each, on this thread.
                kit::paintInBands(p, [&] { p.drawImage(at, m_turned); }, 0);
            }
        } else {
            // Through a scale or turn (a magnified picture) QPainter turns them,
            // drawn in place: a small turned picture costs less than a hand-off
            // to the thread pool and back on every frame. Band by band: a turned
            // picture's soft edges give several spans a line, and a fill of 96
            // spans would go to the pool.
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            kit::paintInBands(p, [&] {
                if (!m_shadowPicture.isNull()) {
                    p.setTransform(handTransform(turn, m_shadow->offset));
                    p.drawImage(target, m_shadowPicture);
                }
                p.setTransform(t);
                p.drawImage(target, m_picture);
            }, 12);
        }
        // A frame painted later than planned may reach past what was repainted:
        // that part is asked for once a frame. Asked on every paint, a stage
        // that paints late (a preview) chased the moving hand without end.
        if (QRegion missing = QRegion(covered) - event->region(); media - m_askedMissingAt >= frameInterval()
            && !missing.isEmpty() && !(missing &= visibleRegion()).isEmpty()) {
            m_askedMissingAt = media;
            update(missing);
        }
        m_paintedRect = covered;
    }
    p.end();
    if (!isDriving() && rootLayer()->isAnimating())
        scheduleFrames();
}

void SecondHandView::place(const QDateTime& now)
{
    const QDateTime date = m_sweeping ? systemNow() : now;
    const double a = angle(date);
    if (!m_sweeping) {
        const bool moved = m_hand->animation(kSweep) || m_hand->model.rotation != a;
        m_hand->removeAnimation(kSweep);
        m_hand->model.rotation = a;
        scheduleFrames();
        // A tick repaints where the hand was and where it stands now.
        if (moved)
            update(m_picture.isNull() ? QRegion(rect()) : QRegion(m_paintedRect | handRect(a * 180 / M_PI)));
        return;
    }
    const double media = MediaClock::now();
    double d = 0;
    if (auto presented = m_hand->presentedValue(QStringLiteral("transform.rotation.z"), media))
        d = drift(a, presented->x);
    if (m_hand->animation(kSweep) && d <= 0.02)
        return;
    m_hand->removeAnimation(kSweep);
    m_hand->model.rotation = a;
    LayerAnimation sweep = LayerAnimation::basic(QStringLiteral("transform.rotation.z"));
    sweep.fromValue = a;
    sweep.toValue = a + kTau;
    sweep.duration = 60;
    sweep.repeatCount = LayerAnimation::infinite;
    sweep.removedOnCompletion = false;
    sweep.preferredFrameRateRange = FrameRateRange::forRate(m_handFrameRate);
    const Layer* parent = m_hand->superlayer();
    sweep.beginTime = parent ? parent->timeFromMedia(media) : media;
    m_hand->addAnimation(sweep, kSweep);
    scheduleFrames();
    update();
}

} // namespace qv
