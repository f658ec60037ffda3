#pragma once

#include "tools/CaptureResult.h"

#include <QString>

namespace qv::LockIntroPicture {

// Draws one page of the lock-screen intro (clamped to 0…4) in its still frame,
// dark, at scale 2: 1160 × 1152 pixels. Capture stores only; nothing of the
// user's is read or written.
CaptureResult render(const QString& path, int page);

} // namespace qv::LockIntroPicture
