#include "desktop/LaunchDrawnMark.h"

#include <QCoreApplication>
#include <QSet>

#include <chrono>
#include <cstdio>

namespace qv::LaunchDrawnMark {

namespace {

struct Mark {
    bool on = qEnvironmentVariableIsSet("QV_LAUNCH_MARK");
    bool done = false;
    QSet<const void*> seen;    // every panel shown before the mark
    QSet<const void*> waiting; // those not drawn yet
};

Mark& mark()
{
    static Mark m;
    return m;
}

void settle()
{
    Mark& m = mark();
    if (m.done || m.seen.isEmpty() || !m.waiting.isEmpty())
        return;
    m.done = true;
    std::fprintf(stderr, "quorvane: every panel drawn: %lld panels, at %lld\n", static_cast<long long>(m.seen.size()),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                                                .count()));
    std::fflush(stderr);
}

} // namespace

void shown(const void* panel)
{
    Mark& m = mark();
    if (!m.on || m.done || m.seen.contains(panel))
        return;
    m.seen.insert(panel);
    m.waiting.insert(panel);
}

void painted(const void* panel)
{
    Mark& m = mark();
    if (!m.on || m.done || !m.waiting.contains(panel))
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
    if (!m.on || m.done)
        return;
    m.waiting.remove(panel);
    m.seen.remove(panel);
    settle();
}

} // namespace qv::LaunchDrawnMark
