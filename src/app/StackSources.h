#pragma once

#include "desktop/StackEventReader.h"

namespace qv::StackSources {

// What smart stack rotation asks on this machine, handed to the desktop when
// the program makes it. A cue whose service the program lacks stays empty, so
// its card is never brought forward; running timers need no source.
StackEventReader::Sources forApplication();

} // namespace qv::StackSources
