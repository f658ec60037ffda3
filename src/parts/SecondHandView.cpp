#include "parts/SecondHandView.h"

#include "kit/OncePainter.h"
#include "platform/SleepWatcher.h"

#include "host/SurfaceCover.h"
#include "host/TileOverlayLayer.h"
#include "kit/Drawing.h"
#include "kit/TurnedPicture.h"
#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/MediaClock.h"

#include "time/TickCoordinator.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QVarLengthArray>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstring>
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
    connect(&platform::SleepWatcher::shared(), &platform::SleepWatcher::didWake, this, &SecondHandView::handleWake);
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
    const double step = sweepFrameRate(value.diameter, value.style, devicePixelRatioF());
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
        place(now, true);
}

void SecondHandView::handleWake()
{
    // A sweep that ran on through the sleep stands wherever its clock left
    // it: it starts again at the wall clock's angle.
    m_hand->removeAnimation(kSweep);
    if (m_sweeping && m_diameter > 0)
        place(systemNow());
}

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
    if (const auto value = m_hand->presentedValue(LayerProperty::rotation, mediaTime))
        return value->x;
    return m_hand->model.rotation;
}

QTransform SecondHandView::handTransform(double turn, QPointF shift) const
{
    const QPointF centre = m_hand->model.position + shift;
    // A frame asks for the same one or two turns several times (its bands,
    // its rectangle, the lay): each is made once.
    for (const TurnMade& made : m_turnsMade)
        if (made.turn == turn && made.centre == centre && made.diameter == m_diameter)
            return made.transform;
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(turn);
    t.translate(-m_diameter / 2, -m_diameter / 2);
    m_turnsMade[m_nextTurnMade] = {turn, centre, m_diameter, t};
    m_nextTurnMade = (m_nextTurnMade + 1) % std::size(m_turnsMade);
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

SecondHandView::Bands SecondHandView::handBands(double turn) const
{
    Bands rows;
    if (m_diameter <= 0 || m_pictureBox.isEmpty() || m_inked.isEmpty()) {
        if (const QRect r = handRect(turn); !r.isEmpty())
            rows.append(r);
        return rows;
    }
    // Across a slanted hand its square is mostly clear: bands of a few rows,
    // each as wide as the turned picture (and its shadow) reaches in it.
    // Only the pictures' inked parts are turned: nothing reaches past them.
    // Rows of a fixed grid, so that the bands of two frames share theirs.
    constexpr int band = 16;
    const double scale = m_picture.devicePixelRatio();
    const auto inked = [&](const QRect& r) {
        return QRectF(m_pictureBox.topLeft() + QPointF(r.topLeft()) / scale, QSizeF(r.size()) / scale);
    };
    const int count = m_shadow && !m_shadowInked.isEmpty() ? 2 : 1;
    QTransform turns[2];
    QRectF boxes[2], reach;
    for (int i = 0; i < count; ++i) {
        turns[i] = handTransform(turn, i ? m_shadow->offset : QPointF());
        boxes[i] = inked(i ? m_shadowInked : m_inked);
        reach |= turns[i].mapRect(boxes[i]);
    }
    const QRect bounds = reach.toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
    // A hand of up to this many device pixels' reach (a large clock's at
    // scale 1, however it slants) goes in one rectangle: finding its bands
    // and handling each of them (its turn's set-up, its put) costs more than
    // the clear pixels between them, which are only copied.
    constexpr double wholePixels = 8192;
    if (double(bounds.width()) * bounds.height() * scale * scale <= wholePixels) {
        if (!bounds.isEmpty())
            rows.append(bounds);
        return rows;
    }
    // The turned corners of each, closed.
    QPointF shapes[2][5];
    for (int i = 0; i < count; ++i) {
        const QRectF& box = boxes[i];
        const QPointF corners[4] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
        for (int k = 0; k < 4; ++k)
            shapes[i][k] = turns[i].map(corners[k]);
        shapes[i][4] = shapes[i][0];
    }
    for (int y0 = bounds.top() - bounds.top() % band; y0 <= bounds.bottom(); y0 += band) {
        const double top = y0 - 2, bottom = y0 + band + 2;
        double left = std::numeric_limits<double>::infinity(), right = -left;
        for (int i = 0; i < count; ++i) {
            const QPointF* shape = shapes[i];
            for (int k = 0; k < 4; ++k) {
                // The part of each edge inside the band's rows.
                QPointF a = shape[k], b = shape[k + 1];
                if (a.y() > b.y())
                    std::swap(a, b);
                if (b.y() < top || a.y() > bottom)
                    continue;
                const auto xAt = [&](double y) {
                    return b.y() == a.y() ? a.x() : a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
                };
                const double from = xAt(std::max(a.y(), top)), to = xAt(std::min(b.y(), bottom));
                left = std::min({left, from, to});
                right = std::max({right, from, to});
            }
        }
        if (left <= right)
            if (const QRect r = QRect(QPoint(int(std::floor(left)) - 2, y0), QPoint(int(std::ceil(right)) + 2, y0 + band - 1))
                    & bounds;
                !r.isEmpty())
                rows.append(r);
    }
    // Neighbouring bands alike (a hand near upright) are one rectangle:
    // each rectangle costs a clear, a turn's set-up and an upload of its own,
    // about as much as this many pixels more.
    constexpr int joinedPixels = 96;
    int joined = 0;
    for (const QRect& r : rows) {
        if (joined > 0) {
            QRect& last = rows[joined - 1];
            const QRect both = last | r;
            if (both.width() * both.height() - last.width() * last.height() - r.width() * r.height() <= joinedPixels) {
                last = both;
                continue;
            }
        }
        rows[joined++] = r;
    }
    rows.resize(joined);
    return rows;
}

QRegion SecondHandView::unitedBands(const Bands& a, const Bands& b)
{
    // Cut at every band's top and bottom: between two cuts each set covers
    // the rows with one rectangle or none.
    QVarLengthArray<int, 64> cuts;
    for (const Bands* bands : {&a, &b})
        for (const QRect& r : *bands) {
            cuts.append(r.top());
            cuts.append(r.bottom() + 1);
        }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    QVarLengthArray<QRect, 64> out;
    qsizetype ia = 0, ib = 0, last = 0, lastCount = 0; // the rows above: where in `out`, how many
    for (qsizetype k = 0; k + 1 < cuts.size(); ++k) {
        const int top = cuts[k], bottom = cuts[k + 1] - 1;
        while (ia < a.size() && a[ia].bottom() < top)
            ++ia;
        while (ib < b.size() && b[ib].bottom() < top)
            ++ib;
        const QRect* ra = ia < a.size() && a[ia].top() <= top ? &a[ia] : nullptr;
        const QRect* rb = ib < b.size() && b[ib].top() <= top ? &b[ib] : nullptr;
        int spans[4];
        int n = 0;
        if (ra && rb) {
            const QRect* first = ra->left() <= rb->left() ? ra : rb;
            const QRect* second = first == ra ? rb : ra;
            spans[n++] = first->left();
            if (second->left() <= first->right() + 1) {
                spans[n++] = std::max(first->right(), second->right());
            } else {
                spans[n++] = first->right();
                spans[n++] = second->left();
                spans[n++] = second->right();
            }
        } else if (const QRect* r = ra ? ra : rb) {
            spans[n++] = r->left();
            spans[n++] = r->right();
        }
        if (n == 0) {
            lastCount = 0;
            continue;
        }
        // The rows just above with the same spans grow down: a region's bands are whole.
        bool same = lastCount == n / 2 && out[last].bottom() + 1 == top;
        for (int i = 0; same && i < n / 2; ++i)
            same = out[last + i].left() == spans[2 * i] && out[last + i].right() == spans[2 * i + 1];
        if (same) {
            for (int i = 0; i < n / 2; ++i)
                out[last + i].setBottom(bottom);
            continue;
        }
        last = out.size();
        lastCount = n / 2;
        for (int i = 0; i < n / 2; ++i)
            out.append(QRect(QPoint(spans[2 * i], top), QPoint(spans[2 * i + 1], bottom)));
    }
    QRegion united;
    united.setRects(out.constData(), int(out.size()));
    return united;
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

double SecondHandView::sweepFrameRate(double diameter, const SweepingSecondHand::Style& style, double scale)
{
    // An antialiased hand moving a pixel at a time still sweeps smoothly to
    // the eye, and a mechanical sweep beats 8 times a second: on a large face
    // this halves the frames; a small face keeps its half-pixel steps.
    const double halfPixel = visibleStepRate(diameter, style, scale);
    return std::min(halfPixel, std::max(8.0, std::ceil(halfPixel / 2)));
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

void SecondHandView::keepPicture(double scale, const std::optional<GlassTileModifier::Shadow>& shadow, double media)
{
    const bool shadowChanged = shadow.has_value() != m_shadow.has_value()
        || (shadow && (shadow->color != m_shadow->color || shadow->radius != m_shadow->radius
                       || shadow->offset != m_shadow->offset));
    if (!m_picture.isNull() && m_picture.devicePixelRatio() == scale && !shadowChanged)
        return;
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
    {
        kit::OncePainter painting(picture);
        QPainter& ip = *painting;
        ip.setRenderHint(QPainter::Antialiasing);
        ip.translate(-m_pictureBox.topLeft());
        for (const auto& layer : {m_forward, m_tail, m_weight})
            LayerRenderer::render(ip, *layer, media);
    }
    // Their glows are in the picture now: the layers' own pictures of them
    // would only be drawn again with it.
    for (const auto& layer : {m_forward, m_tail, m_weight})
        layer->shadowCache = {};
    m_picture = std::move(picture);
    m_shadowPicture = m_shadow ? TileOverlayLayer::shadowOf(m_picture, *m_shadow) : QImage();
    // What is turned by hand: the inked pixels alone, the margins
    // left for the shadow's blur are mostly clear.
    m_inked = kit::inkedRect(m_picture);
    m_shadowInked = m_shadowPicture.isNull() ? QRect() : kit::inkedRect(m_shadowPicture);
    m_inkedPicture = m_picture.copy(m_inked);
    m_inkedShadow = m_shadowPicture.isNull() ? QImage() : m_shadowPicture.copy(m_shadowInked);
    // Hand and glow are one colour, and so is the shadow: turned through
    // their coverage alone.
    m_oneColourPicture = kit::oneColour(m_inkedPicture);
    m_oneColourShadow = kit::oneColour(m_inkedShadow);
}

namespace {

// The picture `p` paints into where a turn may be laid straight into it:
// Qt's raster engine over a picture of its own, laying over at full opacity.
QImage* straightInto(QPainter& p)
{
    QPaintEngine* engine = p.paintEngine();
    QPaintDevice* device = engine && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || p.opacity() != 1.0
        || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32) || !image->isDetached())
        return nullptr;
    return image;
}

} // namespace

QRect SecondHandView::paintHand(QPainter& p, double scale, double media, const QRegion* within)
{
    const double turn = presentedAngle(media) * 180 / M_PI;
    const QTransform t = handTransform(turn);
    const QRectF target(m_pictureBox.topLeft(), QSizeF(m_picture.size()) / scale);
    const QRect covered = handRect(turn);
    // The blur spreads the shadow in a straight frame around the upright
    // hand, so it turns with it; only its offset stays put.
    const QTransform device = p.deviceTransform();
    const bool wholePixels = device.type() <= QTransform::TxScale && device.m11() == scale && device.m22() == scale
        && device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
    QImage* straight = wholePixels ? straightInto(p) : nullptr;
    if (straight && laysStraight()) {
        // Both of one colour, turned straight into the painter's pixels
        // over what it painted: no picture between them, nothing blended twice.
        QRegion pixels(device.mapRect(QRectF(covered)).toAlignedRect());
        if (const QRegion clip = p.paintEngine()->systemClip(); !clip.isEmpty())
            pixels &= clip;
        if (within)
            pixels &= device.map(*within);
        else if (p.hasClipping())
            pixels &= device.map(p.clipRegion());
        layStraight(*straight, device, pixels, turn, scale);
    } else if (within) {
        // The same, cut by the frame's clip.
        p.save();
        p.setClipRegion(*within);
        paintHand(p, scale, media);
        p.restore();
    } else if (wholePixels) {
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
            const auto lay = [&](const QImage& picture, const kit::OneColourPicture& one, const QTransform& to) {
                if (!one.isNull())
                    kit::layTurned(m_turned, one, to);
                else if (!picture.isNull())
                    kit::layTurned(m_turned, picture, to);
            };
            if (!m_inkedShadow.isNull())
                lay(m_inkedShadow, m_oneColourShadow,
                    inked(m_shadowInked) * fromPicture * handTransform(turn, m_shadow->offset) * toTurned);
            lay(m_inkedPicture, m_oneColourPicture, inked(m_inked) * fromPicture * t * toTurned);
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
    return covered;
}

bool SecondHandView::laysStraight() const
{
    return (m_inkedShadow.isNull() || !m_oneColourShadow.isNull()) && !m_oneColourPicture.isNull();
}

void SecondHandView::layStraight(QImage& into, const QTransform& device, const QRegion& pixels, double turn,
                                 double scale) const
{
    const QTransform fromPicture = QTransform::fromScale(1 / scale, 1 / scale)
        * QTransform::fromTranslate(m_pictureBox.left(), m_pictureBox.top());
    const auto inked = [](const QRect& r) { return QTransform::fromTranslate(r.x(), r.y()); };
    if (!m_inkedShadow.isNull())
        kit::layTurned(into, m_oneColourShadow,
                       inked(m_shadowInked) * fromPicture * handTransform(turn, m_shadow->offset) * device, pixels);
    kit::layTurned(into, m_oneColourPicture, inked(m_inked) * fromPicture * handTransform(turn) * device, pixels);
}

void SecondHandView::paintEvent(QPaintEvent* event)
{
    const double media = MediaClock::now();
    QPainter p(this);
    if (m_diameter > 0) {
        // Before the hand: what Qt painted below it, for the frames to come.
        // What lies above may have changed too: kept again at the next frame.
        m_straight.keepUnder(*this, p, event->region());
        const double scale = kit::pictureScale(p);
        const TileOverlayLayer* layer = overlayLayer();
        keepPicture(scale, layer ? layer->shadow() : std::nullopt, media);
        const QRect covered = paintHand(p, scale, media);
        // A frame painted later than planned may reach past what was repainted:
        // that part is asked for once a frame. Asked on every paint, a stage
        // that paints late (a preview) chased the moving hand without end.
        if (QRegion missing = QRegion(covered) - event->region(); media - m_askedMissingAt >= frameInterval()
            && !missing.isEmpty() && !(missing &= visibleRegion()).isEmpty()) {
            m_askedMissingAt = media;
            update(missing);
        }
        m_paintedRect = covered;
        m_paintedBands = handBands(presentedAngle(media) * 180 / M_PI);
    }
    p.end();
    if (!isDriving() && rootLayer()->isAnimating())
        scheduleFrames();
}

bool SecondHandView::presentFrame()
{
    if (m_diameter <= 0 || m_picture.isNull())
        return false;
    const int scale = int(m_picture.devicePixelRatio());
    const TileOverlayLayer* layer = overlayLayer();
    const auto shadow = layer ? layer->shadow() : std::nullopt;
    // The picture is laid into the window's pixels only at their scale:
    // that of the pixels kept below, which a frame finds in the store or
    // it is not shown (no look-up of the screen's scale a frame).
    const int kept = m_straight.keptScale();
    if ((kept && scale != kept) || shadow.has_value() != m_shadow.has_value()
        || (shadow && (shadow->color != m_shadow->color || shadow->radius != m_shadow->radius
                       || shadow->offset != m_shadow->offset)))
        return false;
    const double media = MediaClock::now();
    const double turn = presentedAngle(media) * 180 / M_PI;
    const Bands bands = handBands(turn);
    // Where the hand was and where it goes, each in one rectangle: one
    // rectangle round both (most often they overlap), not its pieces.
    const QRegion wanted = m_paintedBands.size() == 1 && bands.size() == 1
        ? QRegion(m_paintedBands.front() | bands.front())
        : unitedBands(m_paintedBands, bands);
    // What the lay needs, handed by one pointer: the lay then fits in the
    // function's own room, with no allocation a frame.
    struct Frame {
        SecondHandView* view;
        double turn;
        int scale;
        const Bands* bands;
    } frame{this, turn, scale, &bands};
    const Frame* f = &frame;
    // The hand turned straight into the frame's bands (what shows of them), which it keeps within.
    const bool shown = laysStraight()
        ? m_straight.present(*this, wanted, [f](QImage& pixels, const QTransform& device, const QRegion& region) {
              SecondHandView& v = *f->view;
              const QRect covered = v.handRect(f->turn);
              QRegion inPixels = region & covered;
              if (device.type() <= QTransform::TxTranslate)
                  inPixels.translate(qRound(device.dx()), qRound(device.dy())); // in place: no copy a frame
              else
                  inPixels = device.map(inPixels);
              v.layStraight(pixels, device, inPixels, f->turn, f->scale);
              v.m_paintedRect = covered;
              v.m_paintedBands = *f->bands;
          })
        : m_straight.present(*this, wanted, [&](QPainter& p, const QRegion& region) {
              m_paintedRect = paintHand(p, scale, media, &region);
              m_paintedBands = bands;
          }, false);
    if (shown)
        return true;
    // Not all kept yet (a new place, size or scale): Qt repaints the whole
    // view once, and every frame after it finds its pixels.
    if (m_straight.missedUnder() && media - m_askedUnderAt >= 10) {
        m_askedUnderAt = media;
        update();
    }
    return false;
}

const TileOverlayLayer* SecondHandView::overlayLayer() const
{
    if (const QWidget* parent = parentWidget(); parent != m_layerOf) {
        m_layerOf = parent;
        m_layer = qobject_cast<const TileOverlayLayer*>(parent);
    }
    return m_layer;
}

void SecondHandView::hideEvent(QHideEvent* event)
{
    m_straight.clear();
    LayerView::hideEvent(event);
}

void SecondHandView::place(const QDateTime& now, bool straight)
{
    const QDateTime date = m_sweeping ? systemNow() : now;
    const double a = angle(date);
    if (!m_sweeping) {
        const bool moved = m_hand->animation(kSweep) || m_hand->model.rotation != a;
        m_hand->removeAnimation(kSweep);
        m_hand->model.rotation = a;
        scheduleFrames();
        // A tick shows the hand straight over the pixels kept below it, as a
        // sweep's frame does: nothing below repaints. Until those are kept,
        // or where the face repaints below it anyway, Qt repaints where the
        // hand was and where it stands now.
        if (moved && !(straight && presentFrame()))
            update(m_picture.isNull() ? QRegion(rect()) : QRegion(m_paintedRect | handRect(a * 180 / M_PI)));
        return;
    }
    const double media = MediaClock::now();
    double d = 0;
    if (auto presented = m_hand->presentedValue(LayerProperty::rotation, media))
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
