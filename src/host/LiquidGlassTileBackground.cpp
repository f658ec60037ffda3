/*
 * Works out which piece of a picture or screen backdrop lies behind a tile and supplies the glass
 * image for it. place() turns the tile's geometry into a request, prepare() looks for a finished
 * image or schedules a render, and paintPrepared() draws the result. A scheduled request moves
 * from m_pending through m_inFlight to m_shownFor, and a different one cancels the work before it.
 * Synchronous placements skip that path and render within the call. The host repaints on
 * changed(), which also drives the fade.
 */
#include "host/LiquidGlassTileBackground.h"

#include "liquid/LiquidBackdropSource.h"
#include "liquid/LiquidCache.h"
#include "liquid/LiquidGlassRenderer.h"
#include "liquid/LiquidRenderRunner.h"
#include "platform/ScreenProvider.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>
#include <QWidget>

namespace qv {

LiquidGlassTileBackground::LiquidGlassTileBackground(QObject* parent)
    : QObject(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &LiquidGlassTileBackground::startRender);
    // A new desktop picture: the host asks again and repaints.
    connect(&LiquidWallpaper::shared(), &LiquidWallpaper::revisionChanged, this, &LiquidGlassTileBackground::changed);
}

LiquidGlassTileBackground::~LiquidGlassTileBackground()
{
    // The render callback captures this object, so a render under way is cancelled before the
    // members go.
    m_token.cancel();
}

// Qt keeps the cache key for copies that share their pixels and changes it when the image is
// modified, so an edited picture gets a new identity.
QString LiquidGlassTileBackground::identityOf(const QImage& picture)
{
    return QStringLiteral("img-") + QString::number(picture.cacheKey());
}

std::optional<QRectF> LiquidGlassTileBackground::frameInSpace(const QWidget* view, const QRectF& rect,
                                                              const QString& space)
{
    const QWidget* w = view;
    QPointF offset;
    while (w) {
        if (w->property("qvCoordinateSpace").toString() == space)
            return rect.translated(offset);
        // Adds up each widget's position in its parent. A view at (10, 20) inside a panel at (5,
        // 5), itself a child of the named widget, shifts `rect` by (15, 25).
        offset += w->pos();
        // A window's pos() is in desktop coordinates, not its parent's, so the climb ends here.
        // The window's own name was checked above.
        if (w->isWindow())
            break;
        w = w->parentWidget();
    }
    return std::nullopt;
}

QRectF LiquidGlassTileBackground::screenFrame(const QScreen* screen)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return QtScreenProvider::toGlobalPoints(QRectF(screen->geometry()),
                                            QRectF(primary ? primary->geometry() : screen->geometry()));
}

std::optional<LiquidWallpaper::Backdrop> LiquidGlassTileBackground::screenBackdrop(QScreen* screen)
{
    return LiquidWallpaper::shared().backdrop(screen, true);
}

LiquidRequest LiquidGlassTileBackground::onBackdrop(const std::optional<LiquidWallpaper::Backdrop>& backdrop,
                                                    const QRectF& onScreen, const LiquidGlassParams& params)
{
    // A missing or null backdrop still yields a valid request, so callers need no failure path.
    if (!backdrop || backdrop->image.isNull())
        return LiquidRequest::bare(params);
    LiquidRequest request;
    request.backdrop = backdrop->image;
    request.identity = backdrop->identity;
    request.source = backdrop->transform.mapRect(onScreen);
    request.params = params;
    return request;
}

LiquidGlassTileBackground::Placement LiquidGlassTileBackground::place(const std::optional<LiquidBackdropSource>& source,
                                                                      const QWidget* view, const QRectF& tileRect,
                                                                      const LiquidGlassParams& base, bool snapshotMode)
{
    LiquidGlassParams params = base;
    const double displayScale = view ? view->devicePixelRatioF() : 1.0;
    if (!source) {
        // Without a source there is no piece to find. The glass is rendered in the call, at scale
        // 2 or more, whatever snapshotMode says.
        params.scale = std::max(displayScale, 2.0);
        return {LiquidRequest::bare(params), true, false};
    }
    switch (source->kind) {
    case LiquidBackdropSource::Kind::image:
        return inImage(*source, frameInSpace(view, tileRect, source->space), params, displayScale, snapshotMode);
    case LiquidBackdropSource::Kind::fullScreen: {
        QScreen* screen = source->screen ? source->screen.data() : QGuiApplication::primaryScreen();
        params.scale = screen ? screen->devicePixelRatio() : 2.0;
        if (!screen || !view)
            return {LiquidRequest::bare(params), snapshotMode, false};
        // mapToGlobal() spans all screens, while the backdrop belongs to one. On a screen starting
        // at x 1920, a global x of 2000 becomes 80.
        const QPointF topLeft = view->mapToGlobal(tileRect.topLeft()) - QPointF(screen->geometry().topLeft());
        return {onBackdrop(screenBackdrop(screen), QRectF(topLeft, tileRect.size()), params), snapshotMode, false};
    }
    case LiquidBackdropSource::Kind::desktop: {
        QScreen* screen = nullptr;
        if (source->placement)
            screen = source->placement->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // A tile without a placement or with no width yet has no piece of desktop behind it, and
        // its width could not give a usable ratio below.
        if (!screen || !source->placement || source->placement->tileRect().width() <= 0) {
            params.scale = 2;
            return {LiquidRequest::bare(params), true, false};
        }
        // The glass may be laid out at another size than the tile has on the desktop. A 200 point
        // glass on a 100 point tile at pixel ratio 2 renders at 0.5 * 2 = 1.
        const double ratio = params.size.width() > 0 ? source->placement->tileRect().width() / params.size.width() : 1;
        params.scale = ratio * screen->devicePixelRatio();
        const QRectF onScreen = LiquidPlacement::rectOnScreen(source->placement->tileRect(), screenFrame(screen));
        // Never synchronous, even in snapshot mode. While the tile is dragged, holdWhile makes
        // prepare() keep the current image instead of rendering for each position.
        return {onBackdrop(screenBackdrop(screen), onScreen, params), false, source->placement->dragging()};
    }
    }
    return {LiquidRequest::bare(params), true, false};
}

LiquidGlassTileBackground::Placement LiquidGlassTileBackground::inImage(const LiquidBackdropSource& source,
                                                                        const std::optional<QRectF>& frame,
                                                                        const LiquidGlassParams& base,
                                                                        double displayScale, bool snapshotMode)
{
    LiquidGlassParams params = base;
    params.scale = std::max(displayScale, 2.0);
    if (source.image.isNull() || !frame)
        return {LiquidRequest::bare(params), snapshotMode, false};
    LiquidRequest request;
    request.backdrop = source.image;
    request.identity = identityOf(source.image);
    const double s = source.scale;
    // The frame is in points and the picture in pixels: at scale 2, x 10 and width 100 become 20
    // and 200.
    request.source = QRectF(frame->x() * s, frame->y() * s, frame->width() * s, frame->height() * s);
    request.params = params;
    return {request, snapshotMode, false};
}

QImage LiquidGlassTileBackground::imageToShow(const Placement& placement)
{
    LiquidCache& cache = LiquidCache::shared();
    const LiquidRequest& request = placement.request;
    // Renders on a cache miss and returns the image without touching m_shown, so the asynchronous
    // state stays as it was.
    if (placement.synchronous) {
        QImage image = cache.cached(request);
        if (image.isNull()) {
            image = LiquidGlassRenderer::render(request.backdrop, request.source, request.params);
            if (!image.isNull())
                cache.store(image, request);
        }
        return image;
    }
    // The last image stays up even if it belongs to another request, so a moved tile doesn't drop
    // back to bare glass while its new render is pending.
    if (!m_shown.isNull())
        return m_shown;
    // Matters for a held placement with nothing shown yet, since prepare() doesn't consult the
    // cache for those.
    if (QImage image = cache.cached(request); !image.isNull())
        return image;
    const LiquidRequest bare = LiquidRequest::bare(request.params);
    QImage image = cache.cached(bare);
    // The bare pane is rendered in this call and stored, so repaints during the wait can reuse it.
    if (image.isNull()) {
        image = LiquidGlassRenderer::render({}, {}, bare.params);
        if (!image.isNull())
            cache.store(image, bare);
    }
    return image;
}

QImage LiquidGlassTileBackground::prepare(const Placement& placement)
{
    // Both cases drop scheduled work. For a held tile, the first placement after the hold goes
    // through the branch below and asks for the real image.
    if (placement.synchronous || placement.holdWhile) {
        cancelWork();
    } else if (!(m_shownFor && *m_shownFor == placement.request)) {
        if (QImage hit = LiquidCache::shared().cached(placement.request); !hit.isNull()) {
            cancelWork();
            m_shown = hit;
            // A cached image appears without a fade. With m_previous empty, isFading() stays false
            // even if an earlier animation is still ticking.
            m_previous = {};
            m_fadeProgress = 1;
            m_shownFor = placement.request;
        } else {
            schedule(placement.request);
        }
    }
    return imageToShow(placement);
}

void LiquidGlassTileBackground::paintPrepared(QPainter& painter, const QRectF& rect, const QImage& image,
                                              bool synchronous) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isFading() && !synchronous) {
        // The old image stays fully opaque under the new one. Fading both would let the backdrop
        // through: two opaque images at 0.5 each cover only 0.75.
        painter.drawImage(rect, m_previous);
        painter.setOpacity(m_fadeProgress);
    }
    if (!image.isNull())
        painter.drawImage(rect, image);
    painter.restore();
}

void LiquidGlassTileBackground::paint(QPainter& painter, const QRectF& rect, const Placement& placement)
{
    paintPrepared(painter, rect, prepare(placement), placement.synchronous);
}

void LiquidGlassTileBackground::schedule(const LiquidRequest& request)
{
    // prepare() repeats the same request on each repaint. Without this check every repaint would
    // restart the debounce and could hold the render off indefinitely.
    if ((m_pending && *m_pending == request) || (m_inFlight && *m_inFlight == request))
        return;
    cancelWork();
    m_pending = request;
    m_debounce.start();
}

void LiquidGlassTileBackground::cancelWork()
{
    // Only a render under way needs its token cancelled. The image on show is left alone.
    m_debounce.stop();
    m_pending.reset();
    if (m_inFlight) {
        m_token.cancel();
        m_inFlight.reset();
    }
}

void LiquidGlassTileBackground::startRender()
{
    if (!m_pending)
        return;
    const LiquidRequest request = *m_pending;
    m_pending.reset();
    m_inFlight = request;
    // A fresh token each time, because the last one may already be cancelled and would carry that
    // over to this render.
    m_token = LiquidCancelToken();
    LiquidRenderRunner::start(request, this, m_token,
                              [this, request](const QImage& image) { finished(request, image); });
}

void LiquidGlassTileBackground::finished(const LiquidRequest& request, const QImage& image)
{
    m_inFlight.reset();
    // Must be read before m_shown is replaced. On the first render the fade starts from the cached
    // bare pane; if that is gone, m_previous is null and the image appears at once.
    m_previous = m_shown.isNull() ? LiquidCache::shared().cached(LiquidRequest::bare(request.params)) : m_shown;
    m_shown = image;
    m_shownFor = request;
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->setDuration(fadeMs);
        m_fade->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_fadeProgress = v.toDouble();
            emit changed();
        });
    }
    // A result arriving in mid-fade starts over from 0, with the image that was fading in now
    // drawn in full as the old one.
    m_fade->stop();
    m_fadeProgress = 0;
    m_fade->start();
    emit changed();
}

} // namespace qv
