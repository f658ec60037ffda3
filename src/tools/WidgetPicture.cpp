#include "WidgetPicture.h"

#include "CaptureStores.h"
#include "CaptureWallpaper.h"
#include "PictureWriter.h"
#include "host/WidgetHostView.h"
#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"
#include "time/SnapshotClock.h"

#include <QUuid>

namespace qv {

namespace {
constexpr double kMargin = 24;
} // namespace

std::optional<WidgetInstance> Snapshot::pictureInstance(const WidgetPictureRequest& request)
{
    const auto definition = WidgetRegistry::definition(request.kind);
    if (!definition)
        return std::nullopt;
    const QList<WidgetSize>& offered = definition->metadata.allowedSizes;
    WidgetSize size = request.size.value_or(definition->metadata.defaultSize);
    if (!offered.isEmpty() && !offered.contains(size))
        size = GridStore::nearest(size, offered);
    // A retired kind becomes its successor here (WidgetInstance applies the rule).
    WidgetInstance instance(QUuid::createUuid(), request.kind, size);
    if (request.settings && !request.settings->isEmpty())
        instance.settings = *request.settings;
    return instance;
}

CaptureResult Snapshot::renderWidget(const WidgetPictureRequest& request)
{
    const auto instance = pictureInstance(request);
    if (!instance)
        return CaptureResult::failed(QStringLiteral("unknown widget kind"));

    QString why;
    auto stores = CaptureStores::make({}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    stores->theme->setGlassClear(request.clear);
    stores->theme->setGlassTint(request.tint);

    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.themeStore = stores->theme.get();
    environment.tickerReference = stores->clock.get();
    environment.services = ApplicationTileServices::forPreviews();
    environment.pinnedTime = SnapshotClock::pinned();
    if (request.bare) {
        environment.colorScheme = ColorScheme::dark;
        WidgetHostView tile(*instance, false, environment);
        if (!PictureWriter::writePNG(&tile, request.path, request.scale, false, &why))
            return CaptureResult::failed(why);
        return CaptureResult::written();
    }

    // The tile knows its own frame; the wallpaper margin goes around it.
    auto* tile = new WidgetHostView(*instance, false, environment);
    const QSizeF tileSize = tile->tileSize();
    CaptureWallpaper stage(QSizeF(tileSize.width() + 2 * kMargin, tileSize.height() + 2 * kMargin));
    stage.place(tile, QRect(int(kMargin), int(kMargin), int(std::ceil(tileSize.width())), int(std::ceil(tileSize.height()))));
    if (!PictureWriter::writePNG(&stage, request.path, request.scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
