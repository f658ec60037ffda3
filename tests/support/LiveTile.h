#pragma once

#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "model/WidgetInstance.h"
#include "services/ApplicationTileServices.h"
#include "time/TickCoordinator.h"
#include "widgets/WidgetViews.h"

#include <QUuid>

namespace qv::test {

// One tile of a kind hosted as on the desktop, its pieces moving at the
// smooth pace; its clock never ticks by itself (the test hands the time).
struct LiveTile {
    TickCoordinator ticker;
    ViewEnvironment env;
    std::unique_ptr<WidgetHostView> host;

    LiveTile(const QString& kind, WidgetSize size, std::optional<QDateTime> pinned = std::nullopt)
    {
        registerBuiltInWidgetViews();
        WidgetInstance instance;
        instance.id = QUuid::createUuid();
        instance.kind = kind;
        instance.size = size;
        env.isLiveSurface = true;
        env.animationPace = AnimationPace::smooth();
        env.tickerReference = &ticker;
        env.pinnedTime = pinned;
        env.services = ApplicationTileServices::forPreviews();
        host = std::make_unique<WidgetHostView>(instance, false, env);
        host->resize(host->sizeHint());
    }
};

} // namespace qv::test
