#pragma once

#include "host/ViewEnvironment.h"
#include "kit/Motion.h"

namespace qv {

// A tile's moving parts follow where it is shown: at the pace's frame rate
// while changes may animate, otherwise held (new values show their end state).
inline void followEnvironment(kit::Motion& motion, const ViewEnvironment& env)
{
    const double fps = env.changeFrameRate();
    motion.setFrameRate(fps);
    motion.setHeld(!env.animatesChanges() || !(fps > 0));
}

} // namespace qv
