#include "desktop/StackEvents.h"

namespace qv {

const QList<StackCue>& StackEvents::priority()
{
    static const QList<StackCue> order{StackCue::meeting, StackCue::headphones, StackCue::music, StackCue::timer};
    return order;
}

const QStringList& StackEvents::kinds(StackCue cue)
{
    static const QStringList meeting{QStringLiteral("calendar")};
    static const QStringList headphones{QStringLiteral("btdevices")};
    static const QStringList music{QStringLiteral("nowplaying")};
    static const QStringList timer{QStringLiteral("timer"), QStringLiteral("pomodoro")};
    switch (cue) {
    case StackCue::meeting:
        return meeting;
    case StackCue::headphones:
        return headphones;
    case StackCue::music:
        return music;
    case StackCue::timer:
        break;
    }
    return timer;
}

bool StackEvents::isCueKind(const QString& kind)
{
    for (StackCue cue : priority()) {
        if (kinds(cue).contains(kind))
            return true;
    }
    return false;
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
        const QStringList& wanted = kinds(cue);
        for (qsizetype i = 0; i < memberKinds.size(); ++i) {
            if (wanted.contains(memberKinds[i]))
                return int(i);
        }
    }
    return std::nullopt;
}

} // namespace qv
