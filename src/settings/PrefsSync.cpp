#include "PrefsSync.h"

namespace qv {

PrefsSync& PrefsSync::shared()
{
    static PrefsSync* sync = new PrefsSync;
    return *sync;
}

void PrefsSync::addReloader(QObject* context, std::function<void()> reload)
{
    Q_UNUSED(context);
    Q_UNUSED(reload);
}

void PrefsSync::start()
{
}

} // namespace qv
