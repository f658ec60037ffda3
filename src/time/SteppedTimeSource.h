#pragma once

#include "TimeSource.h"

namespace qv {

// The clock's time in whole steps of at least one second, counted from
// 2001-01-01 00:00:00 UTC. The content sees the date of the first tick that
// fell into a new step; ticks within a step change nothing.
class SteppedTimeSource : public TimeSource {
    Q_OBJECT
public:
    // Without a clock it follows the detached fallback clock. Steps below one
    // second, and undefined ones, count as one second.
    SteppedTimeSource(double step, TickCoordinator* ticker, QObject* view, Content content);

    double step() const { return m_step; }

    // The number of the step that contains `date`.
    static qint64 index(const QDateTime& date, double step);
    static double clampedStep(double step);

protected:
    void appeared() override;

private:
    void take(const QDateTime& date);

    double m_step;
    QDateTime m_now;
};

} // namespace qv
