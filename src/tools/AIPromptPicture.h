#pragma once

#include "tools/CaptureResult.h"

#include <QString>

namespace qv::AIPromptPicture {

// Draws the sheet that builds a custom widget with AI on its own, at its own
// size, at scale 2: dark unless `dark` is false. The model server's
// availability is the one known at the call (nothing waits for a server), so
// with none answering it shows the copy-paste prompt.
CaptureResult render(const QString& path, bool dark);

} // namespace qv::AIPromptPicture
