#pragma once

#include "tools/CaptureResult.h"

#include <QString>

namespace qv::WhatsNewPicture {

// Draws the What's New window at a page (clamped to its pages) at scale 2:
// 1280 pixels wide. The pages and the badge follow this process's What's New
// state ("--update-preview"); nothing is stored and no button acts.
CaptureResult render(const QString& path, qint64 page);

// The window holding one page alone, a catalogue case or a fixed page by its
// exact name; an unknown name writes nothing and fails with
// "unknown What's New page NAME".
CaptureResult renderPage(const QString& path, const QString& name);

} // namespace qv::WhatsNewPicture
