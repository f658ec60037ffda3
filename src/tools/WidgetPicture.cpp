/*
 * Draws one widget tile off screen and reports where the tile and its texts lie in the picture. A
 * request becomes an instance, the glass settings go into temporary stores, and the tile is
 * rendered alone or on a wallpaper stage. The text positions are read from the same widgets after
 * that render, so they belong to exactly the image returned. renderWidget goes through drawWidget
 * too, and adds only the writing of the file.
 */
#include "parts/WidgetNotice.h"
#include "WidgetPicture.h"

#include "CaptureStores.h"
#include "CaptureWallpaper.h"
#include "PictureWriter.h"
#include "host/GlassLook.h"
#include "host/TileView.h"
#include "host/WidgetHostView.h"
#include "kit/Layout.h"
#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"

#include <QUuid>
#include <cmath>
#include <memory>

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
    // The default size goes through the same check as an asked one. A kind with an empty list of
    // offered sizes accepts whatever was chosen.
    WidgetSize size = request.size.value_or(definition->metadata.defaultSize);
    if (!offered.isEmpty() && !offered.contains(size))
        size = GridStore::nearest(size, offered);
    // A retired kind becomes its successor here (WidgetInstance applies the rule).
    WidgetInstance instance(QUuid::createUuid(), request.kind, size);
    // The given settings replace the instance's whole map and are not merged into it. An empty map
    // counts as none and leaves what the constructor set.
    if (request.settings && !request.settings->isEmpty())
        instance.settings = *request.settings;
    return instance;
}

std::optional<WidgetPictureDrawing> Snapshot::drawWidget(const WidgetPictureRequest& request, QString* why)
{
    auto fail = [why](const QString& reason) -> std::optional<WidgetPictureDrawing> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    auto instance = pictureInstance(request);
    if (!instance)
        return fail(QStringLiteral("unknown widget kind"));

    // Stays an invalid colour when none is asked for, which is how the stage is told to keep the
    // painted wallpaper.
    QColor wallpaper;
    if (request.wallpaperColor) {
        wallpaper = QColor::fromString(request.wallpaperColor->trimmed());
        if (!wallpaper.isValid())
            return fail(QStringLiteral("the wallpaper colour names no colour"));
        // A colour text may carry transparency, but the stage is rendered as an opaque picture.
        // "#80FF0000" becomes plain red, and "transparent" becomes black.
        wallpaper.setAlpha(255);
    }
    QString reason;
    auto stores = CaptureStores::make({}, &reason);
    if (!stores)
        return fail(reason);
    // The stores have to be declared before the root widget below: the environment points into
    // them, and the widgets must be destroyed first.
    stores->theme->setGlassClear(request.clear);
    // An asked tint also tints the tile's own look: the look goes to the
    // store, where the tint can take it, instead of bringing its own.
    if (request.tintGiven && instance->settings) {
        WidgetSettings settings = *instance->settings;
        if (const auto look = GlassLooks::override(settings)) {
            GlassLooks::apply(*stores->theme, *look);
            // Left in place, the setting would still override the store for this tile, and the
            // asked tint would not reach it.
            settings.remove(QStringLiteral("glass"));
            instance->settings = settings;
        }
    }
    // Comes after the look has been applied, so the requested tint has the last word over the one
    // the look brings.
    stores->theme->setGlassTint(request.tint);

    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.themeStore = stores->theme.get();
    environment.tickerReference = stores->clock.get();
    environment.services = ApplicationTileServices::forPreviews();
    environment.pinnedTime = SnapshotClock::pinned();

    WidgetPictureDrawing drawing;
    std::unique_ptr<QWidget> root;
    WidgetHostView* tile = nullptr;
    if (request.bare) {
        environment.colorScheme = ColorScheme::dark;
        tile = new WidgetHostView(*instance, false, environment);
        root.reset(tile);
        // The flag asks for an opaque picture. It is false here to keep the transparency around
        // the tile, and renderWidget passes the matching value when it writes.
        drawing.image = PictureWriter::render(tile, request.scale, false, &reason);
    } else {
        // The tile knows its own frame; the wallpaper margin goes around it.
        tile = new WidgetHostView(*instance, false, environment);
        const QSizeF tileSize = tile->tileSize();
        auto* stage = new CaptureWallpaper(QSizeF(tileSize.width() + 2 * kMargin, tileSize.height() + 2 * kMargin),
                                           wallpaper);
        root.reset(stage);
        // The tile's widget size is rounded up to whole points while the stage keeps the exact
        // size: a 170.5-point tile gets a 171-point widget on a 218.5-point stage.
        stage->place(tile, QRect(int(kMargin), int(kMargin), int(std::ceil(tileSize.width())),
                                 int(std::ceil(tileSize.height()))));
        drawing.image = PictureWriter::render(stage, request.scale, true, &reason);
    }
    if (drawing.image.isNull())
        return fail(reason);

    // Read after painting: a tile lays its body out at its final size when it paints.
    const double s = request.scale;
    // Maps a rectangle from a widget's own points to picture pixels. With the margin and scale 2,
    // a text at (10, 12) in a body at the tile's corner lands at ((24 + 10) × 2, (24 + 12) × 2) =
    // (68, 72). In a bare picture the root is the tile itself, so no margin is added.
    auto toPicture = [&](const QWidget* from, const QRectF& r) {
        const QPointF at = from->mapTo(root.get(), QPointF(0, 0)) + r.topLeft();
        return QRectF(at * s, r.size() * s);
    };
    drawing.tile = toPicture(tile, QRectF(QPointF(0, 0), QSizeF(tile->size())));
    for (const TileView* body : tile->findChildren<TileView*>()) {
        const kit::Layout* layout = body->laidOutBody();
        // A body without a layout has no texts to report, and a hidden one is not in the picture.
        // Visibility is asked relative to the root, so it does not depend on the root being shown
        // on screen.
        if (!layout || !body->isVisibleTo(root.get()))
            continue;
        for (const kit::Layout::TextFrame& t : layout->texts())
            drawing.texts.append({t.id, t.lines, toPicture(body, t.rect), t.pointSize, t.bold, t.opacity});
    }
    // A tile that says why it shows nothing says it in a notice of its own.
    for (const WidgetNotice* notice : tile->findChildren<WidgetNotice*>()) {
        const kit::Layout* layout = notice->laidOut();
        if (!layout || !notice->isVisibleTo(root.get()))
            continue;
        for (const kit::Layout::TextFrame& t : layout->texts())
            drawing.texts.append({t.id, t.lines, toPicture(notice, t.rect), t.pointSize, t.bold, t.opacity});
    }
    return drawing;
}

CaptureResult Snapshot::renderWidget(const WidgetPictureRequest& request)
{
    QString why;
    const auto drawing = drawWidget(request, &why);
    if (!drawing)
        return CaptureResult::failed(why);
    // Bare pictures are written with their transparency, the others as opaque.
    if (!PictureWriter::writeImage(drawing->image, request.path, !request.bare, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
