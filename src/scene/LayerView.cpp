#include "scene/LayerView.h"

#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/MediaClock.h"
#include "kit/Drawing.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

bool showsPictures(const Layer& layer)
{
    if (layer.hidden)
        return false;
    if (!layer.contents.isNull())
        return true;
    return std::any_of(layer.sublayers().begin(), layer.sublayers().end(),
                       [](const auto& sub) { return showsPictures(*sub); });
}

// Lays `frame` (the view's own pixels) unscaled where the painter paints at
// whole device pixels, as one plain copy for each rectangle of what is
// painted, cut in bands of a few rows: clipping each band to the window's
// region, which a mask or a sibling cuts into many pieces, cost more than
// the copy. False where the painter has no such region or scale.
bool blitInBands(QPainter& p, const QImage& frame)
{
    const QPaintEngine* engine = p.paintEngine();
    const QRegion clip = engine ? engine->systemClip() : QRegion();
    const QTransform t = p.deviceTransform();
    const double s = frame.devicePixelRatio();
    if (clip.isEmpty() || p.hasClipping() || t.type() > QTransform::TxScale || t.m11() != s || t.m22() != s
        || s != std::round(s) || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return false;
    const QPoint origin(int(t.dx()), int(t.dy()));
    const QRect inFrame = frame.rect().translated(origin);
    for (const QRect& band : kit::bandsOf(clip, 48)) {
        const QRect part = band & inFrame;
        if (part.isEmpty())
            continue;
        const QRect from = part.translated(-origin);
        p.drawImage(QRectF(from.x() / s, from.y() / s, from.width() / s, from.height() / s), frame, QRectF(from));
    }
    return true;
}

} // namespace

LayerView::LayerView(QWidget* parent)
    : QWidget(parent)
    , m_root(Layer::create())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&m_timer, &FrameTimer::timeout, this, &LayerView::frame);
}

LayerView::~LayerView() = default;

void LayerView::setFrameRate(double fps)
{
    m_frameRate = std::isfinite(fps) ? std::max(fps, 0.0) : 0;
    scheduleFrames();
}

bool LayerView::isOnScreen() const
{
    if (!isVisible())
        return false;
    const QWidget* top = window();
    const QWindow* handle = top ? top->windowHandle() : nullptr;
    return handle && handle->isExposed();
}

void LayerView::scheduleFrames()
{
    if (!isOnScreen() || !m_root->isAnimating()) {
        m_timer.stop();
        return;
    }
    double fps = m_frameRate > 0 ? m_frameRate : m_root->preferredFrameRate();
    if (!(fps > 0))
        fps = 60;
    const int interval = std::max(1, int(std::lround(1000.0 / std::clamp(fps, 1.0, 120.0))));
    if (m_timer.interval() != interval || !m_timer.isActive())
        m_timer.start(interval);
}

void LayerView::frame()
{
    if (!isOnScreen()) {
        // Occluded or hidden: no more wake-ups until the window is exposed again.
        m_timer.stop();
        watchWindow();
        return;
    }
    m_root->removeFinishedAnimations(MediaClock::now());
    if (!m_root->isAnimating()) {
        m_timer.stop();
        update(); // one last frame shows the resting state
        return;
    }
    if (!presentFrame())
        update(frameRegion());
}

void LayerView::watchWindow()
{
    QWidget* top = window();
    QObject* handle = top ? top->windowHandle() : nullptr;
    if (handle == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = handle;
    if (m_watched)
        m_watched->installEventFilter(this);
}

bool LayerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Expose)
        QTimer::singleShot(0, this, [this] {
            windowChanged();
            scheduleFrames();
            update();
        });
    return QWidget::eventFilter(watched, event);
}

void LayerView::paintEvent(QPaintEvent*)
{
    const double now = MediaClock::now();
    QPainter p(this);
    if (showsPictures(*m_root)) {
        // A tree of pictures is drawn into a picture of the view's own pixels,
        // where the compositor blends them in without QPainter's thread pool,
        // then shown unscaled in one piece.
        const double scale = devicePixelRatioF();
        renderInto(m_frame, *m_root, now, QSize(int(std::ceil(width() * scale)), int(std::ceil(height() * scale))), scale);
        if (!blitInBands(p, m_frame))
            kit::paintInBands(p, [&] { p.drawImage(QPointF(0, 0), m_frame); }, 0);
    } else {
        // Shapes alone (a clock hand, an edge) cost less drawn in place.
        m_frame = QImage();
        LayerRenderer::render(p, *m_root, now);
    }
    if (!m_timer.isActive() && m_root->isAnimating())
        scheduleFrames();
}

void LayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_root->setFrame(QRectF(QPointF(0, 0), QSizeF(size())));
    layoutLayers();
    update();
}

void LayerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    m_root->setFrame(QRectF(QPointF(0, 0), QSizeF(size())));
    windowChanged();
    scheduleFrames();
}

void LayerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
    m_frame = QImage();
    windowChanged();
}

QImage LayerView::renderImage(double mediaTime, double scale) const
{
    QImage img;
    renderInto(img, *m_root, mediaTime, QSize(int(std::ceil(width() * scale)), int(std::ceil(height() * scale))), scale);
    return img;
}

void LayerView::renderInto(QImage& into, const Layer& root, double mediaTime, QSize pixels, double scale)
{
    if (pixels.isEmpty()) {
        into = QImage();
        return;
    }
    if (into.size() != pixels || into.format() != QImage::Format_ARGB32_Premultiplied)
        into = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    into.setDevicePixelRatio(scale);
    into.fill(Qt::transparent);
    QPainter p(&into);
    LayerRenderer::render(p, root, mediaTime);
}

} // namespace qv
