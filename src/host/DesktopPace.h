#pragma once

#include "settings/AnimationPace.h"
#include "settings/EnergyMode.h"

namespace qv {

// What a desktop panel tells its tile about motion and readings, from the
// panel's situation and the energy mode in force.
struct DesktopPace {
    bool keepAnimatingWhenCovered = false;
    bool appActive = false;
    bool occluded = false;
    bool hovered = false;
    EnergyMode energyMode = EnergyMode::balanced;

    AnimationPace pace() const;
    bool hardwareSamplingAllowed() const { return !occluded || keepAnimatingWhenCovered; }
    bool allowsTransitions() const;
};

} // namespace qv
