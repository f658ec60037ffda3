#include "parts/RingGauge.h"

#include "kit/OncePainter.h"
#include "parts/GradientRamp.h"
#include "kit/AnimatedValue.h"
#include "kit/Drawing.h"

#include <QMutex>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace qv {

kit::View RingGauge::gliding(kit::Motion* motion, const QString& id, double value, double lineWidth, const QColor& tint,
                             const QColor& track)
{
    std::shared_ptr<RingGlide> glide = motion ? motion->part<RingGlide>(id) : std::make_shared<RingGlide>();
    glide->set(value, {lineWidth, tint, track});
    return kit::Animated(glide).id(id);
}

void RingGlide::set(double value, const Style& style)
{
    State& s = *m_state;
    s.style = style;
    const double f = RingGauge::fraction(value);
    if (s.set && f == s.to)
        return;
    const double t = now();
    const bool glides = s.set && motionAllowed() && std::abs(f - s.to) >= RingGauge::glideThreshold;
    s.from = s.set ? shownAt(t) : f;
    s.to = f;
    s.start = t;
    s.set = true;
    s.moving = glides;
    if (glides)
        startMoving();
}

double RingGlide::target() const { return m_state->to; }

bool RingGlide::movingAt(double t) const
{
    return m_state->moving && t >= m_state->start && t < m_state->start + RingGauge::glideMs / 1000.0;
}

double RingGlide::shownAt(double t) const
{
    const State& s = *m_state;
    if (!movingAt(t))
        return s.to;
    const double k = kit::ValueMotion::ease(RingGauge::glideMs / 1000.0, QEasingCurve::OutCubic).progressAt(t - s.start);
    return s.from + (s.to - s.from) * k;
}

void RingGlide::settle() { m_state->moving = false; }

kit::View RingGlide::resting() const
{
    return kit::Canvas([state = std::shared_ptr<const State>(m_state)](QPainter& p, const QRectF& r) {
        RingGauge::paint(p, r, state->to, state->to, state->style.lineWidth, state->style.tint, state->style.track);
    });
}

void RingGlide::paintAt(QPainter& painter, const QRectF& rect, const kit::Env&, double t) const
{
    const State& s = *m_state;
    painter.setRenderHint(QPainter::Antialiasing);
    RingGauge::paint(painter, rect, s.to, std::clamp(shownAt(t), 0.0, 1.0), s.style.lineWidth, s.style.tint, s.style.track);
}

kit::View RingGauge::drawn(kit::Motion* motion, const QString& id, double value, double lineWidth, const QColor& tint,
                           const QColor& track)
{
    const double target = fraction(value);
    const auto glide = kit::AnimatedValue::to(motion, id, target,
                                              kit::ValueMotion::ease(glideMs / 1000.0, QEasingCurve::OutCubic));
    return kit::Canvas([glide, target, lineWidth, tint, track](QPainter& p, const QRectF& r) {
               const double shown = fraction(glide->value());
               paint(p, r, target, shown, lineWidth, tint, track);
           })
        .id(id);
}

RingGauge::RingGauge(double value, double lineWidth, const QColor& tint, const QColor& track,
                     const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_lineWidth(lineWidth)
    , m_tint(tint)
    , m_shownTint(tint)
    , m_track(track)
    , m_environment(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

double RingGauge::fraction(double value)
{
    if (!std::isfinite(value))
        return value > 0 ? 1 : 0; // NaN fails both tests and gives 0
    return std::clamp(value, 0.0, 1.0);
}

bool RingGauge::animates() const
{
    return m_environment.allowsMotion();
}

double RingGauge::shownFraction() const
{
    if (!motionMode() && !isGliding())
        return fraction(m_value);
    if (!m_appeared)
        return 0;
    return m_shown;
}

bool RingGauge::isGliding() const
{
    return m_glide && m_glide->state() == QAbstractAnimation::Running;
}

void RingGauge::setEnvironment(const ViewEnvironment& environment)
{
    m_environment = environment;
    update();
}

void RingGauge::animateTo(double target, int ms)
{
    if (!m_glide) {
        m_glide = new QVariantAnimation(this);
        m_glide->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_shown = v.toDouble();
            update();
        });
    }
    m_glide->stop();
    m_glide->setDuration(ms);
    m_glide->setStartValue(m_shown);
    m_glide->setEndValue(target);
    m_glide->start();
}

void RingGauge::showEvent(QShowEvent*)
{
    if (m_appeared)
        return;
    m_appeared = true;
    const double f = fraction(m_value);
    m_settled = f;
    if (motionMode()) {
        m_shown = 0;
        animateTo(f, growMs);
    } else {
        m_shown = f;
    }
}

void RingGauge::setValue(double value)
{
    const double f = fraction(value);
    const double before = fraction(m_value);
    m_value = value;
    const bool changed = std::abs(f - m_settled.value_or(f)) >= glideThreshold;
    if (m_appeared && f != before)
        m_settled = f;
    if (m_appeared && animates() && changed)
        animateTo(f, glideMs);
    else {
        if (m_glide)
            m_glide->stop();
        m_shown = f;
    }
    update();
}

void RingGauge::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    const QColor from = m_shownTint;
    m_tint = tint;
    if (!animates() || !m_appeared) {
        m_shownTint = tint;
        update();
        return;
    }
    if (!m_tintFade) {
        m_tintFade = new QVariantAnimation(this);
        m_tintFade->setDuration(tintMs);
        m_tintFade->setEasingCurve(QEasingCurve::InOutQuad);
        m_tintFade->setStartValue(0.0);
        m_tintFade->setEndValue(1.0);
    }
    m_tintFade->stop();
    disconnect(m_tintFade, nullptr, this, nullptr);
    connect(m_tintFade, &QVariantAnimation::valueChanged, this, [this, from](const QVariant& v) {
        m_shownTint = GradientRamp::mix(from, m_tint, v.toDouble());
        update();
    });
    m_tintFade->start();
}

namespace {

// A ring's pictures as device pixels: the track of each circle, and the
// rings made from it at the values lately shown, kept across the threads
// that paint tiles (the GUI thread and the pool's).
struct KeptRing {
    QString key;
    QTransform toPicture; // the device transform less the picture's whole-pixel place
    QSize size;
    QPainter::RenderHints hints;
    QImage picture;
    bool same(const KeptRing& o) const
    {
        return key == o.key && toPicture == o.toPicture && size == o.size && hints == o.hints;
    }
};

struct KeptRings {
    QMutex lock;
    std::vector<KeptRing> tracks, rings; // newest first
};

KeptRings& keptRings()
{
    static KeptRings kept;
    return kept;
}

constexpr size_t kKeptTracks = 12;
constexpr size_t kKeptRings = 32;
constexpr size_t kKeptColours = 8;
constexpr qint64 kKeptRingPixelsMax = 2'000'000;
constexpr qint64 kKeptRingBytesMax = 8 << 20;
// A picture this many device lines tall is painted on a thread of the pool:
// from the GUI thread Qt hands an antialiased ring's fill to its pool.
constexpr int kRingPoolLines = 64;

std::optional<QImage> findRing(std::vector<KeptRing>& list, const KeptRing& wanted)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const KeptRing& k) { return k.same(wanted); });
    if (it == list.end())
        return std::nullopt;
    std::rotate(list.begin(), it, it + 1);
    return list.front().picture;
}

void keepRing(std::vector<KeptRing>& list, KeptRing ring, size_t count)
{
    list.insert(list.begin(), std::move(ring));
    if (list.size() > count)
        list.pop_back();
    qint64 bytes = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        bytes += it->picture.sizeInBytes();
        if (bytes > kKeptRingBytesMax && it != list.begin()) {
            list.erase(it, list.end());
            break;
        }
    }
}

// Runs `work` on a thread of the global pool and waits; here where this is one
// or the pool takes none at once.
void ringInPool(const std::function<void()>& work)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    QSemaphore done;
    if (pool->tryStart([&] {
            work();
            done.release();
        })) {
        done.acquire();
        return;
    }
    work();
}

struct KeptColours {
    QPointF center;
    QRgba64 tint, start;
    QTransform toPicture;
    QSize size;
    QImage pixels;
};

// The conic gradient's colour at each device pixel of a ring's picture, as
// Qt fetches it there, for a pen that lays them as they are: the same
// pixels as the gradient pen, without its arctangent a pixel. None where
// the picture's transform would not lay the texture one to one.
std::optional<QBrush> arcColours(const QConicalGradient& conic, const QTransform& toPicture, const QSize& size, QRgba64 tint, QRgba64 start)
{
    if (toPicture.type() > QTransform::TxScale || !toPicture.isInvertible())
        return std::nullopt;
    const QTransform back = toPicture.inverted();
    const QTransform net = back * toPicture;
    if (net.type() != QTransform::TxNone && net.type() != QTransform::TxTranslate)
        return std::nullopt;
    if (std::abs(net.dx()) > 1e-6 || std::abs(net.dy()) > 1e-6)
        return std::nullopt;
    const QPointF center = conic.center();
    static QMutex lock;
    static std::vector<KeptColours> kept; // newest first
    {
        QMutexLocker locker(&lock);
        const auto it = std::find_if(kept.begin(), kept.end(), [&](const KeptColours& k) {
            return k.center == center && k.tint == tint && k.start == start && k.toPicture == toPicture && k.size == size;
        });
        if (it != kept.end()) {
            std::rotate(kept.begin(), it, it + 1);
            QBrush b(kept.front().pixels);
            b.setTransform(back);
            return b;
        }
    }
    // Where Qt takes the gradient for opaque it lays it as an opaque source:
    // so is a texture without alpha; a translucent one composes over.
    const bool opaque = QBrush(conic).isOpaque();
    QImage pixels(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    {
        // Under the very transform the pen's is set up from, so that each
        // pixel is fetched where the gradient pen fetches it.
        kit::OncePainter painting(pixels);
        QPainter& q = *painting;
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.setTransform(toPicture);
        q.fillRect(back.mapRect(QRectF(pixels.rect()).adjusted(-2, -2, 2, 2)), QBrush(conic));
    }
    QBrush b(pixels);
    b.setTransform(back);
    QMutexLocker locker(&lock);
    kept.insert(kept.begin(), KeptColours{center, tint, start, toPicture, size, pixels});
    if (kept.size() > kKeptColours)
        kept.pop_back();
    return b;
}

} // namespace

void RingGauge::paint(QPainter& painter, const QRectF& bounds, double f, double shown, double lineWidth,
                      const QColor& tint, const QColor& track)
{
    const double d = std::min(bounds.width(), bounds.height());
    if (!(d > 0))
        return;
    QRectF circle(0, 0, d, d);
    circle.moveCenter(bounds.center());
    const double h = lineWidth / 2;
    circle.adjust(h, h, -h, -h);
    // The lit arc in sixteenths of a degree, as drawArc takes it.
    const bool lit = f > 0 && shown > 0;
    const double s = std::min(shown, 1.0);
    const int span = lit && s < 1 ? -int(std::lround(s * 360 * 16)) : 0;

    const auto drawTrack = [&](QPainter& p) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        QPen trackPen(track, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        trackPen.setMiterLimit(10);
        p.setPen(trackPen);
        p.drawEllipse(circle);
        p.restore();
    };
    const QColor start = GradientRamp::mix(tint, Qt::white, 0.29);
    const QConicalGradient conic = kit::conicGradient(circle.center(), {{0, start}, {1, tint}});
    // `colours`: the gradient's pixels laid out over the device (see arcColours).
    const auto drawArc = [&](QPainter& p, const QBrush& colours) {
        if (!lit)
            return;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        QPen arcPen(colours, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        arcPen.setMiterLimit(10);
        p.setPen(arcPen);
        if (s >= 1)
            p.drawEllipse(circle);
        else
            p.drawArc(circle, 90 * 16, span);
        p.restore();
    };
    const QRectF reach = circle.adjusted(-h - 1, -h - 1, h + 1, h + 1);
    const QTransform device = painter.deviceTransform();
    const QRectF mapped = device.mapRect(reach);
    const auto placeable = [](double v) { return std::isfinite(v) && std::abs(v) < 1e7; };
    const bool recorded = painter.device() && painter.device()->devType() == QInternal::Picture;
    const QRect pixels = placeable(mapped.left()) && placeable(mapped.top()) && placeable(mapped.right())
            && placeable(mapped.bottom())
        ? mapped.toAlignedRect()
        : QRect();
    if (recorded || device.type() > QTransform::TxScale || !device.isInvertible() || !painter.worldTransform().isInvertible()
        || painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kKeptRingPixelsMax) {
        drawTrack(painter);
        drawArc(painter, QBrush(conic));
        return;
    }
    // The track never changes and the arc moves with every reading: the ring
    // is the track's picture with the arc painted over a copy of it, the same
    // pixels as both painted onto a clear picture at once. A countdown's ring
    // moves a sixteenth of a degree in hours: its seconds copy the ring.
    const QTransform toPicture = device * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    const QPainter::RenderHints hints = painter.renderHints();
    const KeptRing trackWanted{kit::keptKey(QLatin1StringView("ring.track|"), circle.x(), circle.y(), circle.width(), lineWidth,
                                            track.rgba()),
                               toPicture, pixels.size(), hints, {}};
    KeptRing ringWanted{kit::keptKey(QLatin1StringView("ring|"), circle.x(), circle.y(), circle.width(), lineWidth, track.rgba(),
                                     tint.rgba(), lit ? (s >= 1 ? 1 : 0) : -1, span),
                        toPicture, pixels.size(), hints, {}};
    KeptRings& kept = keptRings();
    std::optional<QImage> picture;
    std::optional<QImage> trackPicture;
    {
        QMutexLocker locker(&kept.lock);
        picture = findRing(kept.rings, ringWanted);
        if (!picture)
            trackPicture = findRing(kept.tracks, trackWanted);
    }
    // The arc's colours: the gradient each device pixel of the picture shows,
    // fetched once for the circle; a new value lays only its coverage.
    std::optional<QBrush> colourBrush;
    if (!picture && lit)
        colourBrush = arcColours(conic, toPicture, pixels.size(), tint.rgba64(), start.rgba64());
    if (!picture) {
        const QFont font = painter.font();
        const auto paintOver = [&](QImage& image, const std::function<void(QPainter&)>& draw) {
            kit::OncePainter painting(image);
            QPainter& cp = *painting;
            cp.setRenderHints(hints);
            cp.setFont(font);
            cp.setTransform(toPicture);
            draw(cp);
        };
        const auto make = [&] {
            if (!trackPicture) {
                QImage t(pixels.size(), QImage::Format_ARGB32_Premultiplied);
                t.fill(Qt::transparent);
                paintOver(t, drawTrack);
                trackPicture = t;
            }
            QImage r = trackPicture->copy();
            const QBrush colours = colourBrush ? *colourBrush : QBrush(conic);
            paintOver(r, [&](QPainter& p) { drawArc(p, colours); });
            picture = r;
        };
        const bool newTrack = !trackPicture;
        if (pixels.height() < kRingPoolLines)
            make();
        else
            ringInPool(make);
        ringWanted.picture = *picture;
        QMutexLocker locker(&kept.lock);
        if (newTrack) {
            KeptRing t = trackWanted;
            t.picture = *trackPicture;
            keepRing(kept.tracks, std::move(t), kKeptTracks);
        }
        keepRing(kept.rings, std::move(ringWanted), kKeptRings);
    }
    // Copied one to one onto the device's pixels, in bands: under a shaped
    // clip a tall copy would be handed to the pool.
    const QTransform base = painter.worldTransform().inverted() * painter.deviceTransform();
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(pixels.x(), pixels.y()) * base.inverted());
    kit::paintInBands(painter, QRegion(pixels), [&] { painter.drawImage(QPointF(), *picture); });
    painter.restore();
}

void RingGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), fraction(m_value), shownFraction(), m_lineWidth, m_shownTint, m_track);
}

} // namespace qv
