#pragma once

#include "model/StackCue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// A small set of cues.
class StackCueSet {
public:
    StackCueSet() = default;
    StackCueSet(std::initializer_list<StackCue> cues)
    {
        for (StackCue c : cues)
            insert(c);
    }
    void insert(StackCue cue) { m_bits |= bit(cue); }
    bool contains(StackCue cue) const { return m_bits & bit(cue); }
    bool isEmpty() const { return m_bits == 0; }
    // The cues of this set that `other` lacks.
    StackCueSet minus(const StackCueSet& other) const
    {
        StackCueSet s;
        s.m_bits = m_bits & ~other.m_bits;
        return s;
    }
    friend bool operator==(const StackCueSet&, const StackCueSet&) = default;

private:
    static unsigned bit(StackCue cue) { return 1u << unsigned(cue); }
    unsigned m_bits = 0;
};

// What the event reader found for one stack.
struct StackFacts {
    // Seconds until the next meeting starts; negative once it has started.
    std::optional<double> meetingIn;
    bool musicPlaying = false;
    bool timerRunning = false;
    bool headphonesLow = false;
    friend bool operator==(const StackFacts&, const StackFacts&) = default;
};

namespace StackEvents {

inline constexpr double meetingLead = 900;
inline constexpr double meetingGrace = 60;

// meeting, headphones, music, timer.
const QList<StackCue>& priority();
// True when some cue brings this kind forward.
bool isCueKind(const QString& kind);
// True when one of `kinds` is brought forward by `cue`.
bool holds(const QStringList& kinds, StackCue cue);

StackCueSet active(const StackFacts& facts);
// The index into `kinds` of the card the highest started cue brings forward.
std::optional<int> target(const StackCueSet& started, const QStringList& kinds);

} // namespace StackEvents
} // namespace qv
