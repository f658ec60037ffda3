#include "scene/MediaClock.h"

#include <QElapsedTimer>

namespace qv {

namespace {
std::optional<double> s_override;

QElapsedTimer& elapsed()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

double MediaClock::now()
{
    if (s_override)
        return *s_override;
    // Start well above zero so that "time 0" never coincides with a real frame.
    return 1000.0 + elapsed().nsecsElapsed() / 1e9;
}

void MediaClock::setOverride(std::optional<double> seconds) { s_override = seconds; }

std::optional<double> MediaClock::override() { return s_override; }

} // namespace qv
