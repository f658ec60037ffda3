#pragma once

#include "model/LockScreenSurfaceConfig.h"
#include "model/WidgetInstance.h"

#include <QList>

class QScreen;
class QWidget;

namespace qv {

class GridStore;
class ThemeStore;
class TickCoordinator;
class ViewEnvironment;
struct LockScreenContext;

// What the settings window's lock-screen page asks of the desktop: surfaces
// that draw the arrangement as the locked screen shows it, the full-screen
// preview, and whether this desktop can show tiles over its lock screen at
// all. The application installs the desktop's port at start-up. Main thread only.
class LockScreenPreviewPort {
public:
    virtual ~LockScreenPreviewPort() = default;

    // A surface drawing `instances` at their lock places; owned by `parent`
    // (the caller when none).
    virtual QWidget* makeSurface(const QList<WidgetInstance>& instances, const LockScreenSurfaceConfig& config,
                                 const ViewEnvironment& environment, const LockScreenContext& context,
                                 QWidget* parent) = 0;
    // Shows the arrangement full screen until the next click or key press;
    // `screen` none: the primary screen.
    virtual void showFullScreen(const QList<WidgetInstance>& instances, ThemeStore* theme, TickCoordinator* ticker,
                                GridStore* grid, QScreen* screen) = 0;
    virtual bool canShowOverLockScreen() const = 0;

    static LockScreenPreviewPort* current();
    static void install(LockScreenPreviewPort* port);
};

} // namespace qv
