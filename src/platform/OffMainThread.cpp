#include "platform/OffMainThread.h"

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace qv::platform {

namespace {

// The deliveries of the jobs this blocking-work thread ran since it last
// handed any back; null on every other thread.
thread_local std::vector<std::function<void()>>* t_held = nullptr;

std::atomic_bool g_stopping{false};

void deliverNow(std::function<void()> delivery)
{
    // The application object may already be going while a last job ends.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(delivery), Qt::QueuedConnection);
}

// Two threads of our own, asleep on a condition variable between jobs. The
// lock is held only to move a job in or out of the queue, and a sleeper is
// woken after it is let go (Qt's pool wakes its thread under its own lock,
// which the woken thread may then have to wait for).
// Readings that fall due in the same pass of the event loop (the System and
// Sensors tiles' at one second, Energy's every ten) are brief: one thread is
// woken and runs them one after another.
class BlockingWork : public QObject {
public:
    explicit BlockingWork(QCoreApplication* parent)
        : QObject(parent)
    {
        g_stopping = false;
        // Long jobs start ending as soon as the event loop stops, before the
        // application object (and these threads with it) goes.
        if (parent)
            connect(parent, &QCoreApplication::aboutToQuit, this, [] { g_stopping = true; });
    }

    ~BlockingWork() override
    {
        g_stopping = true;
        std::vector<QThread*> threads;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
            threads = m_threads;
        }
        m_ready.notify_all();
        // Jobs already handed over still run, as the pool's did.
        for (QThread* thread : threads) {
            thread->wait();
            delete thread;
        }
    }

    void post(std::function<void()> job, BlockingJob length)
    {
        bool wake = false, start = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_jobs.push_back({std::move(job), length});
            // A thread awake between jobs, or inside a brief one, takes it
            // without being told.
            if (m_free == 0 && m_brief == 0)
                wakeOne(wake, start);
        }
        wakeUp(wake, start);
    }

private:
    static constexpr int maxThreads = 2;

    struct Job {
        std::function<void()> run;
        BlockingJob length;
    };

    // Under the lock: counts a sleeper (or a new thread) awake for the queue.
    void wakeOne(bool& wake, bool& start)
    {
        if (m_asleep > 0) {
            --m_asleep;
            ++m_free;
            ++m_wakes;
            wake = true;
        } else if (m_started < maxThreads && !m_stopping) {
            ++m_started;
            ++m_free;
            start = true;
        }
    }

    void wakeUp(bool wake, bool start)
    {
        if (wake)
            m_ready.notify_one();
        if (start) {
            QThread* thread = QThread::create([this] { serve(); });
            thread->setObjectName(QStringLiteral("blocking-work"));
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_threads.push_back(thread);
            }
            thread->start();
        }
    }

    void serve()
    {
        std::vector<std::function<void()>> held;
        t_held = &held;
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            // Deliveries wait only for brief jobs.
            if (!m_jobs.empty() && (held.empty() || m_jobs.front().length == BlockingJob::brief)) {
                Job job = std::move(m_jobs.front());
                m_jobs.pop_front();
                --m_free;
                const bool brief = job.length == BlockingJob::brief;
                bool wake = false, start = false;
                if (brief)
                    ++m_brief;
                else if (!m_jobs.empty() && m_free == 0 && m_brief == 0)
                    wakeOne(wake, start); // the rest never wait behind this one
                hold.unlock();
                wakeUp(wake, start);
                job.run();
                // Whatever the job holds goes before the lock is taken again.
                job.run = nullptr;
                hold.lock();
                if (brief)
                    --m_brief;
                ++m_free;
                continue;
            }
            if (!held.empty()) {
                hold.unlock();
                deliverNow([all = std::exchange(held, {})]() mutable {
                    for (auto& delivery : all)
                        delivery();
                });
                hold.lock();
                continue;
            }
            if (m_stopping) {
                t_held = nullptr;
                return;
            }
            --m_free;
            ++m_asleep;
            m_ready.wait(hold, [this] { return m_wakes > 0 || m_stopping; });
            if (m_wakes > 0) {
                // The poster already counted this thread awake.
                --m_wakes;
            } else {
                --m_asleep;
                ++m_free;
            }
        }
    }

    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<Job> m_jobs;
    std::vector<QThread*> m_threads;
    // Threads awake and not inside a job (they look at the queue before
    // sleeping), threads inside a brief job, threads asleep that no wake is
    // owed to, and wakes owed.
    int m_free = 0;
    int m_brief = 0;
    int m_asleep = 0;
    int m_wakes = 0;
    int m_started = 0;
    bool m_stopping = false;
};

BlockingWork* blockingWork()
{
    // Apart from the global pool, which Qt's raster engine hands large fills
    // to from the GUI thread and waits for: a fill queued behind a slow read
    // would hold the event loop for as long as the read takes. Owned by the
    // application object, so its threads end with it.
    static QPointer<BlockingWork> own;
    if (!own)
        own = new BlockingWork(QCoreApplication::instance());
    return own;
}

} // namespace

void runBlocking(std::function<void()> job, BlockingJob length)
{
    blockingWork()->post(std::move(job), length);
}

bool blockingWorkStopping() { return g_stopping.load(std::memory_order_relaxed); }

void handBack(std::function<void()> delivery)
{
    if (t_held)
        t_held->push_back(std::move(delivery));
    else
        deliverNow(std::move(delivery));
}

} // namespace qv::platform
