#pragma once

#include <sys/types.h>

namespace qv::platform::ProcessTree {

// Sends `signal` to every descendant of `root` that /proc lists now (its
// children, their children and so on; not `root` itself), whatever process
// group or session each moved to. Returns how many were signalled, or -1
// when /proc could not be read. Async-signal-safe (no allocation, no lock):
// made for a child forked from this multi-threaded program. It keeps its
// table in static storage, so one caller at a time.
int signalDescendants(pid_t root, int signal);

} // namespace qv::platform::ProcessTree
