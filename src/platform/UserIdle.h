#pragma once

#include <optional>

namespace qv::platform {

// Seconds since the user's last keyboard or pointer input, from the X
// screen-saver extension; none without X11 or the extension.
namespace UserIdle {
std::optional<double> seconds();
}

} // namespace qv::platform
