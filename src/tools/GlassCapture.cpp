/*
 * Draws the glass pictures: a board of tiles, a hero picture in three castings, and a sheet of sky
 * stills. Board and hero differ in canvas, tile list and how they treat a missing wallpaper, then
 * share one composing step that makes the stores, sets the glass, renders the backdrop and writes
 * the tiles over it. The sky sheet needs no stores and paints its cells directly. Each path ends
 * in a result that is either written or failed with a reason.
 */
#include "GlassCapture.h"

#include "BoardComposition.h"
#include "CaptureStores.h"
#include "PictureWriter.h"
#include "liquid/DesktopWallpaper.h"
#include "look/LiveBackdropView.h"
#include "look/ThemeStore.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetShowcase.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QUuid>
#include <QWidget>
#include <cmath>

namespace qv {

namespace {

using S = WidgetSize;
constexpr double kHeroPitch = 108;
constexpr int kGlassPictureCap = 3000;
// Pictures larger than this are refused, not decoded.
constexpr int kGlassDecodeMiB = 256;

std::optional<QImage> readPicture(const QString& path)
{
    // Folders and missing paths stop here, before a reader is made.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QImageReader reader(path);
    // Turns photos by their stored orientation, so a picture taken sideways comes out upright.
    reader.setAutoTransform(true);
    // The limit belongs to the whole process, not to this reader. It is therefore put back right
    // after the read and before the null test, so a failed read restores it too.
    const int previous = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(kGlassDecodeMiB);
    QImage image = reader.read();
    QImageReader::setAllocationLimit(previous);
    if (image.isNull())
        return std::nullopt;
    return image;
}

QList<GlassCaptureRequest::Entry> laid(Showcase showcase, QPointF origin)
{
    QList<GlassCaptureRequest::Entry> out;
    for (const ShowcaseEntry& c : WidgetShowcase::cast(showcase)) {
        const QString& kind = c.kind;
        S size = c.slot.size;
        // A size the kind does not allow is replaced by the kind's default. A kind without a
        // definition keeps the size from the showcase and is still added.
        if (const auto definition = WidgetRegistry::definition(kind);
            definition && !definition->metadata.allowedSizes.contains(size))
            size = definition->metadata.defaultSize;
        // Positions here are cells, rounded to whole ones before they are multiplied: cell (2, 1)
        // from the origin (50, 268) lands at (266, 376).
        const QPoint cell = c.slot.at.toPoint();
        out.append({kind, size, QPointF(origin.x() + kHeroPitch * cell.x(), origin.y() + kHeroPitch * cell.y())});
    }
    return out;
}

CaptureResult compose(const GlassCaptureRequest& request, const QSizeF& canvas, const std::optional<QImage>& picture,
                      const QList<GlassCaptureRequest::Entry>& entries, bool liquidBackdrop)
{
    QString why;
    auto stores = CaptureStores::make({std::nullopt, CaptureStores::Glass::capture, false}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    stores->theme->setGlassStyle(request.style);
    // A strength that is NaN or infinite is treated as not given, and the theme's own stays.
    if (request.strength && std::isfinite(*request.strength))
        stores->theme->setGlassStrength(*request.strength);
    if (request.tint)
        stores->theme->setGlassTint(*request.tint);
    // The same scale goes to the backdrop, the composition and the writer, so the backdrop's
    // pixels line up with the picture's.
    const QImage backdrop = BoardComposition::renderBackdrop(canvas, picture, request.scale);
    if (backdrop.isNull())
        return CaptureResult::failed(QStringLiteral("the backdrop could not be drawn"));
    QList<BoardComposition::Tile> tiles;
    // Each tile gets a new id, so two entries of the same kind remain separate instances.
    for (const auto& e : entries)
        tiles << BoardComposition::Tile{WidgetInstance(QUuid::createUuid(), e.kind, e.size, 0, 0, -1, -1, {}, {}, {}), e.at};
    BoardComposition::Spec spec;
    spec.canvas = canvas;
    spec.backdrop = backdrop;
    spec.scale = request.scale;
    spec.space = QStringLiteral("glassBoard");
    spec.liquidBackdrop = liquidBackdrop;
    spec.theme = stores->theme.get();
    spec.ticker = stores->clock.get();
    BoardComposition composition(spec, tiles);
    if (!PictureWriter::writePNG(&composition, request.path, request.scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

// The sheet of live sky stills.
class LiveBackdropSheet : public QWidget {
public:
    static constexpr double cellWidth = 360, cellHeight = 225, gap = 6;
    QSize sizeHint() const override
    {
        // Gaps between the cells plus one at each outer side: 3 × 360 + 4 × 6 = 1104 wide and 2 ×
        // 225 + 3 × 6 = 468 high.
        return QSize(int(3 * cellWidth + 2 * gap + 2 * gap), int(2 * cellHeight + gap + 2 * gap));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        struct Moment {
            double hour;
            std::optional<LiveBackdropCondition> condition;
        };
        const Moment moments[] = {{6.4, std::nullopt},  {12.5, LiveBackdropCondition::clouds},
                                  {17.8, std::nullopt}, {20.5, LiveBackdropCondition::rain},
                                  {23.5, std::nullopt}, {14.0, LiveBackdropCondition::snow}};
        // Read once per painting, so all six cells share one day even if midnight passes
        // meanwhile.
        const QDateTime start = QDate::currentDate().startOfDay();
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 6; ++i) {
            // Three cells to a row, by remainder and whole division: i = 4 is column 1 of row 1,
            // at x = 372 and y = 237.
            const QRectF cell(gap + (i % 3) * (cellWidth + gap), gap + (i / 3) * (cellHeight + gap), cellWidth, cellHeight);
            LiveBackdropView::Scene scene;
            // Plain seconds from the calendar's start of day, also across a clock change.
            scene.date = start.addMSecs(qint64(std::llround(moments[i].hour * 3600.0 * 1000.0)));
            // 24840 seconds are 6:54 and 65520 are 18:12, counted from the start of the day like
            // the moments. The still for 6.4 hours thus falls 30 minutes before sunrise, and the
            // one for 17.8 falls 24 minutes before sunset.
            scene.sunrise = start.addSecs(24840);
            scene.sunset = start.addSecs(65520);
            scene.condition = moments[i].condition;
            scene.time = 5;
            // Restoring after each cell drops its shift and clip; otherwise the shifts would add
            // up and the clips would cut away later cells.
            p.save();
            p.translate(cell.topLeft());
            p.setClipRect(QRectF(QPointF(), cell.size()));
            LiveBackdropView::paint(p, cell.size(), scene);
            p.restore();
        }
    }
};

} // namespace

QList<GlassCaptureRequest::Entry> GlassCaptureRequest::boardTiles()
{
    QList<Entry> out;
    // Positions are passed on unchanged as canvas points, and sizes are not checked against the
    // kind, unlike in the hero's layout.
    for (const ShowcaseEntry& c : WidgetShowcase::cast(Showcase::glassBoard))
        out.append({c.kind, c.slot.size, c.slot.at});
    return out;
}

QList<GlassCaptureRequest::Entry> GlassCaptureRequest::heroTiles(bool big, bool best)
{
    // When both flags are set, `big` wins.
    if (big)
        return laid(Showcase::glassHeroBig, {130, 300});
    if (best)
        return laid(Showcase::glassHeroBest, {50, 268});
    return laid(Showcase::glassHero, {50, 268});
}

CaptureResult Snapshot::renderGlassBoard(const GlassCaptureRequest& request)
{
    // The given picture, else the desktop's, else the painted wallpaper.
    std::optional<QImage> picture = readPicture(request.wallpaperPath);
    if (!picture)
        picture = DesktopWallpaper::thumbnail(kGlassPictureCap);
    return compose(request, QSizeF(1200, 760), picture, GlassCaptureRequest::boardTiles(), request.picture);
}

CaptureResult Snapshot::renderGlassHero(const GlassCaptureRequest& request)
{
    const auto picture = readPicture(request.wallpaperPath);
    // Nothing stands in for a missing wallpaper here, while the board falls back to the desktop's.
    // The reason tells an empty path from a file that could not be read.
    if (!picture)
        return CaptureResult::failed(request.wallpaperPath.isEmpty() ? QStringLiteral("no wallpaper given")
                                                                     : QStringLiteral("the wallpaper is no picture"));
    return compose(request, QSizeF(1600, 1000), picture, GlassCaptureRequest::heroTiles(request.big, request.best), true);
}

CaptureResult Snapshot::renderLiveBackdrop(const QString& path, double scale)
{
    LiveBackdropSheet sheet;
    // The sheet has no parent or layout to size it, so it takes its own size hint before it is
    // drawn.
    sheet.resize(sheet.sizeHint());
    QString why;
    if (!PictureWriter::writePNG(&sheet, path, scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
