#pragma once

namespace qv {

// What brings a stack card forward, in priority order.
enum class StackCue { meeting, headphones, music, timer };

} // namespace qv
