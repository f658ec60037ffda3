/*
 * Drives one tile's passes with a timer and tells the shared service how often this tile needs the
 * program list. setListsPrograms() merely stores its values; the next setRunning() passes them on.
 */
#include "widgets/activity/ActivitySampling.h"

#include "services/activity/ActivityService.h"

namespace qv {

ActivitySampling::ActivitySampling(ActivityService* service, Clock clock, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(restMs);
    connect(&m_timer, &QTimer::timeout, this, &ActivitySampling::pass);
}

ActivitySampling::~ActivitySampling()
{
    if (m_service)
        m_service->setProgramPace(this, 0);
}

void ActivitySampling::setListsPrograms(bool lists, bool memory)
{
    m_programs = lists;
    m_memory = memory;
}

void ActivitySampling::setRunning(bool running, bool smooth)
{
    // Comes before the early returns, so a changed list setting reaches the service even if the
    // loop keeps its pace. A pace of 0 withdraws this tile's request.
    if (m_service)
        m_service->setProgramPace(this, running && m_programs ? (smooth ? smoothMs : restMs) : 0, m_memory);
    if (!running || !m_service) {
        m_timer.stop();
        return;
    }
    // Repeated calls at the same pace leave the timer alone, so they cannot keep postponing the
    // next pass.
    if (m_timer.isActive() && smooth == m_smooth)
        return;
    m_smooth = smooth;
    m_timer.start(smooth ? smoothMs : restMs);
    pass();
}

void ActivitySampling::pass()
{
    // The service starts nothing while a reading runs or the last one is fresh.
    if (m_service)
        m_service->refreshIfStale(m_clock());
    if (onPass)
        onPass();
}

} // namespace qv
