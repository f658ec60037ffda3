#pragma once

#include "custom/document/CustomElement.h"
#include "custom/values/CustomJSON.h"
#include "kit/Font.h"
#include "kit/View.h"
#include "model/WidgetSize.h"

#include <QHash>
#include <QRectF>
#include <QUuid>
#include <QSizeF>
#include <QStringList>
#include <optional>

namespace qv {

struct CustomDrawContext;

// The list element of a custom widget: one line per entry of a list in its
// data, or one table row per entry with a cell per column; as many as its
// line limit shows, scrolled one entry per wheel step on a live tile, with a
// thin thumb at the trailing edge once scrolled. Pictures show the top.
namespace CustomLists {

// What one tile keeps of its sorted or filtered lists between layouts: a
// sorted list is sorted again only when its answer or the element changes; a
// filtered one (its filter may read any value) once a layout.
struct Memo {
    quint64 layout = 0; // the tile counts its layouts here
    struct Kept {
        CustomElement element;
        std::optional<CustomJSON> document; // held, so its tree is the one compared
        quint64 layout = 0;
        QList<CustomJSON> chosen;
    };
    QHash<QUuid, Kept> kept;
};

struct Window {
    qsizetype count = 0;  // entries after filter and sort
    int limit = 1;        // entries shown at once
    qsizetype offset = 0; // the first shown, never past the last full page
};
Window window(qsizetype count, int limit, qsizetype scrolled);
// Where `steps` wheel steps move the first shown entry (a step down shows the next).
qsizetype stepped(const Window& window, int steps);
// The thumb in a list of `size`: 2 wide at the trailing edge, max(H × limit ÷ count, 8)
// tall; none before the list was scrolled or when every entry shows.
std::optional<QRectF> thumbRect(const QSizeF& size, const Window& window);

// The list text size: the style's points (caption's without one) by the
// tile's factor, rounded, times fit; never below 6.5. The element's scale does not enter.
double fontSize(const CustomElement& element, WidgetSize size, double fit);
// How much lines must shrink to fit `width` (0.75 at least; 1 with no width).
double lineScale(const QStringList& lines, double fontSize, kit::Weight weight, double width);

// `elementSize` is the element's own text size (spacing and the "—" of an empty list).
kit::View view(const CustomElement& element, const CustomDrawContext& context, double fit, double widthShare,
               double elementSize);

} // namespace CustomLists
} // namespace qv
