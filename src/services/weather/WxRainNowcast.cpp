/*
 * Turns 15-minute precipitation steps into a short note about rain starting, stopping or going on.
 * note() takes the sorted, trimmed list from ahead(), uses its first step as the present state and
 * looks for the first step that differs.
 */
#include "services/weather/WxRainNowcast.h"

#include <algorithm>
#include <cmath>

namespace qv::WxRainNowcast {

namespace {

constexpr qint64 kStep = 900;

// Minutes until `at`, in fives, at least 5; counted in whole seconds.
int minutesUntil(const QDateTime& now, const QDateTime& at)
{
    const qint64 seconds = now.toSecsSinceEpoch() > at.toSecsSinceEpoch() ? 0 : at.toSecsSinceEpoch() - now.toSecsSinceEpoch();
    // Rounds to the nearest five minutes, halves up: 449 s gives 5 and 450 s gives 10. The floor
    // of 5 keeps a change 60 s away from reading as 0.
    return std::max(5, int(5 * std::llround(double(seconds) / 300.0)));
}

} // namespace

bool isWet(double mm) { return mm >= 0.1; }

QList<WxRainStep> ahead(const QList<WxRainStep>& steps, const QDateTime& now)
{
    const qint64 t = now.toSecsSinceEpoch();
    QList<WxRainStep> kept;
    for (const WxRainStep& s : steps)
        if (s.date.isValid() && s.date.toSecsSinceEpoch() + kStep > t)
            kept.push_back(s);
    std::stable_sort(kept.begin(), kept.end(), [](const WxRainStep& a, const WxRainStep& b) {
        return a.date.toSecsSinceEpoch() < b.date.toSecsSinceEpoch();
    });
    if (kept.size() > 8)
        kept.resize(8);
    return kept;
}

std::optional<Note> note(const QList<WxRainStep>& steps, const QDateTime& now)
{
    const QList<WxRainStep> a = ahead(steps, now);
    // If the first remaining step starts later than now, the present state is unknown.
    if (a.isEmpty() || a.first().date.toSecsSinceEpoch() > now.toSecsSinceEpoch())
        return std::nullopt;
    // A gap or a repeated date ends the run, so no change is reported from beyond it.
    qsizetype runEnd = 1;
    while (runEnd < a.size()
           && a[runEnd].date.toSecsSinceEpoch() == a[runEnd - 1].date.toSecsSinceEpoch() + kStep)
        ++runEnd;
    const bool wetNow = isWet(a.first().mm);
    for (qsizetype i = 1; i < runEnd; ++i)
        if (isWet(a[i].mm) != wetNow)
            return Note{wetNow ? Note::Kind::stopsIn : Note::Kind::startsIn, minutesUntil(now, a[i].date)};
    // At 10:05 this needs unbroken wet steps up to the one starting at 11:00.
    if (wetNow && a[runEnd - 1].date.toSecsSinceEpoch() + kStep - now.toSecsSinceEpoch() >= 3600)
        return Note{Note::Kind::continues, 0};
    return std::nullopt;
}

} // namespace qv::WxRainNowcast
