/*
 * Holds the installed port in one static pointer that is null until install is called and is never
 * deleted here, so the installer keeps ownership.
 */
#include "model/LockScreenPreviewPort.h"

namespace qv {

namespace {

LockScreenPreviewPort*& lockScreenPreviewPortSlot()
{
    static LockScreenPreviewPort* port = nullptr;
    return port;
}

} // namespace

LockScreenPreviewPort* LockScreenPreviewPort::current() { return lockScreenPreviewPortSlot(); }

void LockScreenPreviewPort::install(LockScreenPreviewPort* port) { lockScreenPreviewPortSlot() = port; }

} // namespace qv
