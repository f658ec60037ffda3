#include "MotionPreference.h"

#include "PortalMotionPreference.h"

namespace qv::platform {

namespace {
MotionPreference* g_installed = nullptr;
}

MotionPreference& MotionPreference::current()
{
    if (g_installed)
        return *g_installed;
    static MotionPreference* own = new PortalMotionPreference;
    return *own;
}

void MotionPreference::setCurrent(MotionPreference* preference)
{
    g_installed = preference;
}

void MotionPreference::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged(reduce);
}

} // namespace qv::platform
