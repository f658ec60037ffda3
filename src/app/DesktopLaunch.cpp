#include "app/DesktopLaunch.h"

#include "desktop/DesktopController.h"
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
    std::unique_ptr<DesktopController> controller;
};

DesktopLaunch::DesktopLaunch(AppSettings& settings, const QStringList& arguments)
    : m_parts(std::make_unique<Parts>())
{
    Parts& p = *m_parts;
    p.ticker.followEnergyMode(settings);
    p.controller = std::make_unique<DesktopController>(p.theme, p.ticker, p.grid, p.surface, settings);
    p.controller->show();
}

DesktopLaunch::~DesktopLaunch() = default;

} // namespace qv
