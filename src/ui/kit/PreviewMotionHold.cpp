/*
 * Merges scrolls and resizes of marked windows into one held flag. ScrollResizeSource filters the
 * application's events into start and end signals, which follow() connects to the hold. The hold
 * keeps the areas now scrolling and a resize flag, and update() derives the published state from
 * both. A watchdog clears them if an end does not come.
 */
#include "ui/kit/PreviewMotionHold.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace qv {

namespace {

// The timer belongs to the owner and goes with it. The returned cancel call watches the timer
// through a QPointer, so calling it after the timer has fired and been deleted does nothing.
PreviewMotionHold::Schedule timerSchedule(QObject* owner)
{
    return [owner](int ms, std::function<void()> fire) {
        auto* timer = new QTimer(owner);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, owner, [timer, fire] {
            // deleteLater() waits for the event loop, so the timer and the captured callback are
            // still alive while fire() runs.
            timer->deleteLater();
            fire();
        });
        timer->start(ms);
        QPointer<QTimer> guard(timer);
        return std::function<void()>([guard] {
            if (guard) {
                guard->stop();
                guard->deleteLater();
            }
        });
    };
}

// The search begins at the object itself and climbs its parents, so the innermost of nested scroll
// areas is found.
QAbstractScrollArea* scrollAreaOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(o))
            return area;
    return nullptr;
}

} // namespace

PreviewMotionHold::PreviewMotionHold(Schedule schedule, QObject* parent)
    : QObject(parent)
    , m_schedule(schedule ? std::move(schedule) : timerSchedule(this))
{
}

// A schedule passed in from outside may outlive the hold, so its pending call is cancelled here.
PreviewMotionHold::~PreviewMotionHold()
{
    if (m_cancelWatchdog)
        m_cancelWatchdog();
}

// A null window or one without the property gives false.
bool PreviewMotionHold::isSettingsWindow(const QWidget* window)
{
    return window && window->property(windowMark).toBool();
}

PreviewMotionHold* PreviewMotionHold::of(const QWidget* window)
{
    if (!isSettingsWindow(window))
        return nullptr;
    return window->findChild<PreviewMotionHold*>(QString(), Qt::FindDirectChildrenOnly);
}

void PreviewMotionHold::follow(MotionHoldSource* source)
{
    connect(source, &MotionHoldSource::scrollStarted, this, &PreviewMotionHold::scrollStarted);
    connect(source, &MotionHoldSource::scrollEnded, this, &PreviewMotionHold::scrollEnded);
    connect(source, &MotionHoldSource::resizeStarted, this, &PreviewMotionHold::resizeStarted);
    connect(source, &MotionHoldSource::resizeEnded, this, &PreviewMotionHold::resizeEnded);
}

// The set counts an area once however often it starts, so a single end is enough to release it.
void PreviewMotionHold::scrollStarted(QObject* scrollArea)
{
    auto* area = qobject_cast<QWidget*>(scrollArea);
    if (!area || !isSettingsWindow(area->window()))
        return;
    m_scrolling.insert(scrollArea);
    update();
}

// The pointer serves only as a key, so the area's window is not looked at: an area moved to
// another window can still end its scroll.
void PreviewMotionHold::scrollEnded(QObject* scrollArea)
{
    if (!scrollArea)
        return;
    m_scrolling.remove(scrollArea);
    update();
}

void PreviewMotionHold::resizeStarted(QWidget* window)
{
    if (!isSettingsWindow(window))
        return;
    m_resizing = true;
    update();
}

void PreviewMotionHold::resizeEnded(QWidget* window)
{
    if (!isSettingsWindow(window))
        return;
    m_resizing = false;
    update();
}

// Listeners hear only of changes, but each call replaces the watchdog while held. A scroll
// starting at 0 s and a resize starting at 5 s put the release at 13 s, not at 8 s.
void PreviewMotionHold::update()
{
    const bool h = m_resizing || !m_scrolling.isEmpty();
    if (h != m_held) {
        m_held = h;
        emit heldChanged(h);
    }
    if (m_cancelWatchdog) {
        m_cancelWatchdog();
        m_cancelWatchdog = nullptr;
    }
    if (h) {
        // The guarded pointer covers a schedule that fires after the hold is gone.
        QPointer<PreviewMotionHold> self(this);
        m_cancelWatchdog = m_schedule(watchdogMs, [self] {
            if (self)
                self->release();
        });
    }
}

// Runs when the watchdog fires, so its cancel call is spent and is dropped without being called.
// An end that arrives later finds nothing left to remove and publishes nothing.
void PreviewMotionHold::release()
{
    m_cancelWatchdog = nullptr;
    m_scrolling.clear();
    m_resizing = false;
    if (m_held) {
        m_held = false;
        emit heldChanged(false);
    }
}

ScrollResizeSource::ScrollResizeSource(QObject* parent)
    : MotionHoldSource(parent)
{
    // A filter on the application object sees the events of its widgets without being installed on
    // each.
    qApp->installEventFilter(this);
}

ScrollResizeSource::~ScrollResizeSource() { qApp->removeEventFilter(this); }

// For wheels that report no phases: the first event starts the scroll and each one restarts the
// quiet timer. Events at 0, 100 and 250 ms give a start at 0 and an end at 450 ms.
void ScrollResizeSource::wheelActive(QObject* area)
{
    QTimer*& quiet = m_wheelQuiet[area];
    if (!quiet) {
        quiet = new QTimer(this);
        quiet->setSingleShot(true);
        connect(quiet, &QTimer::timeout, this, [this, area] {
            m_wheeling.remove(area);
            emit scrollEnded(area);
        });
        // The maps are keyed by address, which a later object may get again, so the entries must
        // go with the area.
        connect(area, &QObject::destroyed, this, [this, area] {
            if (QTimer* t = m_wheelQuiet.take(area))
                t->deleteLater();
            m_wheeling.remove(area);
        });
    }
    if (!m_wheeling.contains(area)) {
        m_wheeling.insert(area);
        emit scrollStarted(area);
    }
    quiet->start(wheelQuietMs);
}

bool ScrollResizeSource::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // Pressing a scroll bar counts as scrolling until the button is released, even if the
        // thumb rests in between.
        if (auto* bar = qobject_cast<QScrollBar*>(watched)) {
            if (QAbstractScrollArea* area = scrollAreaOf(bar)) {
                if (event->type() == QEvent::MouseButtonPress)
                    emit scrollStarted(area);
                else
                    emit scrollEnded(area);
            }
        }
        break;
    case QEvent::Wheel:
        if (QAbstractScrollArea* area = scrollAreaOf(watched)) {
            // The event reaches the viewport and again its parents; count it once.
            if (watched != area->viewport() && !qobject_cast<QScrollBar*>(watched))
                break;
            // The phases between begin and end need no notice, since the area already counts as
            // scrolling.
            switch (static_cast<QWheelEvent*>(event)->phase()) {
            case Qt::ScrollBegin: emit scrollStarted(area); break;
            case Qt::ScrollEnd: emit scrollEnded(area); break;
            case Qt::NoScrollPhase: wheelActive(area); break;
            default: break;
            }
        }
        break;
    case QEvent::Resize:
        if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()
                                                             && PreviewMotionHold::isSettingsWindow(window)) {
            QTimer*& quiet = m_resizeQuiet[window];
            if (!quiet) {
                quiet = new QTimer(this);
                quiet->setSingleShot(true);
                connect(quiet, &QTimer::timeout, this, [this, window] { emit resizeEnded(window); });
                connect(window, &QObject::destroyed, this, [this, window] {
                    if (QTimer* t = m_resizeQuiet.take(window))
                        t->deleteLater();
                });
            }
            // A running timer means the resize is already reported. Resizes at 0, 100 and 200 ms
            // give one start at 0 and one end at 450 ms.
            if (!quiet->isActive())
                emit resizeStarted(window);
            quiet->start(resizeQuietMs);
        }
        break;
    default:
        break;
    }
    // Events are only observed; returning true would keep them from their receivers.
    return false;
}

} // namespace qv
