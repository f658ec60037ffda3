/*
 * Passes each request of the preview port on to the desktop's lock-screen classes and keeps no
 * state of its own.
 */
#include "desktop/DesktopLockScreenPort.h"

#include "desktop/LockScreenController.h"
#include "desktop/LockScreenPreviewWindow.h"
#include "desktop/LockScreenSurface.h"

namespace qv {

QWidget* DesktopLockScreenPort::makeSurface(const QList<WidgetInstance>& instances,
                                            const LockScreenSurfaceConfig& config, const ViewEnvironment& environment,
                                            const LockScreenContext& context, QWidget* parent)
{
    // The port keeps no pointer to the surface; its lifetime rests with the parent or the caller.
    return new LockScreenSurface(instances, config, environment, context, parent);
}

void DesktopLockScreenPort::showFullScreen(const QList<WidgetInstance>& instances, ThemeStore* theme,
                                           TickCoordinator* ticker, GridStore* grid, QScreen* screen)
{
    // Uses the one shared preview window, not a new one per call.
    LockScreenPreviewWindow::shared().show(instances, 0, theme, ticker, grid, screen);
}

// Asked afresh on each call, so the answer follows whether an elevator is set at that moment.
bool DesktopLockScreenPort::canShowOverLockScreen() const { return static_cast<bool>(LockScreenController::elevator); }

} // namespace qv
