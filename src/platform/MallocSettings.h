#pragma once

namespace qv::platform::MallocSettings {

// malloc's settings for the whole program: first thing in main, before any
// thread starts (a thread's first allocation picks its arena for good).
// - One arena: every thread allocates from the main heap, so the free space
//   one thread leaves is another's, instead of each thread keeping an arena
//   of its own with its own holes (the pool's thread, the blocking work's).
// - A fixed mmap threshold: glibc raises it to the size of any large block
//   freed (up to 32 MiB), after which pictures of any size land amid the
//   heap and their holes stay resident. Fixed, a block above it (a large
//   photo's decode) is mapped on its own and goes back whole when freed;
//   pictures below it (a tile's content made at each paint) keep reusing
//   the heap, as a mapping made and unmapped at every paint would cost its
//   page faults each time. The trim threshold stays twice it, as glibc's
//   own rule sets it.
void apply();

// The fixed thresholds, in bytes.
inline constexpr int mmapThreshold = 1 << 20;
inline constexpr int trimThreshold = 2 * mmapThreshold;

} // namespace qv::platform::MallocSettings
