#pragma once

#include <initializer_list>

namespace qv {

// A signal told to the event loop through a socket pair: the handler writes
// one byte to the first end, the loop reads the second.
namespace SignalBytes {

// Makes the pair (non-blocking, closed on exec) and sends the signals `which` to
// `handler`; false when no pair could be made.
bool install(int (&fds)[2], std::initializer_list<int> which, void (*handler)(int));
// For a handler: one byte to `fd` (async-signal-safe).
void tell(int fd);
// Reads all that is waiting on `fd`.
void drain(int fd);

} // namespace SignalBytes
} // namespace qv
