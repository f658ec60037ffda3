/*
 * Holds one process-wide port pointer, not owned, that install replaces and current reads; null
 * until installed.
 */
#include "model/PlacementPort.h"

namespace qv {

namespace {

PlacementPort*& placementPortSlot()
{
    static PlacementPort* port = nullptr;
    return port;
}

} // namespace

PlacementPort* PlacementPort::current() { return placementPortSlot(); }

void PlacementPort::install(PlacementPort* port) { placementPortSlot() = port; }

} // namespace qv
