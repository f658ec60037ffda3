#pragma once

#include <functional>

namespace qv {

// The moment every panel shown at launch has finished its first paint. Work
// the start need not do before the panels draw waits for it (`whenDrawn`).
// With QV_LAUNCH_MARK set in the environment the program also writes one
// line to standard error then, for the start-up bench:
//   "quorvane: every panel drawn: N panels, at UNIX_MICROSECONDS,
//    main_cpu_ms A, process_cpu_ms B"
// (the wall clock, which the bench compares with the moment it launched the
// program, and the CPU time spent by then). Main thread only.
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

// Runs `then` on the main thread once every panel shown at launch has drawn;
// at once (on the next turn of the event loop) when they already have, or
// when the turn after the call finds no panel shown (a desk without tiles,
// or tiles kept hidden); after `latestMs` at the latest.
void whenDrawn(std::function<void()> then, int latestMs = 2000);

// Forgets every panel and the mark, as at launch (tests: one process, many launches).
void restart();

} // namespace LaunchDrawnMark

} // namespace qv
