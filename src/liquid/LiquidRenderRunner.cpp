/*
 * Takes a render from request to finished image across two threads. start() waits for places in
 * the gate, moves everything the job needs into a Pending, and renders on the pool. The result is
 * posted back to the application's thread, where it is cached, handed to the caller, and the
 * Pending with its gate places is destroyed.
 */
#include "liquid/LiquidRenderRunner.h"

#include "liquid/LiquidCache.h"
#include "liquid/LiquidGlassRenderer.h"
#include "liquid/LiquidRenderGate.h"
#include "liquid/LiquidRequest.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

namespace qv {

namespace {

// Lives on the main thread; owns the gate place while the worker renders.
struct Pending {
    LiquidRenderGate::Slot slot;
    QPointer<QObject> receiver;
    LiquidCancelToken token;
    LiquidRequest request;
    LiquidCache* cache;
    std::function<void(const QImage&)> done;
};

} // namespace

QThreadPool* LiquidRenderRunner::pool()
{
    // Owned by the application object, so its threads end with it.
    static QPointer<QThreadPool> own;
    // The QPointer turns null when the application object deletes the pool, so a later call makes
    // a new one.
    if (!own) {
        own = new QThreadPool(QCoreApplication::instance());
        own->setObjectName(QStringLiteral("liquid"));
        own->setMaxThreadCount(LiquidRenderGate::shared().limit());
    }
    return own;
}

void LiquidRenderRunner::start(const LiquidRequest& request, QObject* receiver, const LiquidCancelToken& token,
                               std::function<void(const QImage&)> done)
{
    // Null services select the shared gate, the shared cache and the runner's own pool.
    start(request, receiver, token, std::move(done), Services { nullptr, nullptr, nullptr });
}

void LiquidRenderRunner::start(const LiquidRequest& request, QObject* receiver, const LiquidCancelToken& token,
                               std::function<void(const QImage&)> done, Services services)
{
    LiquidRenderGate* gate = services.gate ? services.gate : &LiquidRenderGate::shared();
    LiquidCache* cache = services.cache ? services.cache : &LiquidCache::shared();
    QThreadPool* pool = services.pool ? services.pool : LiquidRenderRunner::pool();
    QPointer<QObject> guard(receiver);
    // A render worth two threads holds two places, so the threads that render
    // never outnumber the gate's places.
    const int places = std::min(LiquidGlassRenderer::bandsFor(request.params), gate->limit());

    // The gate may call this before acquire() returns, when places are free, or later from its
    // queue.
    gate->acquire(token, [=, done = std::move(done)](LiquidRenderGate::Slot slot) mutable {
        if (!slot.isHeld() || token.isCancelled() || !guard)
            return; // the slot, if held, is released here
        auto* pending = new Pending { std::move(slot), guard, token, request, cache, std::move(done) };
        pool->start([pending, places] {
            QImage image;
            // A token cancelled while the job sat in the pool skips the render, but the post below
            // still runs, since it frees `pending`.
            if (!pending->token.isCancelled())
                image = LiquidGlassRenderer::render(pending->request.backdrop, pending->request.source,
                                                    pending->request.params, std::nullopt, places);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [pending, image] {
                    // Takes ownership first so that every return below deletes the Pending here,
                    // on the thread the gate belongs to. The places stay held until done() has
                    // returned.
                    std::unique_ptr<Pending> owned(pending);
                    if (owned->token.isCancelled() || !owned->receiver)
                        return;
                    // A null image, as from an output that is too large, is not cached but still
                    // reaches done().
                    if (!image.isNull())
                        owned->cache->store(image, owned->request);
                    owned->done(image);
                },
                Qt::QueuedConnection);
        });
    }, places);
}

} // namespace qv
