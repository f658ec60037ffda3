#pragma once

#include "BenchThemes.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"

#include <memory>

namespace qv::bench {

// A tile hosted as on the desktop: live, in the bench's own looks, frosted
// glass at half strength, shown at its own size.
inline std::unique_ptr<WidgetHostView> deskHost(const WidgetInstance& instance, ViewEnvironment env)
{
    env.isLiveSurface = true;
    env.themeStore = &themes();
    env.glassStrengthOverride = 0.5;
    env.glassLiquidOverride = false;
    env.widgetInstance = instance;
    auto host = std::make_unique<WidgetHostView>(instance, false, env);
    host->resize(host->sizeHint());
    host->show();
    return host;
}

} // namespace qv::bench
