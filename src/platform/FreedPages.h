#pragma once

namespace qv::platform::FreedPages {

// Memory freed amid malloc's heaps (pictures let go of) stays resident until
// handed back. Asks for that once, on the next turn of the event loop, for
// everything freed until then: many tiles letting go together cost one pass.
void handBackSoon();

// How many times the pages were handed back (tests).
int handedBack();

} // namespace qv::platform::FreedPages
