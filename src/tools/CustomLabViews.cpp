#include "CustomLabViews.h"

#include "CaptureStores.h"
#include "PictureWriter.h"
#include "custom/lab/CustomWidgetLab.h"
#include "custom/view/CustomWidgetMeasure.h"
#include "custom/view/CustomWidgetView.h"
#include "look/PreviewWallpaper.h"
#include "look/ThemeStore.h"
#include "ui/custom/CustomDemoTile.h"
#include "ui/custom/CustomWidgetsPaneModel.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace qv::CustomLabViews {

namespace {

// The sheet as one view, so that the picture writer draws it like any capture.
class SheetView : public QWidget {
public:
    SheetView(CustomWidgetDefinition widget, SheetLayout layout)
        : m_widget(std::move(widget)), m_layout(std::move(layout))
    {
        resize(sizeHint());
    }
    QSize sizeHint() const override { return m_layout.size.toSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        PreviewWallpaper::paint(p, m_layout.size);
        for (qsizetype i = 0; i < m_layout.frames.size(); ++i)
            CustomDemoTile::paint(p, m_layout.frames[i], {m_widget, m_layout.sizes[i], true, false, true});
    }

private:
    CustomWidgetDefinition m_widget;
    SheetLayout m_layout;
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
    if (!tiles.isEmpty())
        width += sheetSpacing * double(tiles.size() - 1);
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
    // The demo tile draws the widget's sample look; it reads no values.
    Q_UNUSED(values);
    SheetView view(widget, sheetLayout(widget));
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
