#pragma once

#include "desktop/StackEventReader.h"
#include "desktop/StackEvents.h"
#include "model/WidgetInstance.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace qv {

// Which card of each stack is in front, and when it turns: by hand, on a timer,
// or when something starts that a card shows. In memory only; times are seconds
// on one clock (the timer rule reads them as seconds since 1970).
class StackRotation {
public:
    static constexpr double manualPause = 30;
    static constexpr int defaultSeconds = 8;

    // One stack as a timed pass sees it: members in member order.
    struct Pass {
        QUuid stack;
        QList<WidgetInstance> members;
        int seconds = defaultSeconds;
        bool smart = true;
        bool anyHovering = false;
    };

    // The outcome of one smart evaluation.
    struct EventResult {
        // The stack was served by events this pass and must not rotate on its timer.
        bool served = false;
        // The active card changed.
        bool changed = false;
    };

    // Stacks turn only while the application is in the background, unless
    // widgets keep animating when covered.
    static bool rotatesNow(bool appActive, bool animatesWhenCovered) { return !appActive || animatesWhenCovered; }

    // The index of the front card among `count` members.
    int activeIndex(const QUuid& stack, int count) const;

    // Moves the front card by `by` (negative backwards, wrapping) and pauses
    // smart rotation for 30 s. False with fewer than two members.
    bool step(const QUuid& stack, int count, int by, double now);

    // One stack's share of a timed pass. True when a change was noted.
    bool advance(const Pass& pass, double now, const StackEventReader::Sources& sources = {});

    EventResult applyEvents(const QUuid& stack, const QList<WidgetInstance>& members, double now,
                            const StackEventReader::Sources& sources = {});

    std::optional<double> lastRotate(const QUuid& stack) const;
    std::optional<double> pausedUntil(const QUuid& stack) const;

private:
    QHash<QUuid, long long> m_active;
    QHash<QUuid, double> m_lastRotate;
    QHash<QUuid, StackCueSet> m_cues;
    QHash<QUuid, double> m_pausedUntil;
};

} // namespace qv
