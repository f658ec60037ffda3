/*
 * Joins device readings with activity samples into points and keeps a short series of them for the
 * charts. Merging happens once, in the point's constructor; time(), value() and usable() then
 * answer for one metric at a time. SystemHistory::append guards the order and length of the
 * series, and atPeak copies a series and marks its highest value. The examples pass through the
 * same constructor, without an activity sample.
 */
#include "widgets/system/SystemHistory.h"

#include "settings/Localization.h"

#include <cmath>

namespace qv {

namespace {

bool isFiniteValue(double v)
{
    return std::isfinite(v);
}

} // namespace

SystemHistoryPoint::SystemHistoryPoint(const SystemSnapshot& r, const ActivitySnapshot* activity)
    : reading(r)
    , deviceSampledAt(r.sampledAt)
{
    if (!activity || !activity->sampledAt.isValid() || !r.sampledAt.isValid())
        return;
    // The sample may be earlier or later than the reading: 1999 ms apart still merges, 2000 ms
    // doesn't.
    if (std::abs(r.sampledAt.msecsTo(activity->sampledAt)) >= 2000)
        return;
    // The point is re-timed even if neither block below replaces a figure. deviceSampledAt was set
    // beforehand and keeps the reading's own time.
    reading.sampledAt = activity->sampledAt;
    const auto interval = activity->cpuInterval;
    if (!activity->cores.isEmpty() && interval && *interval > 0 && *interval <= 10) {
        double sum = 0;
        for (double c : activity->cores)
            sum += c;
        // The mean over the cores replaces the reading's figure: 0.2, 0.4, 0.6 and 0.8 give 0.5.
        reading.cpu = sum / double(activity->cores.size());
        // The first process with a positive, finite figure is taken without comparing the rest, so
        // the leader is the busiest only if byCPU is sorted that way.
        for (const ActivityProcess& p : activity->byCPU)
            if (isFiniteValue(p.cpu) && p.cpu > 0) {
                cpuLeader = p;
                break;
            }
    }
    const double used = activity->memApp + activity->memWired + activity->memCompressed;
    // A NaN sum fails this comparison too, and the reading's own memory figures then stand.
    if (activity->memTotal > 0 && used > 0) {
        reading.ramUsed = used;
        reading.ramTotal = activity->memTotal;
        for (const ActivityProcess& p : activity->byMemory)
            if (p.memory >= 1) {
                memoryLeader = p;
                break;
            }
    }
}

QDateTime SystemHistoryPoint::time(SysMetric metric) const
{
    return metric == SysMetric::cpu || metric == SysMetric::ram ? reading.sampledAt : deviceSampledAt;
}

// A missing figure and a true zero look the same here, so usable() has to be asked to tell them
// apart. Results aren't clamped. In the demo reading, RAM comes to 0.625 and disk, as the used
// share, to about 0.43.
double SystemHistoryPoint::value(SysMetric metric) const
{
    const SystemSnapshot& r = reading;
    switch (metric) {
    case SysMetric::cpu: return r.cpu;
    case SysMetric::gpu: return r.gpu.value_or(0);
    case SysMetric::ram: return r.ramTotal > 0 ? r.ramUsed / r.ramTotal : 0;
    case SysMetric::disk: return r.diskTotal > 0 ? (r.diskTotal - r.diskFree) / r.diskTotal : 0;
    }
    return 0;
}

bool SystemHistoryPoint::usable(SysMetric metric) const
{
    const SystemSnapshot& r = reading;
    if (!r.sampledAt.isValid())
        return false;
    switch (metric) {
    case SysMetric::cpu: return isFiniteValue(r.cpu);
    case SysMetric::gpu: return r.gpu && isFiniteValue(*r.gpu);
    case SysMetric::ram: return r.ramTotal > 0 && isFiniteValue(r.ramTotal) && isFiniteValue(r.ramUsed);
    case SysMetric::disk: return r.diskTotal > 0 && isFiniteValue(r.diskTotal) && isFiniteValue(r.diskFree);
    }
    return false;
}

const SystemSnapshot& SystemHistoryPoint::exampleLatest()
{
    static const SystemSnapshot s = [] {
        SystemSnapshot e;
        e.sampledAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        e.cpu = 0.42;
        e.gpu = 0.31;
        e.ramUsed = 10737418240.0;
        e.ramTotal = 17179869184.0;
        e.diskFree = 286.0e9;
        e.diskTotal = 500.28e9;
        return e;
    }();
    return s;
}

const QList<SystemHistoryPoint>& SystemHistoryPoint::examples()
{
    static const QList<SystemHistoryPoint> list = [] {
        const QString draft = L(QStringLiteral("apps.example.draft"), QStringLiteral("Draft"));
        const QString sketch = L(QStringLiteral("apps.example.sketch"), QStringLiteral("Sketch"));
        QList<SystemHistoryPoint> points;
        for (int i = 0; i < 40; ++i) {
            // A bell curve that is 1 at point 25 and has fallen to about 0.4 two points away.
            const double bump = std::exp(-std::pow((i - 25) / 2.1, 2));
            // Counts steps back from the newest point. At i = 39 it is 0, so the waves vanish and
            // the last point matches exampleLatest(); at i = 0 the time is 78 s earlier.
            const double m = 39 - i;
            SystemSnapshot r = exampleLatest();
            r.sampledAt = r.sampledAt.addSecs(-2 * qint64(m));
            r.cpu = 0.42 + 0.095 * std::sin(0.63 * m) + 0.43 * bump;
            r.gpu = 0.31 + 0.075 * std::sin(0.39 * m);
            r.ramUsed = 10737418240.0 + (0.019 * std::sin(0.15 * m) + 0.087 * bump) * r.ramTotal;
            SystemHistoryPoint p(r, nullptr);
            // The bump is above 0.25 for points 23 to 27, so the leader changes just around the
            // peak.
            p.cpuLeader = bump > 0.25 ? ActivityProcess{4, sketch, 1.26 * bump + 1.6 * r.cpu, 1400000000}
                                      : ActivityProcess{1, draft, 1.26 * bump + 1.6 * r.cpu, 1400000000};
            p.memoryLeader = ActivityProcess{1, draft, 0.36, qint64(bump * 1.1e9 + 2.42e9)};
            points.push_back(p);
        }
        return points;
    }();
    return list;
}

void SystemHistory::append(const SystemHistoryPoint& point)
{
    const QDateTime& at = point.reading.sampledAt;
    if (!at.isValid())
        return;
    if (!points.isEmpty()) {
        const qint64 gap = points.last().reading.sampledAt.msecsTo(at);
        // Equal times are dropped as well, so appending the same reading twice leaves one point.
        if (gap <= 0)
            return;
        // Exactly 12 s still continues the series. A longer gap clears it, and the new point
        // becomes its first.
        if (gap > qint64(gapSeconds * 1000))
            points.clear();
    }
    points.push_back(point);
    // The oldest points go first: a 41st pushes out one.
    if (points.size() > capacity)
        points.remove(0, points.size() - capacity);
}

void SystemHistory::stripLeaders()
{
    // Only the leaders are cleared; readings and times stay, so the curves don't change.
    for (SystemHistoryPoint& p : points) {
        p.cpuLeader.reset();
        p.memoryLeader.reset();
    }
}

std::optional<SystemHistorySelection> SystemHistorySelection::atPeak(const QList<SystemHistoryPoint>& points, SysMetric metric)
{
    if (points.isEmpty())
        return std::nullopt;
    int best = 0;
    for (int i = 1; i < points.size(); ++i)
        if (points[i].value(metric) > points[best].value(metric))
            best = i;
    // The selection holds its own list, so points later added to or dropped from the history can't
    // shift its index.
    return SystemHistorySelection{points, metric, best};
}

} // namespace qv
