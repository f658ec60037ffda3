/*
 * Gives the process one motion preference: the installed object, else one backed by the portal and
 * made on first use.
 */
#include "MotionPreference.h"

#include "PortalMotionPreference.h"

namespace qv::platform {

namespace {
MotionPreference* g_installedMotion = nullptr;
}

MotionPreference& MotionPreference::current()
{
    if (g_installedMotion)
        return *g_installedMotion;
    static MotionPreference* own = new PortalMotionPreference;
    return *own;
}

void MotionPreference::setCurrent(MotionPreference* preference)
{
    // Emits nothing: listeners stay connected to the object they had.
    g_installedMotion = preference;
}

void MotionPreference::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged(reduce);
}

} // namespace qv::platform
