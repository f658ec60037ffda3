#pragma once

class QImage;

namespace qv::platform::FreedPages {

// Memory freed amid malloc's heaps (pictures let go of) stays resident until
// handed back. Asks for that once, on the next turn of the event loop, for
// everything freed until then: many tiles letting go together cost one pass.
void handBackSoon();

// How many times the pages were handed back (tests).
int handedBack();

// Hands the whole pages inside `image`'s pixels back to the system at once
// (they read as zero until drawn again); false where the pixels are shared
// with another image. Only for pixels that are all drawn again before they
// are read: a window's store whose copy on the X server is what shows.
bool dropPixels(const QImage& image);

} // namespace qv::platform::FreedPages
