#pragma once

#include "model/LockScreenPreviewPort.h"

namespace qv {

// The desktop's lock-screen surfaces and full-screen preview, for the
// settings window's lock-screen page.
class DesktopLockScreenPort : public LockScreenPreviewPort {
public:
    QWidget* makeSurface(const QList<WidgetInstance>& instances, const LockScreenSurfaceConfig& config,
                         const ViewEnvironment& environment, const LockScreenContext& context, QWidget* parent) override;
    void showFullScreen(const QList<WidgetInstance>& instances, ThemeStore* theme, TickCoordinator* ticker,
                        GridStore* grid, QScreen* screen) override;
    bool canShowOverLockScreen() const override;
};

} // namespace qv
