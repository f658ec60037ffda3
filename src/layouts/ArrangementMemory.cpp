/*
 * Holds one process-wide pointer without owning it: setShared() replaces it and shared() returns
 * it.
 */
#include "layouts/ArrangementMemory.h"

namespace qv {

namespace {
ArrangementMemory* g_shared = nullptr;
}

ArrangementMemory* ArrangementMemory::shared()
{
    return g_shared;
}

void ArrangementMemory::setShared(ArrangementMemory* memory)
{
    g_shared = memory;
}

} // namespace qv
