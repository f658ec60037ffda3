#include "platform/OffMainThread.h"

namespace qv::platform {

QThreadPool* blockingWorkPool()
{
    // Apart from the global pool, which Qt's raster engine hands large fills
    // to from the GUI thread and waits for: a fill queued behind a slow read
    // would hold the event loop for as long as the read takes. Owned by the
    // application object, so its threads end with it.
    static QPointer<QThreadPool> own;
    if (!own) {
        own = new QThreadPool(QCoreApplication::instance());
        own->setObjectName(QStringLiteral("blocking-work"));
        own->setMaxThreadCount(2);
    }
    return own;
}

} // namespace qv::platform
