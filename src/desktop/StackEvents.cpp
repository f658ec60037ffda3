#include "desktop/StackEvents.h"

#include "model/WidgetRegistry.h"

namespace qv {

const QList<StackCue>& StackEvents::priority()
{
    static const QList<StackCue> order{StackCue::meeting, StackCue::headphones, StackCue::music, StackCue::timer};
    return order;
}

bool StackEvents::isCueKind(const QString& kind)
{
    return WidgetRegistry::traits(kind).stackCue.has_value();
}

bool StackEvents::holds(const QStringList& kinds, StackCue cue)
{
    return std::any_of(kinds.cbegin(), kinds.cend(),
                       [cue](const QString& kind) { return WidgetRegistry::traits(kind).stackCue == cue; });
}

StackCueSet StackEvents::active(const StackFacts& facts)
{
    StackCueSet cues;
    if (facts.meetingIn && *facts.meetingIn >= -meetingGrace && *facts.meetingIn <= meetingLead)
        cues.insert(StackCue::meeting);
    if (facts.headphonesLow)
        cues.insert(StackCue::headphones);
    if (facts.musicPlaying)
        cues.insert(StackCue::music);
    if (facts.timerRunning)
        cues.insert(StackCue::timer);
    return cues;
}

std::optional<int> StackEvents::target(const StackCueSet& started, const QStringList& memberKinds)
{
    for (StackCue cue : priority()) {
        if (!started.contains(cue))
            continue;
        for (qsizetype i = 0; i < memberKinds.size(); ++i) {
            if (WidgetRegistry::traits(memberKinds[i]).stackCue == cue)
                return int(i);
        }
    }
    return std::nullopt;
}

} // namespace qv
