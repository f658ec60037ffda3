/*
 * Answers each question from the given inputs alone and keeps no state, so the calls can come in
 * any order.
 */
#include "desktop/DesktopRootRules.h"

namespace qv {

AnimationPace DesktopRootRules::pace(const Inputs& in)
{
    if (in.animatesWhenCovered)
        return AnimationPace::smooth();
    // Comes before the energy mode, so even in high mode an occluded tile pauses unless
    // animatesWhenCovered is set.
    if (in.appActive || in.occluded)
        return AnimationPace::paused();
    switch (in.energy) {
    case EnergyMode::high:
        return AnimationPace::smooth();
    case EnergyMode::balanced:
        return in.hovering ? AnimationPace::smooth() : AnimationPace::paused();
    case EnergyMode::saver:
        break;
    }
    return AnimationPace::paused();
}

bool DesktopRootRules::hardwareSamplingAllowed(const Inputs& in)
{
    // Ignores appActive: a tile paused for that reason may still sample.
    return in.occluded ? in.animatesWhenCovered : true;
}

bool DesktopRootRules::allowsTransitions(const Inputs& in)
{
    if (in.occluded && !in.animatesWhenCovered)
        return false;
    return in.energy != EnergyMode::saver;
}

int DesktopRootRules::stackIndex(const QUuid& id, const QList<QUuid>& members)
{
    const qsizetype i = members.indexOf(id);
    return i < 0 ? 0 : int(i);
}

} // namespace qv
