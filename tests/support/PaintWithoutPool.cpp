#include "support/PaintWithoutPool.h"

#include <QPaintEngine>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <thread>

namespace qv::test {

QImage paintWithoutPool(const QRegion& region, const std::function<void(QPainter&)>& paint)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int limit = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore hold, held;
    pool->start([&] {
        held.release();
        hold.acquire();
    });
    held.acquire();
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSemaphore done;
    std::thread painter([&] {
        // Set before the painter begins, as a widget's repaint sets it.
        if (!region.isEmpty())
            image.paintEngine()->setSystemClip(region);
        QPainter p(&image);
        paint(p);
        p.end();
        done.release();
    });
    const bool alone = done.tryAcquire(1, 1500);
    hold.release();
    if (!alone)
        done.acquire();
    painter.join();
    pool->waitForDone();
    pool->setMaxThreadCount(limit);
    return alone ? image : QImage();
}

bool runsWithoutPool(const std::function<void()>& paint)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int limit = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore hold, held, painted;
    pool->start([&] {
        held.release();
        hold.acquire();
    });
    held.acquire();
    std::atomic<bool> waited = false;
    std::thread watchdog([&] {
        if (!painted.tryAcquire(1, 1500)) {
            waited = true;
            hold.release();
        }
    });
    paint();
    painted.release();
    watchdog.join();
    if (!waited)
        hold.release();
    pool->waitForDone();
    pool->setMaxThreadCount(limit);
    return !waited;
}

} // namespace qv::test
