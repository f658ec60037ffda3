#include "platform/PulseLibrary.h"
#include "platform/ModuleEntry.h"


namespace qv::platform {

class PulseModule final : public SoundModule {
public:
    const PulseCalls& calls() override
    {
        static const PulseCalls table{
#define QV_PULSE_ENTRY(name) &::pa_##name,
            QV_PULSE_CALLS(QV_PULSE_ENTRY)
#undef QV_PULSE_ENTRY
        };
        return table;
    }
};

} // namespace qv::platform

QV_MODULE(qv::platform::SoundModule, qv::platform::PulseModule)
