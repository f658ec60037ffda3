#pragma once

#include <QString>
#include <functional>

namespace qv {

class Preferences;

// Short alignment feedback when a dragged tile snaps to a guide and when the
// pointer moves onto a sidebar row. Linux desktops have no haptic trackpad
// interface, so the default performer does nothing; the switch and the rate
// limit (shared by both kinds) hold all the same, and a performer can be
// installed where a device offers one.
class Haptics {
public:
    static QString enabledKey(); // "quorvane.haptics"
    // A stored Boolean as stored; anything else (absent, another type) is on.
    static bool isEnabled();
    static bool isEnabled(const Preferences& preferences);

    // At most one feedback per 0.04 s (align) or 0.09 s (hover) since the last.
    static void align();
    static void hover();

    // Seams: what performs the feedback, the uptime clock in seconds, and the
    // check for silenced sounds (by default the process's silence switch).
    static void setPerformer(std::function<void()> perform);
    static void setClock(std::function<double()> uptimeSeconds);
    static void setSilencedCheck(std::function<bool()> silenced);
    // Restores the defaults and forgets the last feedback time.
    static void reset();
};

} // namespace qv
