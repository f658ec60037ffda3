#pragma once

#include <QSizeF>

namespace qv {

// How a lock-screen surface draws the arrangement: the imitated system
// interface and its areas, the dimmed backdrop, the pace of motion and the
// design screen the positions are laid out for.
struct LockScreenSurfaceConfig {
    bool showsSystemUI = false;
    bool showsSystemRegions = false;
    bool showsBackdrop = true;
    double dim = 0.34;
    bool usesAppWallpaper = true;
    double fps = 0; // 0 pauses all motion
    QSizeF design{1440, 900};
    int wallpaperPixelCap = 3200;

    // The most tiles the lock screen shows.
    static constexpr int maxWidgets = 24;
};

} // namespace qv
