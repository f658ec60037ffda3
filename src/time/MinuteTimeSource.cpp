/*
 * New minutes and appearances both end in refresh, which hands one time to the base class's show.
 */
#include "MinuteTimeSource.h"

#include "MinuteCoordinator.h"
#include "SnapshotClock.h"

namespace qv {

MinuteTimeSource::MinuteTimeSource(MinuteCoordinator* minutes, QObject* view, Content content)
    : TimeSource(view, std::move(content))
    , m_minutes(minutes ? *minutes : MinuteCoordinator::shared())
    , m_seeded(SnapshotClock::now())
{
    connect(&m_minutes, &MinuteCoordinator::nowChanged, this, &MinuteTimeSource::refresh);
    refresh();
}

void MinuteTimeSource::appeared()
{
    m_seeded = SnapshotClock::now();
    refresh();
}

void MinuteTimeSource::refresh()
{
    const QDateTime minute = m_minutes.now();
    // Appearing at 10:05:20 while the minute is 10:05:00 shows 10:05:20; the 10:06:00 minute then
    // wins.
    show(minute > m_seeded ? minute : m_seeded);
}

} // namespace qv
