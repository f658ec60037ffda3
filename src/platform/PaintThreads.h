#pragma once

namespace qv {

// Qt 6.4's raster engine splits every fill, blend and image conversion of more
// than about 96 rows across QThreadPool::globalInstance() and waits for the
// parts; a pool thread per core makes each such fill wake every core, which
// on a desktop of small repaints costs more than the pixels. The pool always
// keeps at least one thread (Qt starts one whatever its limit), so the bound
// is one: a fill then wakes that thread alone. Painting inside a pool thread
// is not split at all (`kit::paintAsOnePicture` uses that).
namespace PaintThreads {

// Bounds the global pool for the whole program; call once, after the
// application object exists and before anything paints.
void bound();

} // namespace PaintThreads

} // namespace qv
