#pragma once

namespace qv {

// The moment every panel shown at launch has finished its first paint, for
// the start-up bench: with QV_LAUNCH_MARK set in the environment the program
// writes one line to standard error,
//   "quorvane: every panel drawn: N panels, at UNIX_MICROSECONDS,
//    main_cpu_ms A, process_cpu_ms B"
// (the wall clock, which the bench compares with the moment it launched the
// program, and the CPU time spent by then). Without the variable every call returns at once.
namespace LaunchDrawnMark {

// A step of the start passed: with the variable set to "steps" it is written
// as "quorvane: launch step NAME at UNIX_MICROSECONDS" (to read where the
// start spends its time).
void step(const char* name);
// A panel was shown (only the first showing of each counts).
void shown(const void* panel);
// A panel painted; its first paint counts once the paint has been flushed.
void painted(const void* panel);
// A panel went away before it painted: it is no longer waited for.
void gone(const void* panel);

} // namespace LaunchDrawnMark

} // namespace qv
