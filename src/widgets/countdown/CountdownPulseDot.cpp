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
    if (liveSurface || (layersAtAnyPace && !snapshot))
        return {Rendering::layer, 0, pace.kind() == AnimationPace::Kind::capped ? pace.cappedRate() : 0.0};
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
