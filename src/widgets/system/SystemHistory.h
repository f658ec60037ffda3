#pragma once

#include "services/activity/ActivitySnapshot.h"
#include "services/system/SystemSnapshot.h"
#include "widgets/system/SystemMetric.h"

#include <QList>
#include <optional>

namespace qv {

// One accepted reading of a System tile, joined with the activity sample of
// the same moment so that a past point can name its busiest processes.
struct SystemHistoryPoint {
    SystemSnapshot reading;   // after merging; its time is the point's, and CPU's and RAM's
    QDateTime deviceSampledAt; // the device reading's own time: GPU's and disk's
    std::optional<ActivityProcess> cpuLeader;
    std::optional<ActivityProcess> memoryLeader;

    SystemHistoryPoint() = default;
    // Merges `activity` when it was taken less than 2 s from the reading:
    // re-timed to it, CPU from its cores (0 < interval ≤ 10 s), RAM from its
    // app + wired + compressed memory, and the leaders.
    SystemHistoryPoint(const SystemSnapshot& reading, const ActivitySnapshot* activity);

    QDateTime time(SysMetric metric) const;
    // The metric's fraction; 0 without a GPU figure or with a total not above 0.
    double value(SysMetric metric) const;
    // Whether the point carries a chartable value of the metric.
    bool usable(SysMetric metric) const;

    // The demo reading and the demo history (40 points, 2 s apart).
    static const SystemSnapshot& exampleLatest();
    static const QList<SystemHistoryPoint>& examples();

    friend bool operator==(const SystemHistoryPoint&, const SystemHistoryPoint&) = default;
};

// A tile's own rolling history, in memory only: at most 40 points, strictly
// later one after the other, no gap above 12 s.
struct SystemHistory {
    static constexpr int capacity = 40;
    static constexpr double gapSeconds = 12;
    QList<SystemHistoryPoint> points;

    // Drops a point without a time or not later than the last; a gap above
    // 12 s restarts the series.
    void append(const SystemHistoryPoint& point);
    // Forgets every process name (the tile stopped being interactive).
    void stripLeaders();
    friend bool operator==(const SystemHistory&, const SystemHistory&) = default;
};

// One inspected point: a copy of the points, the metric and the index.
struct SystemHistorySelection {
    QList<SystemHistoryPoint> points;
    SysMetric metric = SysMetric::cpu;
    int index = 0;

    bool isValid() const { return index >= 0 && index < points.size(); }
    const SystemHistoryPoint* point() const { return isValid() ? &points[index] : nullptr; }
    // At the metric's highest point, the earliest of equal peaks; none for no points.
    static std::optional<SystemHistorySelection> atPeak(const QList<SystemHistoryPoint>& points, SysMetric metric);
    friend bool operator==(const SystemHistorySelection&, const SystemHistorySelection&) = default;
};

} // namespace qv
