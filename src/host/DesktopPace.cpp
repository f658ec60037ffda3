/*
 * Decides motion by the first rule that matches, so keepAnimatingWhenCovered outranks the active
 * application, occlusion and the energy mode.
 */
#include "host/DesktopPace.h"

namespace qv {

AnimationPace DesktopPace::pace() const
{
    if (keepAnimatingWhenCovered)
        return AnimationPace::smooth();
    if (appActive || occluded)
        return AnimationPace::paused();
    switch (energyMode) {
    case EnergyMode::high: return AnimationPace::smooth();
    case EnergyMode::balanced: return hovered ? AnimationPace::smooth() : AnimationPace::paused();
    case EnergyMode::saver: break;
    }
    return AnimationPace::paused();
}

bool DesktopPace::allowsTransitions() const
{
    // appActive and hovered play no part here: balanced without hover pauses animation yet still
    // allows transitions.
    if (occluded && !keepAnimatingWhenCovered)
        return false;
    return energyMode != EnergyMode::saver;
}

} // namespace qv
