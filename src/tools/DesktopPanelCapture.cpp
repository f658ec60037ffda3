/*
 * Captures one widget from a real desktop panel instead of an offscreen board. The request opens
 * the stores, a desktop controller shows their arrangement, the widget is placed in the grid, and
 * after settling its panel is looked up, reported through `say`, grabbed and written. The order
 * matters, since layout changes reach the panels only while the controller is shown and given time
 * to settle.
 */
#include "DesktopPanelCapture.h"

#include "CaptureInputGuard.h"
#include "CaptureSettle.h"
#include "LiveCaptureRequest.h"
#include "PanelReport.h"
#include "PictureWriter.h"
#include "desktop/DesktopController.h"
#include "desktop/DesktopPanel.h"
#include "desktop/SurfaceViewModel.h"
#include "desktop/SharpLayers.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "services/ApplicationTileServices.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QPixmap>

namespace qv {

CaptureResult Snapshot::renderDesktopPanel(const LiveCaptureRequest& request, const std::function<void(const QString&)>& say)
{
    QString why;
    auto start = request.start(&why);
    if (!start)
        return CaptureResult::failed(why);
    // A reference into `start`, which therefore has to live until the function returns.
    CaptureStores& stores = start->stores;
    GridStore& grid = *stores.grid;

    const CaptureInputGuard noInput;
    // The settings write only to the volatile overlay the capture stores set up.
    SurfaceViewModel surface;
    AppSettings settings;
    DesktopController controller(*stores.theme, *stores.clock, grid, surface, settings);
    // The panel's tile gets what a desktop tile gets (custom widgets' store and
    // runtime included), but records no app usage.
    TileServices services = ApplicationTileServices::forLiveTiles(nullptr, nullptr);
    services.appUsage = nullptr;
    controller.setTileServices(services);
    controller.show();

    const auto id = request.placeIn(grid, start->kindDefault, QPointF(200, 700));
    if (!id)
        return CaptureResult::failed(QStringLiteral("the arrangement holds no such widget"));

    const auto settle = [&] { CaptureSettle::settle(request.settle); };
    settle();
    controller.show();
    settle();
    // The resize comes after the widget was shown at its first size, so the capture goes through a
    // change of size and not just a first layout.
    if (request.resizeTo) {
        grid.updateInstance(*id, [&](WidgetInstance& instance) { instance.size = *request.resizeTo; });
        settle();
        controller.show();
        settle();
    }

    const auto* panel = dynamic_cast<const DesktopPanel*>(controller.panel(*id));
    QWidget* content = panel ? panel->content() : nullptr;
    const WidgetInstance* found = grid.layout().find(*id);
    // Copied out of the grid, so that the reports below do not lean on a pointer into its layout.
    const auto instance = found ? std::optional<WidgetInstance>(*found) : std::nullopt;
    // Covers both a missing panel and one that is not a `DesktopPanel`, for which the cast gives
    // null.
    if (!content) {
        say(PanelReport::noPanelLine(*id, instance, grid.layout()));
        // The line above says why.
        return CaptureResult::failed({});
    }
    say(PanelReport::panelLine(controller.panels().debugPanelFrame(*id), QRectF(content->rect()), instance));
    if (request.layerLines) {
        for (const QString& line : SharpLayers::census(content))
            say(line + QLatin1Char('\n'));
    }

    // Grabbed before `hide`, while the content is still laid out in its shown panel.
    const QPixmap picture = content->grab();
    if (picture.isNull())
        return CaptureResult::failed(QStringLiteral("the panel could not be read back"));
    controller.hide();
    if (!PictureWriter::writeImage(picture.toImage(), request.path, false, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
