#include "WidgetPicture.h"

#include "CaptureStores.h"
#include "PictureWriter.h"
#include "host/WidgetHostView.h"
#include "liquid/WidgetWallpaper.h"
#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/WidgetInstance.h"
#include "model/WidgetRegistry.h"
#include "time/SnapshotClock.h"

#include <QPainter>
#include <QUuid>

namespace qv {

namespace {

constexpr double kMargin = 24;

// The wallpaper margin around a tile.
class WallpaperStage : public QWidget {
public:
    WallpaperStage(WidgetHostView* tile, QSizeF tileSize)
        : m_size(tileSize.width() + 2 * kMargin, tileSize.height() + 2 * kMargin)
    {
        tile->setParent(this);
        tile->setGeometry(QRect(int(kMargin), int(kMargin), int(std::ceil(tileSize.width())),
                                int(std::ceil(tileSize.height()))));
    }
    QSize sizeHint() const override { return m_size.toSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        WidgetWallpaper::paint(painter, m_size);
    }

private:
    QSizeF m_size;
};

} // namespace

bool Snapshot::renderWidget(const WidgetPictureRequest& request)
{
    const auto definition = WidgetRegistry::definition(request.kind);
    if (!definition)
        return false;

    CaptureStores stores = CaptureStores::make(std::nullopt);
    stores.theme->setGlassClear(request.clear);
    stores.theme->setGlassTint(request.tint);

    // A retired kind becomes its successor here (WidgetInstance applies the rule).
    WidgetInstance instance(QUuid::createUuid(), request.kind,
                            request.size.value_or(definition->metadata.defaultSize));
    if (request.settings && !request.settings->isEmpty())
        instance.settings = *request.settings;

    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.themeStore = stores.theme.get();
    environment.tickerReference = stores.clock.get();
    environment.pinnedTime = SnapshotClock::pinned();
    if (request.bare)
        environment.colorScheme = ColorScheme::dark;

    auto* tile = new WidgetHostView(instance, false, environment);
    const QSizeF tileSize = tile->tileSize();
    if (request.bare) {
        std::unique_ptr<WidgetHostView> owner(tile);
        return PictureWriter::writePNG(tile, request.path, request.scale, false);
    }
    WallpaperStage stage(tile, tileSize);
    return PictureWriter::writePNG(&stage, request.path, request.scale, true);
}

} // namespace qv
