#pragma once

#include "model/WidgetSize.h"

#include <QDateTime>
#include <QSizeF>
#include <QStringList>

namespace qv {

// The flip clock's card sizing for one content area.
struct FlipClockMetrics {
    double cardWidth = 0;
    double cardHeight = 0;
    double pairGap = 0;
    double groupGap = 0;
    bool roomForDate = false;

    // Small and large stack the groups, hours above minutes.
    static bool stacked(WidgetSize size);
    static FlipClockMetrics of(QSizeF area, int groups, WidgetSize size, bool showsDate, bool wantsSeconds,
                               bool hour24);
    // Two-digit groups: hours (12-hour: 0 shows as 12), minutes, and seconds when asked.
    static QStringList groups(const QDateTime& now, bool hour24, bool seconds);
};

} // namespace qv
