#pragma once

#include "TimeSource.h"

namespace qv {

// The application clock's time, every tick.
class SecondTimeSource : public TimeSource {
    Q_OBJECT
public:
    // Without a clock it follows the detached fallback clock.
    SecondTimeSource(TickCoordinator* ticker, QObject* view, Content content);
};

} // namespace qv
