/*
 * Remembers the last shown instant and passes on only a different one, to the content first and
 * then through timeChanged. A change of the local zone repeats the stored instant to the content
 * alone, and the view's show events reach subclasses through appeared().
 */
#include "TimeSource.h"

#include "LocalCalendar.h"
#include "MinuteTimeSource.h"
#include "SecondTimeSource.h"

#include <QEvent>

namespace qv {

TimeSource::TimeSource(QObject* view, Content content)
    : QObject(view)
    , m_content(std::move(content))
{
    if (view)
        view->installEventFilter(this);
    // The shown instant stays, its local wall time does not: shown again at once.
    connect(&LocalZone::shared(), &LocalZone::changed, this, [this] {
        if (m_shown.isValid() && m_content)
            m_content(m_shown);
    });
}

TimeSource* TimeSource::make(bool seconds, TickCoordinator* ticker, QObject* view, Content content)
{
    if (seconds)
        return new SecondTimeSource(ticker, view, std::move(content));
    // The minute source takes no ticker from the caller; the given one is ignored here.
    return new MinuteTimeSource(nullptr, view, std::move(content));
}

void TimeSource::show(const QDateTime& time)
{
    // The validity test lets the first time through.
    if (m_shown.isValid() && time == m_shown)
        return;
    m_shown = time;
    if (m_content)
        m_content(m_shown);
    emit timeChanged(m_shown);
}

bool TimeSource::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Show)
        appeared();
    return QObject::eventFilter(watched, event);
}

} // namespace qv
