#include "platform/ICalLibrary.h"

#include <QObject>

namespace qv::platform {

class LibicalModule final : public QObject, public ICalModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvICalModule_iid)
    Q_INTERFACES(qv::platform::ICalModule)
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

#include "LibicalModule.moc"
