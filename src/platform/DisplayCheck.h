#pragma once

#include <QString>

namespace qv::platform {

// Why the desktop cannot start on X11 here, or empty when an X server answers
// at $DISPLAY. Asked before Qt opens its own connection, which would abort.
QString x11DisplayProblem();

} // namespace qv::platform
