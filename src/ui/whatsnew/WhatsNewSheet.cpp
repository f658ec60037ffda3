/*
 * Builds the What's New view from its live setup, replaces the tile environment with the settings
 * window's, and routes closing and opening back to that window's state.
 */
#include "WhatsNewSheet.h"

#include "WhatsNewView.h"
#include "platform/MotionPreference.h"
#include "scene/ReduceMotion.h"
#include "services/ApplicationTileServices.h"
#include "ui/window/ConfigWindowRoot.h"

#include <QPointer>

namespace qv::WhatsNewSheet {

QWidget* make(const ConfigSheets::SheetRequest& request)
{
    // The hooks can outlive the state, so they hold a guarded pointer that turns null with it and
    // then do nothing.
    QPointer<ConfigWindowState> state(&request.state);
    WhatsNewView::Setup setup = WhatsNewView::liveSetup();
    // Either the platform's setting or the app's own is enough to reduce motion.
    setup.reduceMotion = platform::MotionPreference::current().reduceMotion() || ReduceMotion::enabled();
    const ConfigWindowRoot::Environment& env = ConfigWindowRoot::environment();
    setup.environment.tickerReference = env.ticker;
    setup.environment.services = ApplicationTileServices::forPreviews();
    setup.environment.gridStore = env.grid;
    setup.hooks.onClose = [state] {
        if (state)
            state->closeSheet(ConfigWindowState::Sheet::whatsNew);
    };
    setup.hooks.onOpen = [state](const ConfigDestination& destination) {
        if (state)
            state->select(destination.section());
    };
    auto* view = new WhatsNewView(std::move(setup), request.window);
    view->setWindowModality(Qt::WindowModal);
    return view;
}

} // namespace qv::WhatsNewSheet
