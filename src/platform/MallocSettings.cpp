/*
 * Passes the arena limit and both thresholds to glibc's malloc, process-wide, through mallopt.
 */
#include "platform/MallocSettings.h"

#include <malloc.h>

namespace qv::platform::MallocSettings {

void apply()
{
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, mmapThreshold);
    ::mallopt(M_TRIM_THRESHOLD, trimThreshold);
}

} // namespace qv::platform::MallocSettings
