#include "platform/ICalLibrary.h"
#include "platform/ModuleEntry.h"


namespace qv::platform {

class LibicalModule final : public ICalModule {
public:
    const ICalCalls& calls() override
    {
        static const ICalCalls table{
#define QV_ICAL_ENTRY(name) &::ical##name,
            QV_ICAL_CALLS(QV_ICAL_ENTRY)
#undef QV_ICAL_ENTRY
        };
        return table;
    }
};

} // namespace qv::platform

QV_MODULE(qv::platform::ICalModule, qv::platform::LibicalModule)
