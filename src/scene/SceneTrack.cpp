/*
 * Evaluates looping keyframe tracks and builds random ones. sceneCyclePosition turns a time into a
 * cycle fraction, the kind of argument value() and point() take. Both use sceneSegment to find the
 * two keys to interpolate between; its binary search needs key times in ascending order.
 */
#include "scene/SceneTrack.h"

#include "scene/SceneRandom.h"

#include <algorithm>
#include <cmath>

namespace qv {

double sceneCyclePosition(double t, double duration, double phase)
{
    double u = std::fmod(phase + t / std::max(duration, 0.001), 1.0);
    // fmod keeps the sign: phase 0, t -1 and duration 4 give -0.25, which becomes 0.75.
    if (u < 0)
        u += 1;
    return std::isfinite(u) ? u : 0;
}

void sceneSegment(const std::vector<double>& times, size_t count, double u, size_t& lo, double& f)
{
    lo = 0;
    if (count >= 3) {
        size_t hi = count - 1;
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            if (u >= times[mid])
                lo = mid;
            else
                hi = mid;
        }
    }
    const double t0 = times[lo], t1 = times[lo + 1];
    // Two keys at the same time act as a jump to the later value.
    f = t0 < t1 ? (u - t0) / (t1 - t0) : 1;
    if (!(f > 0))
        f = 0;
    f = std::min(f, 1.0);
}

double SceneTrack::value(double u) const
{
    if (values.empty())
        return 0;
    // Keys without a time are never read: a short times list shortens the track.
    const size_t count = std::min(times.size(), values.size());
    if (values.size() == 1 || count < 2)
        return values[0];
    size_t lo;
    double f;
    sceneSegment(times, count, u, lo, f);
    return values[lo] + f * (values[lo + 1] - values[lo]);
}

QPointF ScenePath::point(double u) const
{
    if (points.empty())
        return {};
    const size_t count = std::min(times.size(), points.size());
    if (points.size() == 1 || count < 2)
        return points[0];
    size_t lo;
    double f;
    sceneSegment(times, count, u, lo, f);
    return points[lo] + f * (points[lo + 1] - points[lo]);
}

SceneTrack SceneTrack::wander(double low, double high, int steps, SceneRandom& random, bool startHigh)
{
    const int n = std::max(steps, 1);
    const double span = high - low;
    std::vector<double> levels;
    levels.reserve(size_t(n));
    levels.push_back(startHigh ? high : low);
    for (int i = 1; i < n; ++i) {
        // Both numbers are drawn whichever branch follows, so a call takes 3n - 2 numbers from
        // random whatever levels come out.
        const double h = random.unit();
        const double m = random.unit();
        if (h < 0.42) {
            const double top = low + span * 0.82;
            levels.push_back(top + (high - top) * m);
        } else if (h < 0.72) {
            levels.push_back(low + ((low + span * 0.22) - low) * m);
        } else {
            levels.push_back(low + span * m);
        }
    }
    SceneTrack track;
    track.times.reserve(size_t(4 * n + 1));
    track.values.reserve(size_t(4 * n + 1));
    for (int i = 0; i < n; ++i) {
        const double u = random.unit();
        const double li = levels[size_t(i)];
        const double next = levels[size_t((i + 1) % n)];
        const double start = double(i) / n;
        // Rests on the level for 45 to 70% of the step, then glides through 22% and 80% of the
        // difference. With n = 2, i = 0 and u = 0.5, t is 0.2875 and the glide keys fall at about
        // 0.362 and 0.436.
        const double t = start + (u * 0.25 + 0.45) / n;
        const double r = double(i + 1) / n - t;
        track.times.insert(track.times.end(), { start, t, t + r * 0.35, t + r * 0.7 });
        track.values.insert(track.values.end(), { li, li, li + (next - li) * 0.22, li + (next - li) * 0.8 });
    }
    // Ends on the first level, so the value does not jump where the loop restarts.
    track.times.push_back(1);
    track.values.push_back(levels[0]);
    return track;
}

} // namespace qv
