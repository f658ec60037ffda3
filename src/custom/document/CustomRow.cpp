/*
 * Gives layout kinds and alignments their stored names, compares rows, walks the tree of nested
 * rows and cleans lengths. The walks call themselves on `rows`, and a row's own content comes
 * before that of its nested rows.
 */
#include "CustomRow.h"

#include "settings/Numbers.h"

#include <algorithm>

namespace qv {

QString rawValue(CustomLayoutKind kind)
{
    switch (kind) {
    case CustomLayoutKind::row:
        return QStringLiteral("row");
    case CustomLayoutKind::column:
        return QStringLiteral("column");
    case CustomLayoutKind::stack:
        return QStringLiteral("stack");
    case CustomLayoutKind::grid:
        return QStringLiteral("grid");
    case CustomLayoutKind::free:
        return QStringLiteral("free");
    }
    return {};
}

std::optional<CustomLayoutKind> customLayoutKindFromRaw(const QString& raw)
{
    using K = CustomLayoutKind;
    // Searches by rawValue, so the names stand in one place. A new kind must be added to this list
    // too, or its name won't be read back.
    for (K k : {K::row, K::column, K::stack, K::grid, K::free})
        if (raw == rawValue(k))
            return k;
    return std::nullopt;
}

QString rawValue(CustomAlign align)
{
    switch (align) {
    case CustomAlign::leading:
        return QStringLiteral("leading");
    case CustomAlign::center:
        return QStringLiteral("center");
    case CustomAlign::trailing:
        return QStringLiteral("trailing");
    }
    return {};
}

std::optional<CustomAlign> customAlignFromRaw(const QString& raw)
{
    for (CustomAlign a : {CustomAlign::leading, CustomAlign::center, CustomAlign::trailing})
        if (raw == rawValue(a))
            return a;
    return std::nullopt;
}

// Lists the fields by hand, so a new field must be added here or its changes go unnoticed. `id` is
// left out because sanitized gives the row a new one.
bool CustomRow::operator==(const CustomRow& o) const
{
    return elements == o.elements && align == o.align && spacing == o.spacing && showIn == o.showIn
        && card.value_or(false) == o.card.value_or(false) && showIf == o.showIf && layout == o.layout && rows == o.rows
        && columns == o.columns && width == o.width && height == o.height && padding == o.padding
        && valign == o.valign && x == o.x && y == o.y && w == o.w && h == o.h && style == o.style;
}

// Each copy still holds its own nested rows, so adding up the allElements of the results would
// count nested elements repeatedly.
QList<CustomRow> CustomRow::allRows() const
{
    QList<CustomRow> out;
    out.append(*this);
    if (rows)
        for (const CustomRow& r : *rows)
            out += r.allRows();
    return out;
}

QList<CustomElement> CustomRow::allElements() const
{
    QList<CustomElement> out = elements;
    if (rows)
        for (const CustomRow& r : *rows)
            out += r.allElements();
    return out;
}

// A row without nested rows has depth 1, also when its list is present but empty.
int CustomRow::depth() const
{
    int deepest = 0;
    if (rows)
        for (const CustomRow& r : *rows)
            deepest = std::max(deepest, r.depth());
    return 1 + deepest;
}

bool CustomRow::isShown(WidgetSize size) const
{
    return !showIn || showIn->isEmpty() || showIn->contains(size);
}

// Gives one spelling per length, or none if it can't be read: " Fill " becomes "fill", "150%"
// becomes "100%", "2" becomes "4" and "1200" becomes "800". %g keeps six significant digits.
std::optional<QString> CustomRow::cleanLength(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed().toLower();
    if (t.isEmpty())
        return std::nullopt;
    if (t == QLatin1String("fill") || t == QLatin1String("fit"))
        return t;
    if (t.endsWith(QLatin1Char('%'))) {
        if (const auto n = Numbers::fractional(QStringView(t).chopped(1)))
            return QString::asprintf("%g%%", std::clamp(*n, 1.0, 100.0));
    }
    const auto n = Numbers::fractional(t);
    if (!n)
        return std::nullopt;
    return QString::asprintf("%g", std::clamp(*n, 4.0, 800.0));
}

} // namespace qv
