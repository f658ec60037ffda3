#ifdef QV_HAS_PULSE
#include "platform/PulseLibrary.h"

#include "platform/LibraryCalls.h"

namespace qv::platform {

const PulseCalls& libpulse()
{
    static const PulseCalls silent{
#define QV_PULSE_SILENT(name) &LibraryCalls::Silent<decltype(&::pa_##name)>::call,
        QV_PULSE_CALLS(QV_PULSE_SILENT)
#undef QV_PULSE_SILENT
    };
    return LibraryCalls::load<SoundModule>({"sound", "libpulse0"}, silent);
}

} // namespace qv::platform
#endif
