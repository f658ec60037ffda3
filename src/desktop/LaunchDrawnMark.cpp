#include "desktop/LaunchDrawnMark.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace qv::LaunchDrawnMark {

namespace {

long long nowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Mark {
    bool told = qEnvironmentVariableIsSet("QV_LAUNCH_MARK");
    bool steps = qEnvironmentVariable("QV_LAUNCH_MARK") == QLatin1String("steps");
    bool done = false;
    QSet<const void*> seen;    // every panel shown before the mark
    QSet<const void*> waiting; // those not drawn yet
    QList<std::function<void()>> then;
};

Mark& mark()
{
    static Mark m;
    return m;
}

void runWaiting()
{
    const QList<std::function<void()>> then = std::exchange(mark().then, {});
    for (const auto& job : then)
        job();
}

void tell(const Mark& m)
{
    // The CPU time spent so far, of the main thread (where the mark is made)
    // and of the whole process: a figure a loaded machine disturbs less.
    const auto cpuMs = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    std::fprintf(stderr, "quorvane: every panel drawn: %lld panels, at %lld, main_cpu_ms %lld, process_cpu_ms %lld\n",
                 static_cast<long long>(m.seen.size()), nowMicroseconds(), cpuMs(CLOCK_THREAD_CPUTIME_ID),
                 cpuMs(CLOCK_PROCESS_CPUTIME_ID));
    std::fflush(stderr);
}

void settle()
{
    Mark& m = mark();
    if (m.done || m.seen.isEmpty() || !m.waiting.isEmpty())
        return;
    m.done = true;
    if (m.told)
        tell(m);
    runWaiting();
}

} // namespace

void step(const char* name)
{
    Mark& m = mark();
    if (!m.steps || m.done)
        return;
    std::fprintf(stderr, "quorvane: launch step %s at %lld\n", name, nowMicroseconds());
}

void shown(const void* panel)
{
    Mark& m = mark();
    if (m.done || m.seen.contains(panel))
        return;
    m.seen.insert(panel);
    m.waiting.insert(panel);
}

void painted(const void* panel)
{
    Mark& m = mark();
    if (m.done || !m.waiting.contains(panel))
        return;
    // The paint is still under way (the window's store flushes after its
    // last view painted): counted on the next turn of the event loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [panel] {
            mark().waiting.remove(panel);
            settle();
        },
        Qt::QueuedConnection);
}

void gone(const void* panel)
{
    Mark& m = mark();
    if (m.done)
        return;
    m.waiting.remove(panel);
    m.seen.remove(panel);
    settle();
}

void whenDrawn(std::function<void()> then, int latestMs)
{
    QObject* app = QCoreApplication::instance();
    if (!app)
        return;
    Mark& m = mark();
    if (m.done) {
        QMetaObject::invokeMethod(app, std::move(then), Qt::QueuedConnection);
        return;
    }
    m.then.append(std::move(then));
    // The launch shows its panels before the event loop turns: none shown by
    // then, none to wait for.
    QMetaObject::invokeMethod(
        app,
        [] {
            if (mark().seen.isEmpty())
                runWaiting();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(latestMs, app, [] { runWaiting(); });
}

void restart()
{
    Mark& m = mark();
    m.done = false;
    m.seen.clear();
    m.waiting.clear();
    m.then.clear();
}

} // namespace qv::LaunchDrawnMark
