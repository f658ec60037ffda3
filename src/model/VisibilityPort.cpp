/*
 * Keeps the single process-wide port pointer behind current and install, null until installed,
 * without owning it.
 */
#include "model/VisibilityPort.h"

namespace qv {

namespace {

VisibilityPort*& visibilityPortSlot()
{
    static VisibilityPort* port = nullptr;
    return port;
}

} // namespace

VisibilityPort* VisibilityPort::current() { return visibilityPortSlot(); }

void VisibilityPort::install(VisibilityPort* port) { visibilityPortSlot() = port; }

} // namespace qv
