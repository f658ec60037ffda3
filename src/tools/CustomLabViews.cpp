/*
 * Draws the sheet of a custom widget's tiles and measures how far its content fills each size,
 * both on behalf of the bench. `install` hands over the functions; a sheet then goes from
 * `writeSheet` through `sheetLayout`, which does all the arithmetic, into a `SheetView` with one
 * child widget per frame, and ends in the picture writer. The tiles are given raw pointers into
 * the capture stores, so the stores must outlive the view. Measuring shares no state with the
 * sheet and opens stores of its own.
 */
#include "CustomLabViews.h"

#include "CaptureStores.h"
#include "PictureWriter.h"
#include "custom/lab/CustomWidgetLab.h"
#include "custom/view/CustomWidgetMeasure.h"
#include "custom/view/CustomWidgetView.h"
#include "look/PreviewWallpaper.h"
#include "look/ThemeStore.h"
#include "host/GlassTileModifier.h"
#include "host/ViewEnvironment.h"
#include "time/SnapshotClock.h"
#include "ui/custom/CustomWidgetsPaneModel.h"

#include <QPainter>
#include <QUuid>
#include <QWidget>
#include <algorithm>

namespace qv::CustomLabViews {

namespace {

// The sheet as one view, so that the picture writer draws it like any
// capture: the wallpaper, a glass plate per tile and on it the tile of the
// custom kind as the desktop lays it out, with the bench's values.
class SheetView : public QWidget {
public:
    // The body reads `m_layout` and not the parameter, which has been moved from by then. The
    // tiles are children of the view, so Qt deletes them with it and paints them after
    // `paintEvent`, on top of both glass passes.
    SheetView(const CustomWidgetDefinition& widget, const std::optional<CustomValueBag>& values, SheetLayout layout,
              CaptureStores& stores)
        : m_layout(std::move(layout))
    {
        resize(sizeHint());
        // The desktop's glass: never clear, never liquid, the capture's strength.
        m_glass.strength = stores.theme->glassStrength();
        m_glass.clear = stores.theme->glassClear();
        m_glass.liquid = false;
        m_glass.dark = true;
        const double pad = m_glass.padding().padding;
        const QString kind = widget.kind();
        for (qsizetype i = 0; i < m_layout.frames.size(); ++i) {
            ViewEnvironment environment;
            environment.snapshotMode = true;
            environment.colorScheme = ColorScheme::dark;
            environment.themeStore = stores.theme.get();
            environment.tickerReference = stores.clock.get();
            environment.pinnedTime = SnapshotClock::pinned();
            environment.widgetInstance = WidgetInstance(QUuid::createUuid(), kind, m_layout.sizes[i]);
            CustomWidgetView::Sources sources;
            // The lookup ignores the string it is given and returns a captured copy of this
            // definition, so the tile does not depend on the definition being saved anywhere.
            sources.definition = [widget](const QString&) -> std::optional<CustomWidgetDefinition> { return widget; };
            CustomRenderContext context;
            context.customWidgetDraft = widget;
            context.customLabValues = values;
            auto* tile = new CustomWidgetView(kind, m_layout.sizes[i], environment, std::move(sources), std::move(context), this);
            // The frame is the glass plate, and the tile sits inside it by the glass padding on
            // every side. `toAlignedRect` rounds outwards to whole points, so a fractional frame
            // does not cut the tile: a span from 26.5 to 100.5 becomes 26 to 101.
            tile->setGeometry(m_layout.frames[i].adjusted(pad, pad, -pad, -pad).toAlignedRect());
        }
    }
    QSize sizeHint() const override { return m_layout.size.toSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        PreviewWallpaper::paint(p, m_layout.size);
        for (const QRectF& frame : m_layout.frames) {
            m_glass.paintUnderlay(p, frame, 1);
            m_glass.paintOverlay(p, frame, 1);
        }
    }

private:
    SheetLayout m_layout;
    GlassTileModifier m_glass;
};

} // namespace

SheetLayout sheetLayout(const CustomWidgetDefinition& widget)
{
    SheetLayout layout;
    layout.sizes = widget.sizes.mid(0, maxSheetTiles);
    QList<QSizeF> tiles;
    double width = 0, tallest = 0;
    for (WidgetSize size : layout.sizes) {
        const QSizeF tile = CustomWidgetsPaneModel::naturalTileSize(size);
        tiles.append(tile);
        width += tile.width();
        tallest = std::max(tallest, tile.height());
    }
    // There is one gap fewer than there are tiles; without the check an empty list would subtract
    // a gap.
    if (!tiles.isEmpty())
        width += sheetSpacing * double(tiles.size() - 1);
    // Tiles of 100 × 100 and 200 × 200 give a width of 300 + 22 + 52 = 374 and a height of 252.
    // Their frames start at x 26 and 148, and the smaller one at y 26 + 50 = 76. A widget without
    // sizes gives a bare 52 × 52 sheet.
    layout.size = QSizeF(width + 2 * sheetPadding, tallest + 2 * sheetPadding);
    double x = sheetPadding;
    for (const QSizeF& tile : tiles) {
        layout.frames.append(QRectF(QPointF(x, sheetPadding + (tallest - tile.height()) / 2), tile));
        x += tile.width() + sheetSpacing;
    }
    return layout;
}

bool writeSheet(const CustomWidgetDefinition& widget, const std::optional<CustomValueBag>& values, const QString& path)
{
    auto stores = CaptureStores::make({});
    if (!stores)
        return false;
    // This has to happen before the view is built, because its constructor copies the glass values
    // out of the theme once.
    stores->theme->setGlassClear(false);
    SheetView view(widget, values, sheetLayout(widget), *stores);
    return PictureWriter::writePNG(&view, path, 2, true);
}

QList<QSizeF> fills(const CustomWidgetDefinition& widget, const CustomValueBag& values)
{
    QList<QSizeF> out;
    const auto stores = CaptureStores::make({});
    const Theme theme = stores ? stores->theme->current() : Theme::defaultTheme();
    const QList<CustomValueBag> faces = CustomWidgetMeasure::faces(widget, values);
    for (WidgetSize size : widget.sizes) {
        QSizeF largest(0, 0);
        for (const CustomValueBag& face : faces) {
            const QSizeF fill = CustomWidgetMeasure::fillOne(widget, size, face, theme);
            // Width and height are maximized apart, so the result may match no single face: fills
            // of 0.9 × 0.4 and 0.5 × 0.8 give 0.9 × 0.8. Without faces it stays 0 × 0, and the
            // list still has one entry per size.
            largest = QSizeF(std::max(largest.width(), fill.width()), std::max(largest.height(), fill.height()));
        }
        out.append(largest);
    }
    return out;
}

void install()
{
    CustomWidgetLab::Views views;
    views.sheet = &writeSheet;
    views.pictured = &CustomWidgetView::pictured;
    views.fills = &fills;
    CustomWidgetLab::setViews(std::move(views));
}

} // namespace qv::CustomLabViews
