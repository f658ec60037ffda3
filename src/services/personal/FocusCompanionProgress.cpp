#include "services/personal/FocusCompanionProgress.h"

namespace qv {

FocusCompanionProgress& FocusCompanionProgress::shared()
{
    static FocusCompanionProgress progress;
    return progress;
}

void FocusCompanionProgress::record(const QUuid& widgetID, const QDateTime& end)
{
    if (m_recorder)
        m_recorder(widgetID, end);
}

} // namespace qv
