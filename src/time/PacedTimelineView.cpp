/*
 * Show and Hide events of the parent view start and stop the clock, whose signal carries each date
 * to the content. While the view is hidden the setters only store their values; appeared() hands
 * them to the clock.
 */
#include "PacedTimelineView.h"

#include <QEvent>

namespace qv {

PacedTimelineView::PacedTimelineView(double minimumInterval, bool paused, PacedClock::Moving moving, QObject* view,
                                     Content content)
    : QObject(view)
    , m_interval(minimumInterval)
    , m_paused(paused)
    , m_moving(std::move(moving))
    , m_content(std::move(content))
{
    connect(&m_clock, &PacedClock::nowChanged, this, [this](const QDateTime& date) {
        if (m_content)
            m_content(PacedContext{date});
    });
    // Draws once with the date the clock took at construction, so a paused or hidden view has
    // content too.
    if (m_content)
        m_content(context());
    if (view) {
        view->installEventFilter(this);
        // A widget that is already on screen does not send another show event.
        if (view->property("visible").toBool())
            appeared();
    }
}

void PacedTimelineView::setInterval(double seconds)
{
    if (seconds == m_interval)
        return;
    m_interval = seconds;
    if (m_onScreen)
        m_clock.run(m_interval, m_paused);
}

void PacedTimelineView::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (m_onScreen)
        m_clock.run(m_interval, m_paused);
}

void PacedTimelineView::appeared()
{
    m_onScreen = true;
    // Set before run(), so the clock's first firing already uses the current test.
    m_clock.setMoving(m_moving);
    m_clock.run(m_interval, m_paused);
}

bool PacedTimelineView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        // The flag makes a repeated Show or Hide a no-op.
        if (event->type() == QEvent::Show && !m_onScreen)
            appeared();
        else if (event->type() == QEvent::Hide && m_onScreen) {
            m_onScreen = false;
            m_clock.stop();
        }
    }
    // The events are only observed, so the view still receives them.
    return QObject::eventFilter(watched, event);
}

} // namespace qv
