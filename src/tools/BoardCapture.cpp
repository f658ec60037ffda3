/*
 * Renders widget boards to pictures without a visible desktop. A request may first be filled from
 * a preset; renderBoard() then prepares capture stores and a wallpaper, drawBoard() composes tiles
 * over the backdrop, and the result is written to the path. renderShare() takes another way: it
 * hands a built-in board to BoardPicture. Failures travel back as text in `why`, which the two
 * render functions turn into a failed result.
 */
#include "BoardCapture.h"

#include "BoardComposition.h"
#include "BoardPicture.h"
#include "CaptureStores.h"
#include "liquid/DesktopWallpaper.h"
#include "PictureWriter.h"
#include "look/ThemeStore.h"
#include "model/PlacementGeometry.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetShowcase.h"
#include "services/backup/LayoutShare.h"

#include <QDateTime>
#include <QImageReader>
#include <QUuid>
#include <cmath>

namespace qv {

// A missing, infinite, NaN, zero or negative side becomes the default; a larger one than the
// composition allows is cut to its maximum.
double BoardCaptureRequest::canvasSide(const std::optional<double>& given)
{
    if (!given || !std::isfinite(*given) || *given <= 0)
        return defaultSide;
    return std::min(*given, BoardComposition::maxCanvasSide);
}

// Replaces the request's layout, size and fit with those of the preset. The canvas takes the shape
// of the preset picture and grows in one direction until the whole grid and its insets fit.
void BoardCaptureRequest::layPreset(const DesktopPreset& preset)
{
    using PlacementGeometry::pitch;
    using PlacementGeometry::span;
    int cols = 1;
    int rowCount = 1;
    for (const DesktopPreset::Entry& e : preset.entries) {
        // The far edge of each entry counts: one at column 2 that is 2 columns wide needs 4
        // columns.
        cols = std::max(cols, e.col + columns(e.size));
        rowCount = std::max(rowCount, e.row + rows(e.size));
    }
    const double inset = PlacementGeometry::presetInset;
    const QSizeF used(span(cols) + 2 * inset, span(rowCount) + 2 * inset);
    const double aspect = presetPictureWidth / presetPictureHeight;
    // With an aspect of 1.5, a used area of 600 × 500 gives 750 × 500, and one of 900 × 400 gives
    // 900 × 600, so neither direction is ever too small.
    width = std::max(used.width(), used.height() * aspect);
    height = width / aspect;
    // Centres the grid without its insets; as the canvas includes them, at least one inset remains
    // on every side.
    const QPointF origin((width - span(cols)) / 2, (height - span(rowCount)) / 2);
    layout.clear();
    for (const DesktopPreset::Entry& e : preset.entries)
        layout.append({e.kind, e.size, origin.x() + e.col * pitch, origin.y() + e.row * pitch, e.settings});
    fitTo = QSize(int(presetPictureWidth), int(presetPictureHeight));
}

namespace {

// Empty for a missing path as well as for a file that cannot be decoded; renderBoard() tells the
// two apart by the path.
std::optional<QImage> readWallpaper(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QImageReader reader(path);
    QImage image = reader.read();
    // A failed read gives a null image.
    if (image.isNull())
        return std::nullopt;
    return image;
}

LayoutShare::Board calmDesk()
{
    LayoutShare::Board board;
    board.format = 1;
    board.app = LayoutShare::appName;
    board.appVersion = QStringLiteral("2.6.0");
    board.name = QStringLiteral("Calm desk");
    board.createdAt = QDateTime::currentDateTimeUtc();
    board.width = 636;
    board.height = 420;
    for (const ShowcaseEntry& row : WidgetShowcase::cast(Showcase::calmDesk)) {
        // Only kinds this build knows; held kinds are left out unless shown.
        if (WidgetRegistry::definition(row.kind))
            board.items.append({row.kind, row.slot.size, row.slot.at.x(), row.slot.at.y(),
                                row.slot.settings.isEmpty() ? std::nullopt : std::optional<WidgetSettings>(row.slot.settings)});
    }
    return board;
}

} // namespace

QImage Snapshot::drawBoard(const BoardCaptureRequest& request, ThemeStore* theme, TickCoordinator* clock,
                          const QImage& wallpaper, QString* why)
{
    // The sides are limited here again, whatever the request holds, before any memory is taken for
    // the backdrop.
    const QSizeF canvas(BoardCaptureRequest::canvasSide(request.width), BoardCaptureRequest::canvasSide(request.height));
    const QImage backdrop = BoardComposition::renderBackdrop(canvas, wallpaper, request.scale);
    if (backdrop.isNull()) {
        if (why)
            *why = QStringLiteral("the picture would be too large");
        return {};
    }
    QList<BoardComposition::Tile> tiles;
    for (const BoardCaptureRequest::Entry& entry : request.layout) {
        // One bad entry is skipped and the others are still drawn. The finite tests are needed on
        // their own, because a NaN offset compares false with the limit and would slip through.
        if (!std::isfinite(entry.x) || !std::isfinite(entry.y) || std::abs(entry.x) > LayoutShare::maxOffset
            || std::abs(entry.y) > LayoutShare::maxOffset)
            continue;
        // Every tile gets a fresh id, so the same kind may appear several times. An entry's own
        // settings win over those of the request.
        tiles << BoardComposition::Tile{
            WidgetInstance(QUuid::createUuid(), entry.kind, entry.size, 0, 0, -1, -1, {}, {},
                           entry.settings ? entry.settings : request.settings),
            QPointF(entry.x, entry.y)};
    }
    BoardComposition::Spec spec;
    spec.canvas = canvas;
    spec.backdrop = backdrop;
    spec.scale = request.scale;
    spec.space = QStringLiteral("glassBoard");
    spec.theme = theme;
    spec.ticker = clock;
    BoardComposition composition(spec, tiles);
    // Drawn at full size first: widgets painted below one pixel a point lose their detail.
    const QImage full = PictureWriter::render(&composition, request.scale, true, why);
    if (full.isNull() || !request.fitTo)
        return full;
    // The aspect is not kept, so the result has exactly the requested size. A layout from
    // layPreset() already has that shape and is not visibly stretched.
    return full.scaled(*request.fitTo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

CaptureResult Snapshot::renderBoard(const BoardCaptureRequest& request)
{
    QString why;
    auto stores = CaptureStores::make({std::nullopt, CaptureStores::Glass::capture, false}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    stores->theme->setGlassStyle(request.style);
    // Without a tint the store keeps the one it has.
    if (request.tint)
        stores->theme->setGlassTint(*request.tint);
    const auto wallpaper = readWallpaper(request.wallpaperPath);
    if (!wallpaper)
        return CaptureResult::failed(request.wallpaperPath.isEmpty() ? QStringLiteral("no wallpaper given")
                                                                     : QStringLiteral("the wallpaper is no picture"));
    const QImage picture = drawBoard(request, stores->theme.get(), stores->clock.get(), *wallpaper, &why);
    // `why` is filled by whichever of the two steps failed, since writing is not tried on a null
    // picture.
    if (picture.isNull() || !PictureWriter::writeImage(picture, request.path, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

CaptureResult Snapshot::renderShare(const ShareCaptureRequest& request)
{
    QString why;
    auto stores = CaptureStores::make({std::nullopt, CaptureStores::Glass::capture, false}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    // The backdrop is a thumbnail of the desktop's wallpaper, so unlike renderBoard() this needs
    // no wallpaper path.
    if (!BoardPicture::render(calmDesk(), stores->theme.get(), stores->clock.get(), request.path, request.scale,
                              DesktopWallpaper::thumbnail(BoardPicture::desktopPicturePixels), &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
