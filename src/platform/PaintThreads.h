#pragma once

namespace qv {

// Qt 6.4's raster engine splits every fill, blend and image conversion of more
// than about 96 rows across QThreadPool::globalInstance() and waits for the
// parts; a pool thread per core makes each such fill wake every core, which
// on a desktop of small repaints costs more than the pixels. The pool always
// keeps at least one thread (Qt starts one whatever its limit), so the bound
// is one: a fill then wakes that thread alone. Painting inside a pool thread
// is not split at all (`kit::paintAsOnePicture` uses that); fills clipped to
// fewer rows are not split either (`kit::paintInBands`).
namespace PaintThreads {

// Bounds the global pool for the whole program; call once, after the
// application object exists and before anything paints. Programs started
// later do not inherit what `prepare` set.
void bound();

// Before the application object exists: windows on X11 send their pixels
// through the connection instead of shared memory. With shared memory Qt asks
// the X server for a round trip before it paints again where the server may
// still be reading, which wakes the event thread and the GUI thread on every
// frame of a moving piece; a panel's small repaints cost less sent as they
// are. QT_XCB_NO_MITSHM set by the user is kept. Call `bound` after it.
void prepare();

} // namespace PaintThreads

} // namespace qv
