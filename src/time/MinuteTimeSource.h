#pragma once

#include "TimeSource.h"

namespace qv {

class MinuteCoordinator;

// The minute clock's time, or the moment the view last came on screen when
// that is later (so a view never shows an older minute than its appearance).
class MinuteTimeSource : public TimeSource {
    Q_OBJECT
public:
    // Without a minute clock it follows MinuteCoordinator::shared().
    MinuteTimeSource(MinuteCoordinator* minutes, QObject* view, Content content);

    QDateTime seeded() const { return m_seeded; }

protected:
    void appeared() override;

private:
    void refresh();

    MinuteCoordinator& m_minutes;
    QDateTime m_seeded;
};

} // namespace qv
