/*
 * Measures a widget's rows off screen to decide which of its declared sizes suit it. faces lists
 * the value sets to try, contentSize lays out one of them, and fillOne and fitOne turn the result
 * into a share of the tile room or a fit step. filledSizes then keeps a size by its fullest face,
 * comfortableSizes by its tightest one. Each face and step costs a full layout, so the work grows
 * with sizes, faces and steps.
 */
#include "CustomWidgetMeasure.h"

#include "CustomRowsView.h"
#include "CustomTileMetrics.h"
#include "CustomWidgetView.h"
#include "kit/Layout.h"

#include <algorithm>

namespace qv::CustomWidgetMeasure {

bool stretching(CustomElementType t)
{
    return t == CustomElementType::sparkline || t == CustomElementType::bars || t == CustomElementType::curve
        || t == CustomElementType::counter || t == CustomElementType::heatmap;
}

// Choices are varied one at a time, not combined: two choices with 3 and 2 options give 1 + 2 + 1
// = 4 faces, not 6.
QList<CustomValueBag> faces(const CustomWidgetDefinition& definition, const CustomValueBag& values)
{
    const CustomValueBag pictured = CustomWidgetView::pictured(values, definition);
    QList<CustomValueBag> out{pictured};
    const QHash<QString, QStringList> choices = definition.choiceOptions();
    QStringList names = choices.keys();
    // QHash gives its keys in no fixed order; sorting keeps the order of faces the same from run
    // to run.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const QStringList options = choices.value(name);
        // Starts at the second option because pictured fills an absent choice with its first.
        for (qsizetype i = 1; i < options.size(); ++i) {
            CustomValueBag face = pictured;
            face.app.choices.insert(name, options[i]);
            out.append(face);
        }
    }
    return out;
}

QSizeF contentSize(const CustomWidgetDefinition& definition, WidgetSize size, const CustomValueBag& face,
                   const Theme& theme, double fit)
{
    CustomDrawContext c;
    c.definition = definition;
    c.size = size;
    c.values = face;
    c.accent = theme.accent.toQColor();
    c.theme = theme;
    c.demo = true;
    kit::Layout layout;
    // fixedSize with a huge offer lets the rows take their own size instead of being squeezed into
    // the tile, so an overflow can be seen.
    layout.run(CustomRowsView(std::move(c)).rows(fit).fixedSize(), QSizeF(20000, 20000));
    return layout.rootRect().size();
}

bool fitsRoom(QSizeF content, WidgetSize size)
{
    const QSizeF room = CustomTileMetrics::tileRoom(size);
    return content.width() <= room.width() + 0.5 && content.height() <= room.height() + 0.5;
}

QSizeF fillOne(const CustomWidgetDefinition& definition, WidgetSize size, const CustomValueBag& face, const Theme& theme)
{
    const QSizeF room = CustomTileMetrics::tileRoom(size);
    const QSizeF content = contentSize(definition, size, face, theme, 1);
    bool stretches = false;
    for (const CustomRow& r : definition.rows) {
        if (!r.isShown(size) || !CustomRowsView::holds(r.showIf, face))
            continue;
        // A shown container row counts as filling the tile both ways, whatever was measured.
        if (r.isContainer())
            return QSizeF(1, 1);
        // One visible stretching element is enough to count the full height; the width still comes
        // from the measurement.
        for (const CustomElement& e : r.elements)
            stretches = stretches || (stretching(e.type) && CustomRowsView::holds(e.showIf, face));
    }
    // The lower bound of 1 avoids dividing by zero, and the cap hides overflow: 92 points in a
    // room of 184 give 0.5, 300 give 1.
    const double w = std::min(content.width() / std::max(room.width(), 1.0), 1.0);
    const double h = stretches ? 1 : std::min(content.height() / std::max(room.height(), 1.0), 1.0);
    return QSizeF(w, h);
}

std::optional<double> fitOne(const CustomWidgetDefinition& definition, WidgetSize size, const CustomValueBag& face,
                             const Theme& theme)
{
    // The steps must stay in descending order: the first that fits is returned as the largest.
    // None means that even the last step overflows.
    for (double s : comfortableSteps)
        if (fitsRoom(contentSize(definition, size, face, theme, s), size))
            return s;
    return std::nullopt;
}

QList<WidgetSize> filledSizes(const CustomWidgetDefinition& definition, const CustomValueBag& values, const Theme& theme,
                              double atLeast)
{
    QList<WidgetSize> out;
    const QList<CustomValueBag> all = faces(definition, values);
    for (WidgetSize size : definition.sizes) {
        double fill = 0;
        for (const CustomValueBag& f : all)
            fill = std::max(fill, fillOne(definition, size, f, theme).height());
        if (fill >= atLeast)
            out.append(size);
    }
    return out;
}

QList<WidgetSize> comfortableSizes(const CustomWidgetDefinition& definition, const CustomValueBag& values,
                                   const Theme& theme, double atLeast)
{
    QList<WidgetSize> out;
    const QList<CustomValueBag> all = faces(definition, values);
    for (WidgetSize size : definition.sizes) {
        double scale = 1;
        bool failed = false;
        for (const CustomValueBag& f : all) {
            const auto s = fitOne(definition, size, f, theme);
            // One face that fits at no step fails the whole size, so the other faces need no
            // layout.
            if (!s) {
                failed = true;
                break;
            }
            scale = std::min(scale, *s);
        }
        // With faces fitting at 1 and 0.77 the scale is 0.77, kept for atLeast 0.75 but not 0.8. A
        // failed size stays only when atLeast is zero or less.
        if (failed ? atLeast <= 0 : scale >= atLeast)
            out.append(size);
    }
    if (out.isEmpty())
        out.append(definition.largestSize());
    return out;
}

} // namespace qv::CustomWidgetMeasure
