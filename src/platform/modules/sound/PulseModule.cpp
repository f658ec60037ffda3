/*
 * Passes PulseCalls and its QV_PULSE_CALLS list to the library module macro.
 */
#include "platform/PulseLibrary.h"

QV_LIBRARY_MODULE(qv::platform::PulseCalls, QV_PULSE_CALLS)
