#include "platform/PulseLibrary.h"

#include <QObject>

namespace qv::platform {

class PulseModule final : public QObject, public SoundModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvSoundModule_iid)
    Q_INTERFACES(qv::platform::SoundModule)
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

#include "PulseModule.moc"
