/*
 * Renders a widget kind's interaction demo as a row of still pictures. The script is turned into a
 * list of moments, and each moment gets a newly built host view on a wallpaper stage, is rendered
 * to its own image and then painted over with either the map or the frozen pointer. The finished
 * cells are pasted into one strip and written. Geometry is kept in points throughout and becomes
 * pixels only through `kDemoScale`, and the first failure ends the run before anything is written.
 */
#include "DemoPicture.h"

#include "CaptureStores.h"
#include "CaptureWallpaper.h"
#include "PictureWriter.h"
#include "host/InteractionDemoLayer.h"
#include "host/InteractionDemoPlayer.h"
#include "host/WidgetHostView.h"
#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/InteractionDemo.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"

#include <QPainter>
#include <QUuid>
#include <cmath>
#include <memory>

namespace qv {

namespace {

constexpr double kDemoScale = 1.5;
constexpr double kCellMargin = 35; // (cell - tile) / 2
constexpr double kDemoGap = 6;

// The tenths grid and the beats' numbers over the first tile.
void paintDemoMap(QPainter& p, QSizeF tile, const InteractionDemo& demo)
{
    // Saved and restored because the pen, brush and font set below would otherwise stay with the
    // caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 1; i <= 9; ++i) {
        QColor yellow(Qt::yellow);
        yellow.setAlphaF(i == 5 ? 0.8f : 0.4f);
        p.setPen(QPen(yellow, 0.5));
        const double x = tile.width() * i / 10, y = tile.height() * i / 10;
        p.drawLine(QPointF(x, 0), QPointF(x, tile.height()));
        p.drawLine(QPointF(0, y), QPointF(tile.width(), y));
    }
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    for (int b = 0; b < demo.beats.size(); ++b) {
        const QPointF at = demo.beats.at(b).at;
        // A beat's point is a share of the tile, not a position in points: (0.5, 0.25) on a 200 ×
        // 100 tile is centred at (100, 25), so its 14-point disc starts at (93, 18).
        const QRectF label(at.x() * tile.width() - 7, at.y() * tile.height() - 7, 14, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::yellow);
        p.drawEllipse(label);
        p.setPen(Qt::black);
        p.drawText(label, Qt::AlignCenter, QString::number(b + 1));
    }
    p.restore();
}

} // namespace

CaptureResult Snapshot::renderInteractionDemo(const QString& path, const QString& kind, std::optional<WidgetSize> size)
{
    if (!WidgetRegistry::definition(kind))
        return CaptureResult::failed(QStringLiteral("unknown widget kind"));
    QString why;
    auto stores = CaptureStores::make({}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    stores->theme->setGlassClear(false);
    stores->theme->setGlassTint(GlassTint::dark);

    // A kind without a script gets one with its preview size and no beats, which leaves the map as
    // the only cell. The caller's size, when given, wins over the script's.
    InteractionDemo demo = InteractionDemo::script(kind).value_or(InteractionDemo{WidgetRegistry::previewSize(kind), {}, {}});
    if (size)
        demo.size = *size;
    // A retired kind becomes its successor (the instance applies the rule).
    const WidgetInstance first(QUuid::createUuid(), kind, demo.size, 0, 0, -1, -1, {}, {}, demo.settings);
    // Read back because the instance may have settled on another size than the one asked for.
    demo.size = first.size;

    ViewEnvironment environment;
    environment.showsDemoContent = true;
    environment.interactionDemo = true;
    environment.colorScheme = ColorScheme::dark;
    environment.themeStore = stores->theme.get();
    environment.tickerReference = stores->clock.get();
    environment.services = ApplicationTileServices::forPreviews();
    environment.pinnedTime = SnapshotClock::pinned();

    // The map cell first, then every moment of every beat in order.
    QList<std::optional<DemoState>> moments{std::nullopt};
    // A beat without frames still counts as one moment, at frame 0. Two beats with 3 and 0 frames
    // therefore give 1 + 3 + 1 = 5 cells, the map included.
    for (int b = 0; b < demo.beats.size(); ++b)
        for (int f = 0; f < std::max<qsizetype>(1, demo.beats.at(b).frames.size()); ++f)
            moments.append(InteractionDemoPlayer::still(demo, b, f));

    QList<QImage> cells;
    QSizeF cellSize;
    for (const std::optional<DemoState>& moment : moments) {
        WidgetInstance instance = first;
        // Each still shows the settings its moment has reached, while the map shows the ones the
        // script starts with.
        instance.settings = moment ? moment->tileSettings() : demo.settings;
        auto* tile = new WidgetHostView(instance, false, environment);
        const QSizeF tileSize = tile->tileSize();
        cellSize = QSizeF(tileSize.width() + 2 * kCellMargin, tileSize.height() + 2 * kCellMargin);
        std::unique_ptr<CaptureWallpaper> stage = std::make_unique<CaptureWallpaper>(cellSize);
        // The size is rounded up, so a tile with a fractional size keeps its last partial point.
        stage->place(tile, QRect(int(kCellMargin), int(kCellMargin), int(std::ceil(tileSize.width())),
                                 int(std::ceil(tileSize.height()))));
        QImage cell = PictureWriter::render(stage.get(), kDemoScale, true, &why);
        if (cell.isNull())
            return CaptureResult::failed(why);
        {
            // Painted after the tile, which lays its controls out as it paints.
            QPainter p(&cell);
            // The cell is an image in pixels, and this lets the overlay be drawn in points with
            // the tile's top left corner as origin. The clip is set after the shift, hence its
            // negative start; it spans the whole cell, so a pointer may reach into the margin.
            p.scale(cell.width() / cellSize.width(), cell.height() / cellSize.height());
            p.translate(kCellMargin, kCellMargin);
            p.setClipRect(QRectF(-kCellMargin, -kCellMargin, cellSize.width(), cellSize.height()));
            if (moment)
                InteractionDemoLayer::paintStill(p, *moment, tileSize, tile->demoAnchors(), 1);
            else
                paintDemoMap(p, tileSize, demo);
        }
        cells.append(cell);
    }

    // The strip has a gap between cells and one at either end. Three cells 240 points wide give
    // 246 × 3 − 6 + 12 = 744 points, or 1116 pixels. One cell size stands for all, and the map
    // makes sure there is at least one.
    const QSizeF strip((cellSize.width() + kDemoGap) * cells.size() - kDemoGap + 2 * kDemoGap,
                       cellSize.height() + 2 * kDemoGap);
    QImage picture(QSize(int(std::ceil(strip.width() * kDemoScale)), int(std::ceil(strip.height() * kDemoScale))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    {
        QPainter p(&picture);
        double x = kDemoGap;
        for (const QImage& cell : cells) {
            // Rounded so that each cell lands on whole pixels and is not blurred by a fractional
            // offset: with 241-point cells the second starts at 253 × 1.5 = 379.5 and is put at
            // 380.
            p.drawImage(QPointF(std::round(x * kDemoScale), std::round(kDemoGap * kDemoScale)), cell);
            x += cellSize.width() + kDemoGap;
        }
    }
    if (!PictureWriter::writeImage(picture, path, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
