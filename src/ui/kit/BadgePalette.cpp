/*
 * Finds a kind's colour in three steps, the first hit winning: the colour in its installed traits,
 * the fixed table, then the colour of its category. The last step returns a colour for whatever it
 * is given, so the lookup cannot come back empty.
 */
#include "ui/kit/BadgePalette.h"

#include "kit/Drawing.h"

#include "model/WidgetCategory.h"
#include "model/WidgetRegistry.h"

#include <QHash>

namespace qv::BadgePalette {

namespace {

using kit::rgb;

const QHash<QString, QColor>& paletteTable()
{
    // The settings sections and the kinds not built yet: a built kind's folder
    // gives its colour with its badge. Built once, thread-safely, on first
    // use; only read after that.
    static const QHash<QString, QColor> table = [] {
        struct Row {
            const char* key;
            double r, g, b;
        };
        static constexpr Row rows[] = {
            {"general", 0.46, 0.48, 0.53}, {"appearance", 0.69, 0.32, 0.87}, {"layouts", 0.22, 0.62, 0.92},
            {"updates", 0.20, 0.78, 0.35}, {"about", 0.35, 0.56, 0.98}, {"lock", 0.40, 0.44, 0.96},
            {"custom", 0.58, 0.40, 0.95},
            {"analogclock", 0.35, 0.34, 0.84},
            {"digitalrain", 0.13, 0.62, 0.32},
        };
        QHash<QString, QColor> out;
        out.reserve(int(std::size(rows)));
        for (const Row& row : rows)
            out.insert(QString::fromLatin1(row.key), rgb(row.r, row.g, row.b));
        return out;
    }();
    return table;
}

QColor categoryColor(WidgetCategory category)
{
    switch (category) {
    case WidgetCategory::essentials: return rgb(0.04, 0.52, 1.00);
    case WidgetCategory::system: return rgb(0.53, 0.35, 0.94);
    case WidgetCategory::workspace: return rgb(0.32, 0.56, 0.92);
    case WidgetCategory::time: return rgb(0.19, 0.69, 0.78);
    // Leaves the switch for the shared grey below, which also serves a value outside the listed
    // ones.
    case WidgetCategory::tools: break;
    case WidgetCategory::ambient: return rgb(0.62, 0.44, 0.92);
    }
    return rgb(0.46, 0.50, 0.58);
}

} // namespace

QColor color(const QString& kind)
{
    // Both tests are needed, because a kind can have installed traits without a badge colour; it
    // then goes on to the table like any other.
    if (const WidgetTraits* own = WidgetRegistry::installedTraits(kind); own && own->badge.color)
        return rgb(own->badge.color->r, own->badge.color->g, own->badge.color->b);
    const QHash<QString, QColor>& table = paletteTable();
    const auto it = table.constFind(kind);
    // The iterator tells a missing key from a stored colour with a single lookup. For example,
    // "lock" without a colour of its own stops here with 0.40, 0.44, 0.96.
    if (it != table.constEnd())
        return *it;
    return categoryColor(WidgetCategories::of(kind));
}

} // namespace qv::BadgePalette
