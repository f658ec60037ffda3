/*
 * Lays out widget tiles on a wallpaper as an off-screen board and writes the starter arrangement
 * as a picture. The constructor does all the work: it picks the instances, fixes the grid's size,
 * creates the wallpaper at the resulting size hint and then places one host view per instance.
 * Theme, clock and grid are borrowed, so they must outlive the board.
 */
#include "SnapshotBoard.h"

#include "CaptureStores.h"
#include "CaptureWallpaper.h"
#include "PictureWriter.h"
#include "host/LiquidPreviewBackdrop.h"
#include "host/WidgetHostView.h"
#include "model/GridStore.h"
#include "model/PlacementGeometry.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"

#include <cmath>

namespace qv {

SnapshotBoard::SnapshotBoard(ThemeStore* theme, TickCoordinator* ticker, GridStore* grid, Margins margins,
                             std::optional<int> rows, std::optional<int> columns,
                             std::optional<QList<WidgetInstance>> placed, bool previewWallpaper, QWidget* parent)
    : QWidget(parent)
    , m_margins(margins)
{
    QList<WidgetInstance> instances;
    // An explicit list is taken as it is. Otherwise page 0 of the grid is used, without instances
    // whose column or row is negative; with neither, the board shows wallpaper only.
    if (placed) {
        instances = *placed;
    } else if (grid) {
        for (const WidgetInstance& instance : grid->instances(0))
            if (instance.col >= 0 && instance.row >= 0)
                instances << instance;
    }
    // Missing counts fall back to 8 columns and to the grid's own rows, or 3 without a grid; zero
    // or negative counts become 1.
    const int gw = std::max(1, columns.value_or(8));
    const int gh = std::max(1, rows.value_or(grid ? grid->displayRows(0) : 3));
    // Must be set before the wallpaper is made, since sizeHint() adds the margins to it.
    m_gridSize = QSizeF(PlacementGeometry::span(gw), PlacementGeometry::span(gh));

    CaptureWallpaper* wallpaper = nullptr;
    LiquidPreviewBackdrop* preview = nullptr;
    if (previewWallpaper) {
        preview = new LiquidPreviewBackdrop(QStringLiteral("filmBoard"), QSizeF(sizeHint()), this);
        preview->setGeometry(QRect(QPoint(), sizeHint()));
    } else {
        wallpaper = new CaptureWallpaper(QSizeF(sizeHint()), this);
        wallpaper->setGeometry(QRect(QPoint(), sizeHint()));
    }
    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.themeStore = theme;
    environment.tickerReference = ticker;
    environment.services = ApplicationTileServices::forPreviews();
    // Read once, so all tiles are given the same pinned time.
    environment.pinnedTime = SnapshotClock::pinned();

    // The grid sits between the margins, moved down by half their difference.
    const QPointF origin(m_margins.padH, m_margins.padTop);
    for (const WidgetInstance& instance : instances) {
        const QSizeF span = nominalPoints(instance.size);
        const QPointF at = origin + QPointF(instance.col * PlacementGeometry::pitch, instance.row * PlacementGeometry::pitch);
        // With default margins, column 2 and row 1 start at 28 + 216 = 244 and 28 + 108 = 136. The
        // position is rounded to the nearest point, while the size is rounded up so that a
        // fractional span is not cut.
        const QRect cell(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))),
                         QSize(int(std::ceil(span.width())), int(std::ceil(span.height()))));
        if (preview) {
            // The copy carries the preview's backdrop, and the tile becomes a child of the
            // preview, which then owns it and draws beneath it.
            ViewEnvironment own = environment;
            own.liquidBackdrop = preview->source();
            auto* tile = new WidgetHostView(instance, false, own, preview);
            tile->setGeometry(cell);
        } else {
            wallpaper->place(new WidgetHostView(instance, false, environment), cell);
        }
    }
}

QSize SnapshotBoard::sizeHint() const
{
    // The default 8 columns span 852 points, which with 28 on either side makes 908.
    return QSize(int(std::ceil(m_gridSize.width() + 2 * m_margins.padH)),
                 int(std::ceil(m_gridSize.height() + m_margins.padTop + m_margins.padBottom)));
}

CaptureResult Snapshot::renderPreview(const PreviewPictureRequest& request)
{
    // The preview keeps the look the user's preferences hold: no glass settings.
    QString why;
    const auto stores = CaptureStores::make({request.themeID, CaptureStores::Glass::preferences, true}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    // Declared after the stores, so the board is destroyed before the objects it points to.
    SnapshotBoard board(stores->theme.get(), stores->clock.get(), stores->grid.get(), SnapshotBoard::Margins{});
    if (!PictureWriter::writePNG(&board, request.path, request.scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
