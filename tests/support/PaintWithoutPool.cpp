#include "support/PaintWithoutPool.h"

#include <QPaintEngine>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace qv::test {

namespace {

int threadId() { return int(::syscall(SYS_gettid)); }

// The state letter of one of this process's threads ('R' running or ready,
// 'S' asleep, ...). Read without allocating, so that the watching thread
// never holds the allocator's lock the watched one may want.
char threadState(int tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", tid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return '?';
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return '?';
    text[n] = '\0';
    // "tid (name) S ...": the name may hold spaces and brackets.
    const char* end = std::strrchr(text, ')');
    return end && end[1] == ' ' ? end[2] : '?';
}

// Waits until `done` is released (true) or the painting thread `tid` is
// seen asleep, waiting for the held pool (false). A paint that only runs
// slowly, as on a loaded machine, is never asleep: it is waited for
// however long it takes, so the answer does not hang on a deadline. A
// thread that sleeps for a moment on a lock is not taken for one that
// waits: asleep at each look for a tenth of a second.
bool finishesWithoutSleeping(QSemaphore& done, int tid)
{
    int asleep = 0;
    while (!done.tryAcquire(1, 20)) {
        asleep = threadState(tid) == 'S' ? asleep + 1 : 0;
        if (asleep >= 5)
            return false;
    }
    done.release();
    return true;
}

} // namespace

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
    QSemaphore done, started;
    std::atomic<int> painterId = 0;
    std::thread painter([&] {
        painterId = threadId();
        started.release();
        // Set before the painter begins, as a widget's repaint sets it.
        if (!region.isEmpty())
            image.paintEngine()->setSystemClip(region);
        QPainter p(&image);
        paint(p);
        p.end();
        done.release();
    });
    started.acquire();
    const bool alone = finishesWithoutSleeping(done, painterId);
    hold.release();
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
    std::thread watchdog([&, self = threadId()] {
        if (!finishesWithoutSleeping(painted, self))
            waited = true;
        hold.release();
    });
    paint();
    painted.release();
    watchdog.join();
    pool->waitForDone();
    pool->setMaxThreadCount(limit);
    return !waited;
}

} // namespace qv::test
