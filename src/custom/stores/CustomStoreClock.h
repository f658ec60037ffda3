#pragma once

#include <QDateTime>
#include <functional>

namespace qv {

// The present time as the custom widget stores read it; tests hand in their own.
using CustomClock = std::function<QDateTime()>;

inline QDateTime customNow(const CustomClock& clock)
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

} // namespace qv
