#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <type_traits>

namespace qv::platform {

// The threads blocking reads run on (never the global pool, see the .cpp).
QThreadPool* blockingWorkPool();

// Runs `work` on a pool thread and hands its result to `done` back on the
// main thread, unless `owner` is gone by then: blocking reads of /proc, /sys
// and the system bus never hold the event loop.
template <typename Owner, typename Work, typename Done>
void runOffMainThread(Owner* owner, Work work, Done done)
{
    QPointer<Owner> guard(owner);
    blockingWorkPool()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(*guard, std::move(result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace qv::platform
