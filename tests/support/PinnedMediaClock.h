#pragma once

#include "scene/MediaClock.h"

namespace qv::test {

// Pins the process's media clock for one scope: a test that stops at a failed
// assertion hands it back to the running clock all the same.
class PinnedMediaClock {
public:
    explicit PinnedMediaClock(double seconds) { set(seconds); }
    ~PinnedMediaClock() { MediaClock::setOverride(std::nullopt); }
    PinnedMediaClock(const PinnedMediaClock&) = delete;
    PinnedMediaClock& operator=(const PinnedMediaClock&) = delete;
    void set(double seconds) { MediaClock::setOverride(seconds); }
};

} // namespace qv::test
