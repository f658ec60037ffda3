#pragma once

#include "tools/CaptureResult.h"

#include <QString>

namespace qv::GeneralPicture {

// Draws the Settings & Design section on the page QVX_SETTINGS_PAGE names
// (any of the five; else Look) at scale 2 into a PNG, 920 pixels wide, over default
// preferences: it reads neither the user's backups nor the login entry.
CaptureResult render(const QString& path, bool dark);

} // namespace qv::GeneralPicture
