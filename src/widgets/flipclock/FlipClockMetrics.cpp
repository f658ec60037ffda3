/*
 * Sizes the cards for a tile's content area and splits an instant into the groups of digits shown
 * on them. The group count and seconds flag given to the sizing must match the groups made for the
 * same tile, since the card size is solved from how many stand in a row or column.
 */
#include "widgets/flipclock/FlipClockMetrics.h"

#include "time/LocalCalendar.h"

#include <algorithm>
#include <cmath>

namespace qv {

bool FlipClockMetrics::stacked(WidgetSize size) { return size == WidgetSize::small || size == WidgetSize::large; }

FlipClockMetrics FlipClockMetrics::of(QSizeF area, int groups, WidgetSize size, bool showsDate, bool wantsSeconds,
                                      bool hour24)
{
    // A NaN would pass through std::max unchanged, so it counts as 0 here and then rises to the
    // minimum of 10.
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    double W = std::max(finite(area.width()) - 10, 10.0);
    const double H = std::max(finite(area.height()) - 6, 10.0);
    const int n = std::max(groups, 1);
    const bool isStacked = stacked(size);
    const int rows = isStacked ? n : 1;
    const int cols = isStacked ? 1 : n;
    const int dateRow = showsDate && (size != WidgetSize::banner || wantsSeconds) ? 1 : 0;
    const int lines = dateRow + (hour24 ? 0 : 1);
    // Here the date stands in a column beside the cards, so it takes width in place of a row of
    // height.
    if (size == WidgetSize::banner && showsDate && !wantsSeconds)
        W = std::max(W - 70, 1.0);
    // Both divisors count in cards: a group is 2.1 widths, and two gaps of 0.44 make 0.88. A wide
    // area of 310 by 146 with two groups, a date and 24 hours gives cw 59.1 and ch 97.2, so the
    // width decides and the height becomes 59.1 / 0.64 = 92.3.
    const double cw = W / (2.1 * cols + 0.88 * std::max(cols - 1, 0));
    const double ch = H / (rows + 0.12 * (rows - 1) + 0.3 * lines + 0.14);
    FlipClockMetrics m;
    m.cardHeight = std::min(cw / (isStacked ? 0.72 : 0.64), ch);
    m.cardWidth = std::min(cw, 0.92 * m.cardHeight);
    m.pairGap = 0.1 * m.cardWidth;
    m.groupGap = 0.44 * m.cardWidth;
    m.roomForDate = m.cardHeight >= (isStacked ? 44 : 34);
    return m;
}

QStringList FlipClockMetrics::groups(const QDateTime& now, bool hour24, bool seconds)
{
    // Clocks hand instants in UTC: the cards show the local wall time.
    const QTime t = now.isValid() ? LocalCalendar::time(now.toMSecsSinceEpoch()) : QTime();
    int hour = t.isValid() ? t.hour() : 0;
    if (!hour24) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    // The padding keeps each group at two characters; the view makes one card per character.
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QStringList g{two(hour), two(t.isValid() ? t.minute() : 0)};
    if (seconds)
        g << two(t.isValid() ? t.second() : 0);
    return g;
}

} // namespace qv
