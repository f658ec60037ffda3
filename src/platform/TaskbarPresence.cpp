/*
 * Stores the wanted taskbar policy and applies it by switching visible titled windows between the
 * normal and the tool type. The policy is stored before the windows change; windowPolicy reads the
 * state back from the windows and falls back on the stored value when none counts.
 */
#include "TaskbarPresence.h"

#include <QGuiApplication>
#include <QWindow>

namespace qv::platform {

namespace {
// Returns a reference to the pointer, so that setShared can assign through it.
TaskbarPresence*& override()
{
    static TaskbarPresence* presence = nullptr;
    return presence;
}

// A window that would get a taskbar entry of its own when not a tool window.
bool isTitled(const QWindow* w)
{
    if (!w->isVisible() || w->flags().testFlag(Qt::FramelessWindowHint))
        return false;
    const Qt::WindowType type = w->type();
    return type == Qt::Window || type == Qt::Tool; // dialogs ride on their parent's entry
}
} // namespace

TaskbarPresence& TaskbarPresence::shared()
{
    if (override())
        return *override();
    // Created on first use and never deleted, so references to it stay valid until the process
    // ends.
    static TaskbarPresence* real = new TaskbarPresence;
    return *real;
}

void TaskbarPresence::setShared(TaskbarPresence* presence)
{
    override() = presence;
}

TaskbarPresence::Policy TaskbarPresence::applicationPolicy() const
{
    return m_policy;
}

TaskbarPresence::Policy TaskbarPresence::windowPolicy() const
{
    if (!qGuiApp)
        return m_policy;
    bool any = false;
    for (const QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!isTitled(w))
            continue;
        any = true;
        if (w->type() != Qt::Tool)
            return Policy::regular;
    }
    return any ? Policy::accessory : m_policy;
}

bool TaskbarPresence::request(Policy policy)
{
    m_policy = policy;
    if (qGuiApp) {
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (!isTitled(w))
                continue;
            const Qt::WindowType wanted = policy == Policy::accessory ? Qt::Tool : Qt::Window;
            // Repeating a request leaves windows that already match untouched.
            if (w->type() == wanted)
                continue;
            // The old type bits must go first: Qt::Tool contains the Qt::Window bit, so adding
            // Window alone would leave a tool window.
            w->setFlags((w->flags() & ~Qt::WindowType_Mask) | wanted);
        }
    }
    emit policyChanged(policy);
    return true;
}

void TaskbarPresence::activate()
{
    if (!qGuiApp)
        return;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (isTitled(w))
            w->requestActivate();
}

} // namespace qv::platform
