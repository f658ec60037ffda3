/*
 * Builds the desktop's stores, ticker and controller, connects them to the shared watchers, and
 * either shows the widgets at once or leaves that to the show-desktop watcher. Destruction first
 * undoes the hooks in longer-lived objects, then lets the parts go.
 */
#include "app/DesktopLaunch.h"

#include "app/LockScreenLaunch.h"
#include "desktop/DesktopController.h"
#include "desktop/ScreenTopologyWatcher.h"
#include "desktop/ShowDesktopWatcher.h"
#include "platform/DesktopWindowSystem.h"
#include "desktop/SurfaceViewModel.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"

namespace qv {

struct DesktopLaunch::Parts {
    GridStore grid;
    ThemeStore theme;
    TickCoordinator ticker;
    SurfaceViewModel surface;
    // Declared last, so destroyed first: the controller is constructed over the members above it.
    std::unique_ptr<DesktopController> controller;
};

DesktopLaunch::DesktopLaunch(AppSettings& settings, const QStringList& arguments)
    : m_parts(std::make_unique<Parts>())
{
    Parts& p = *m_parts;
    p.ticker.followEnergyMode(settings);
    p.controller = std::make_unique<DesktopController>(p.theme, p.ticker, p.grid, p.surface, settings);
    ScreenTopologyWatcher::shared().start();
    p.controller->setTopology(&ScreenTopologyWatcher::shared());
    p.controller->setWindowSystem(&platform::DesktopWindowSystem::current());
    ShowDesktopWatcher& watcher = ShowDesktopWatcher::shared();
    watcher.setDesktop(p.controller.get());
    // The switch captures nothing and looks up the shared watcher on each call; it does nothing
    // where the setting isn't offered.
    AppSettings::setShowDesktopSwitch([](bool on) {
        if (ShowDesktopWatcher::showsSetting())
            ShowDesktopWatcher::shared().setEnabled(on);
    });
    LockScreenLaunch::start(p.theme, p.ticker, p.grid, settings);
    // Both conditions matter: with the preference saved but the setting not offered here, the
    // widgets are shown normally instead of staying hidden.
    if (settings.widgetsOnlyOnShowDesktop() && ShowDesktopWatcher::showsSetting())
        watcher.setEnabled(true);
    else
        p.controller->show();
}

DesktopLaunch::~DesktopLaunch()
{
    LockScreenLaunch::stop();
    AppSettings::setShowDesktopSwitch({});
    // The shared watcher isn't owned by this object, so its pointer must be cleared before the
    // controller is destroyed.
    ShowDesktopWatcher::shared().setDesktop(nullptr);
    ShowDesktopWatcher::shared().setEnabled(false);
}

} // namespace qv
