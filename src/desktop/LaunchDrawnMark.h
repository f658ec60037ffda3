#pragma once

namespace qv {

// The moment every panel shown at launch has finished its first paint, for
// the start-up bench: with QV_LAUNCH_MARK set in the environment the program
// writes one line to standard error,
//   "quorvane: every panel drawn: N panels, at UNIX_MICROSECONDS"
// (the wall clock, which the bench compares with the moment it launched the
// program). Without the variable every call returns at once.
namespace LaunchDrawnMark {

// A panel was shown (only the first showing of each counts).
void shown(const void* panel);
// A panel painted; its first paint counts once the paint has been flushed.
void painted(const void* panel);
// A panel went away before it painted: it is no longer waited for.
void gone(const void* panel);

} // namespace LaunchDrawnMark

} // namespace qv
