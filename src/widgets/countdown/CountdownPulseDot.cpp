#include "widgets/countdown/CountdownPulseDot.h"

#include <QTimeZone>
#include <cmath>

namespace qv {

std::optional<double> CountdownPulseDot::rateFor(const AnimationPace& pace)
{
    switch (pace.kind()) {
    case AnimationPace::Kind::paused:
        return std::nullopt;
    case AnimationPace::Kind::efficient:
        return 8.0;
    case AnimationPace::Kind::smooth:
        return 20.0;
    case AnimationPace::Kind::capped: {
        const double x = pace.cappedRate();
        if (!(x > 0))
            return std::nullopt;
        return std::min(x, 20.0);
    }
    }
    return std::nullopt;
}

CountdownPulseDot CountdownPulseDot::choose(const AnimationPace& pace, bool reduceMotion, bool liveSurface,
                                            bool layersAtAnyPace, bool snapshot)
{
    const auto rate = rateFor(pace);
    if (!rate || reduceMotion)
        return {};
    // The layer takes the paced drawing's rate too: a 6-point dot needs no
    // frame at the screen's rate, and at smooth pace one a step of its breath
    // (two levels of opacity) would come nearly as often.
    if (liveSurface || (layersAtAnyPace && !snapshot))
        return {Rendering::layer, 0, *rate};
    return {Rendering::paced, *rate, 0};
}

double CountdownPulseDot::phase(const QDateTime& now)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    if (!now.isValid())
        return 0;
    const qint64 ms = ((reference.msecsTo(now) % 2000) + 2000) % 2000;
    return ms / 1000.0;
}

double CountdownPulseDot::breath(const QDateTime& now)
{
    return (1 - std::cos(M_PI * phase(now))) / 2;
}

} // namespace qv
