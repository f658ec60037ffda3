/*
 * Hands out the libpulse table through LibraryCalls::load, with do-nothing calls as its fallback.
 */
#ifdef QV_HAS_PULSE
#include "platform/PulseLibrary.h"

namespace qv::platform {

const PulseCalls& libpulse()
{
    static const PulseCalls silent{QV_PULSE_CALLS(QV_LIBRARY_SILENT)};
    return LibraryCalls::load({"sound", "libpulse0"}, silent);
}

} // namespace qv::platform
#endif
