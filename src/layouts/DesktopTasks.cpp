/*
 * Keeps one pending task per kind: a list of waits and the step to run after each. start()
 * replaces what the kind had, arm() sets the next due time, and fire() arms the following wait or
 * removes the task, then runs the step. Qt timers call fire() normally; in manual mode advance()
 * does, on the clock m_now.
 */
#include "layouts/DesktopTasks.h"

#include <QTimer>
#include <limits>

namespace qv {

DesktopTasks::~DesktopTasks()
{
    for (Task& t : m_tasks)
        delete t.timer;
}

void DesktopTasks::start(const QString& kind, const QList<double>& waits, std::function<void()> step)
{
    cancel(kind);
    if (waits.isEmpty())
        return;
    Task task;
    task.waits = waits;
    task.step = std::move(step);
    task.serial = ++m_serial;
    m_tasks.insert(kind, std::move(task));
    arm(kind);
}

void DesktopTasks::cancel(const QString& kind)
{
    auto it = m_tasks.find(kind);
    if (it == m_tasks.end())
        return;
    // A step that starts its own kind again gets here from inside this timer's timeout, so the
    // deletion waits for the event loop.
    if (it->timer)
        it->timer->deleteLater();
    m_tasks.erase(it);
}

void DesktopTasks::arm(const QString& kind)
{
    Task& task = m_tasks[kind];
    const double wait = task.waits[task.next];
    task.due = m_now + wait;
    if (m_manual)
        return;
    if (!task.timer) {
        task.timer = new QTimer;
        task.timer->setSingleShot(true);
        const quint64 serial = task.serial;
        connect(task.timer, &QTimer::timeout, this, [this, kind, serial] { fire(kind, serial); });
    }
    task.timer->start(int(wait * 1000));
}

void DesktopTasks::fire(const QString& kind, quint64 serial)
{
    auto it = m_tasks.find(kind);
    // The serial of a replaced task no longer matches, so a late timeout cannot run the new task's
    // step.
    if (it == m_tasks.end() || it->serial != serial)
        return;
    // The step may start this kind again: take what it needs first.
    std::function<void()> step = it->step;
    if (++it->next < it->waits.size()) {
        arm(kind);
    } else {
        if (it->timer)
            it->timer->deleteLater();
        m_tasks.erase(it);
    }
    step();
}

void DesktopTasks::advance(double seconds)
{
    const double target = m_now + seconds;
    for (;;) {
        QString earliest;
        double due = std::numeric_limits<double>::infinity();
        for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it) {
            if (it->due < due) {
                due = it->due;
                earliest = it.key();
            }
        }
        if (due > target)
            break;
        // The clock stops at each due time: with waits 1 and 2, advance(3) runs the step at 1 and
        // again at 3.
        m_now = due;
        fire(earliest, m_tasks.value(earliest).serial);
    }
    m_now = target;
}

} // namespace qv
