#pragma once

#include "liquid/LiquidCancelToken.h"

#include <QImage>
#include <functional>

class QObject;
class QThreadPool;

namespace qv {

class LiquidCache;
class LiquidRenderGate;
struct LiquidRequest;

// Runs one render through the gate on a worker thread and hands the result
// back on the main thread. Cancelling the token (or destroying `receiver`)
// drops the result; the gate place is released on every path.
class LiquidRenderRunner {
public:
    struct Services {
        LiquidRenderGate* gate;  // shared gate when null
        LiquidCache* cache;      // shared cache when null
        QThreadPool* pool;       // the renderer's own pool when null
    };

    static void start(const LiquidRequest& request, QObject* receiver, const LiquidCancelToken& token,
                      std::function<void(const QImage&)> done);
    static void start(const LiquidRequest& request, QObject* receiver, const LiquidCancelToken& token,
                      std::function<void(const QImage&)> done, Services services);

    // The renderer's own pool, as many threads as the shared gate lets render
    // at once: the global pool is bounded to one thread for the raster engine.
    static QThreadPool* pool();
};

} // namespace qv
