#pragma once

namespace qv {

// For the soak benches only: with QVX_TEST_BUSY_SIGNAL=1 in the environment,
// SIGUSR1 keeps the main thread busy for 3 s (a stall the clock must ride
// out). Without the variable nothing is installed.
class BusyHook {
public:
    static constexpr int busyMs = 3000;
    static void installIfAsked();
};

} // namespace qv
