#pragma once

#include "model/VisibilityPort.h"

namespace qv {

// What the desktop offers for hiding and showing its tiles.
class DesktopVisibilityPort : public VisibilityPort {
public:
    bool offersShowDesktopOption() const override;
};

} // namespace qv
