#pragma once

namespace qv {

// What the desktop tells the settings window about hiding and showing its
// tiles. The application installs the desktop's port at start-up; without
// one the window offers none of the desktop's visibility options.
class VisibilityPort {
public:
    virtual ~VisibilityPort() = default;

    // The tiles can follow the window manager's "show desktop".
    virtual bool offersShowDesktopOption() const = 0;

    static VisibilityPort* current();
    static void install(VisibilityPort* port);
};

} // namespace qv
