/*
 * Passes ICalCalls and its QV_ICAL_CALLS list to the library module macro.
 */
#include "platform/ICalLibrary.h"

QV_LIBRARY_MODULE(qv::platform::ICalCalls, QV_ICAL_CALLS)
