#include "Cadence.h"

#include "LocalCalendar.h"

namespace qv {

Cadence::Cadence(QObject* parent)
    : QObject(parent)
{
    // Another zone may start the day elsewhere at the same offset: its day is looked up again.
    connect(&LocalZone::shared(), &LocalZone::changed, this, [this] { m_lastOffset.reset(); });
}

Cadence& Cadence::shared()
{
    // Lives until the process ends; never destroyed after the application object.
    static Cadence* instance = new Cadence;
    return *instance;
}

void Cadence::seed(const QDateTime& date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    LocalCalendar::refreshZone();
    m_lastMinute = LocalCalendar::minuteStart(ms);
    m_lastOffset = LocalCalendar::offsetFromUtc(ms);
    m_lastDay = LocalCalendar::dayStart(ms);
}

void Cadence::advance(const QDateTime& date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    // Later boundaries are computed before any subscriber runs, so a subscriber
    // that reads the clock sees a consistent tick. The clock feeding this has
    // refreshed the zone for the tick already.
    const qint64 minute = LocalCalendar::minuteStart(ms);
    const int offset = LocalCalendar::offsetFromUtc(ms);
    // Within one local minute at one offset the date stays: the day's start
    // is looked up once a minute, not at every tick.
    const bool sameMinute = m_lastDay && minute == m_lastMinute && offset == m_lastOffset;
    const qint64 day = sameMinute ? *m_lastDay : LocalCalendar::dayStart(ms);
    m_lastOffset = offset;

    if (!m_lastTwoSeconds || ms - *m_lastTwoSeconds >= twoSecondThresholdMs) {
        m_lastTwoSeconds = ms;
        emit twoSeconds(date);
    }
    // Minute and day compare for difference, not order: a clock set back sends too.
    if (minute != m_lastMinute) {
        m_lastMinute = minute;
        emit minutes(date);
    }
    if (day != m_lastDay) {
        m_lastDay = day;
        emit days(date);
    }
}

void Cadence::reset()
{
    m_lastTwoSeconds.reset();
    m_lastMinute.reset();
    m_lastOffset.reset();
    m_lastDay.reset();
}

} // namespace qv
