#pragma once

class QWidget;

namespace qv {

// The settle passes of the captures that let a widget run before it is
// pictured: each lays out the given view tree (when one is given), then turns
// the event loop for 0.1 s on the steady clock, so that timers, loads and
// animations run between passes.
namespace CaptureSettle {

inline constexpr int passMilliseconds = 100;

void settle(int count, QWidget* layoutRoot = nullptr);

} // namespace CaptureSettle
} // namespace qv
