/*
 * Keeps a front index per stack and changes it on a hand step, a new cue or an elapsed interval. A
 * timed pass enters at advance: hovering holds the card, then applyEvents looks at the cues, and
 * the interval counts when they did not serve the stack. Turns and holds write the last-rotate
 * time, so the interval starts again from the latest of them.
 */
#include "desktop/StackRotation.h"

#include "model/WidgetInstance.h"
#include "model/WidgetRegistry.h"

namespace qv {

namespace {

// The remainder of a negative value is negative in C++, so count is added before the second one:
// -1 among 3 gives 2. Count must not be zero.
long long wrapped(long long value, long long count)
{
    return ((value % count) + count) % count;
}

} // namespace

int StackRotation::activeIndex(const QUuid& stack, int count) const
{
    if (count <= 0)
        return 0;
    return int(wrapped(m_active.value(stack, 0), count));
}

bool StackRotation::step(const QUuid& stack, int count, int by, double now)
{
    if (count < 2)
        return false;
    m_active[stack] = wrapped(m_active.value(stack, 0) + by, count);
    m_lastRotate[stack] = now;
    // The pause holds back new cues in applyEvents; the interval in advance goes on from now.
    m_pausedUntil[stack] = now + manualPause;
    return true;
}

bool StackRotation::advance(const Pass& pass, double now, const StackEventReader::Sources& sources)
{
    const int count = int(pass.members.size());
    if (count < 2)
        return false;
    if (pass.anyHovering) {
        // Cues are not read while hovering, so one that starts then and lasts can still count as
        // new afterwards.
        m_lastRotate[pass.stack] = now;
        return false;
    }
    if (pass.smart && applyEvents(pass.stack, pass.members, now, sources).served)
        return true;
    if (pass.seconds > 0) {
        auto it = m_lastRotate.find(pass.stack);
        // A stack's first timed pass starts its interval: seen first at 100 with 8 seconds, it
        // turns at 108.
        if (it == m_lastRotate.end())
            it = m_lastRotate.insert(pass.stack, now);
        if (now - *it >= pass.seconds) {
            m_active[pass.stack] = wrapped(m_active.value(pass.stack, 0) + 1, count);
            m_lastRotate[pass.stack] = now;
            return true;
        }
    }
    return false;
}

StackRotation::EventResult StackRotation::applyEvents(const QUuid& stack, const QList<WidgetInstance>& members,
                                                      double now, const StackEventReader::Sources& sources)
{
    EventResult result;
    QStringList kinds;
    bool cueKind = false;
    for (const WidgetInstance& m : members) {
        kinds.append(m.kind);
        cueKind = cueKind || StackEvents::isCueKind(m.kind);
    }
    if (!cueKind || members.isEmpty())
        return result;

    const bool timer = StackEventReader::timerRunning(members, now);
    const StackCueSet cues = StackEvents::active(StackEventReader::facts(kinds, timer, now, sources));
    const std::optional<StackCueSet> previous
        = m_cues.contains(stack) ? std::optional<StackCueSet>(m_cues.value(stack)) : std::nullopt;
    // Stored even while paused, so a cue that began during the pause does not turn the stack when
    // it ends.
    m_cues[stack] = cues;
    const int index = activeIndex(stack, int(members.size()));

    const bool paused = m_pausedUntil.contains(stack) && m_pausedUntil.value(stack) > now;
    // Without an earlier set to compare, cues already active at the first look turn nothing.
    if (previous && !paused) {
        if (auto target = StackEvents::target(cues.minus(*previous), kinds)) {
            if (*target != index) {
                m_active[stack] = *target;
                m_lastRotate[stack] = now;
                result.changed = true;
            }
            result.served = true;
            return result;
        }
    }
    const QString& front = members[index].kind;
    // A running timer keeps its own card in front by restarting the interval.
    if (cues.contains(StackCue::timer) && WidgetRegistry::traits(front).stackCue == StackCue::timer) {
        m_lastRotate[stack] = now;
        result.served = true;
    }
    return result;
}

std::optional<double> StackRotation::lastRotate(const QUuid& stack) const
{
    auto it = m_lastRotate.find(stack);
    return it == m_lastRotate.end() ? std::nullopt : std::optional<double>(*it);
}

std::optional<double> StackRotation::pausedUntil(const QUuid& stack) const
{
    auto it = m_pausedUntil.find(stack);
    return it == m_pausedUntil.end() ? std::nullopt : std::optional<double>(*it);
}

} // namespace qv
