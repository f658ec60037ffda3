#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomValueBag.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace qv {

// The test bench's drawing: the sheet of a custom widget's tiles and the
// measures of its fill, installed into the bench for the command-line modes.
namespace CustomLabViews {

inline constexpr int maxSheetTiles = 5;
inline constexpr double sheetSpacing = 22;
inline constexpr double sheetPadding = 26;

struct SheetLayout {
    QSizeF size;               // points, padding included
    QList<WidgetSize> sizes;   // the tiles drawn, in the widget's order
    QList<QRectF> frames;      // each tile's frame in the sheet
};
// One row of the first five sizes, vertically centred, at each size's
// natural tile size (an extra-large tile at its 1.4 scale).
SheetLayout sheetLayout(const CustomWidgetDefinition& widget);

// Writes the sheet at two pixels per point, opaque, on the preview wallpaper.
bool writeSheet(const CustomWidgetDefinition& widget, const std::optional<CustomValueBag>& values, const QString& path);

// Per size of the widget, the largest width and height shares its content
// fills over all faces, measured with the theme of fresh capture stores.
QList<QSizeF> fills(const CustomWidgetDefinition& widget, const CustomValueBag& values);

// Hands the drawing to the bench. Called once before a mode runs.
void install();

} // namespace CustomLabViews
} // namespace qv
