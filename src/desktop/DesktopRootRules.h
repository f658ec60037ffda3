#pragma once

#include "settings/AnimationPace.h"
#include "settings/EnergyMode.h"

#include <QList>
#include <QUuid>

namespace qv {

// How lively a desktop tile may be, decided from the panel's state and the
// application's settings. The root view of every panel asks on each update.
struct DesktopRootRules {
    // The facts the rules read, as the panel and settings hold them now.
    struct Inputs {
        bool animatesWhenCovered = false;
        // One of the application's own titled windows is key.
        bool appActive = false;
        bool occluded = false;
        bool hovering = false;
        EnergyMode energy = EnergyMode::balanced;
    };

    static AnimationPace pace(const Inputs& in);
    static bool hardwareSamplingAllowed(const Inputs& in);
    static bool allowsTransitions(const Inputs& in);

    // The position of `id` among a stack's members for the stack control; 0 when absent.
    static int stackIndex(const QUuid& id, const QList<QUuid>& members);
};

} // namespace qv
