/*
 * Keeps the name, span and English label of each tile size in one table, from which the other
 * functions read. The lists of sizes are built from it once, on first use, and then shared.
 */
#include "WidgetSize.h"

#include "PlacementGeometry.h"
#include "settings/Localization.h"

namespace qv {

namespace {

struct SizeInfo {
    WidgetSize size;
    // Serves as the stored name, as the tail of the localisation key and as the hash input, so
    // renaming it affects all three.
    const char* raw;
    int columns;
    int rows;
    const char* english;
};

// Rows must stand in the enum's declaration order, since info() uses the enum value as the index;
// a new size needs its row at the same position.
constexpr SizeInfo kSizes[] = {
    {WidgetSize::small, "small", 1, 1, "Small (1×1)"},
    {WidgetSize::tall, "tall", 1, 2, "Tall (1×2)"},
    {WidgetSize::wide, "wide", 2, 1, "Wide (2×1)"},
    {WidgetSize::large, "large", 2, 2, "Large (2×2)"},
    {WidgetSize::banner, "banner", 3, 1, "Banner (3×1)"},
    {WidgetSize::wideTall, "wideTall", 3, 2, "Big (3×2)"},
    {WidgetSize::huge, "huge", 3, 3, "Huge (3×3)"},
    {WidgetSize::panorama, "panorama", 4, 2, "Panorama (4×2)"},
    {WidgetSize::grand, "grand", 4, 3, "Grand (4×3)"},
    {WidgetSize::extraLarge, "extraLarge", 4, 3, "Dashboard (6×4)"},
};

const SizeInfo& info(WidgetSize size)
{
    // No bounds check: a value cast from an integer outside the enum would read past the table.
    return kSizes[static_cast<int>(size)];
}

} // namespace

const QList<WidgetSize>& WidgetSizes::allCases()
{
    static const QList<WidgetSize> all = [] {
        QList<WidgetSize> list;
        for (const auto& s : kSizes)
            list.append(s.size);
        return list;
    }();
    return all;
}

const QList<WidgetSize>& WidgetSizes::standardSizes()
{
    static const QList<WidgetSize> standard = [] {
        QList<WidgetSize> list = allCases();
        // Removing by value keeps the remaining sizes in table order.
        list.removeAll(WidgetSize::extraLarge);
        return list;
    }();
    return standard;
}

QString rawValue(WidgetSize size)
{
    return QString::fromLatin1(info(size).raw);
}

std::optional<WidgetSize> widgetSizeFromRaw(const QString& raw)
{
    for (const auto& s : kSizes) {
        if (raw == QLatin1String(s.raw))
            return s.size;
    }
    return std::nullopt;
}

int columns(WidgetSize size)
{
    return info(size).columns;
}

int rows(WidgetSize size)
{
    return info(size).rows;
}

int cellCount(WidgetSize size)
{
    // Counts grid cells from the table's span: wideTall is 3 × 2, so 6.
    return columns(size) * rows(size);
}

QString spanHint(WidgetSize size)
{
    if (size == WidgetSize::extraLarge)
        return QStringLiteral("6×4");
    return QStringLiteral("%1×%2").arg(columns(size)).arg(rows(size));
}

QString label(WidgetSize size)
{
    // The key is built from the raw name, such as "size.small", with the English text as fallback;
    // that text holds "×" and so is decoded as UTF-8.
    return L(QStringLiteral("size.") + rawValue(size), QString::fromUtf8(info(size).english));
}

QSizeF nominalPoints(WidgetSize size)
{
    // Each axis is converted on its own, width from columns and height from rows.
    return {PlacementGeometry::span(columns(size)), PlacementGeometry::span(rows(size))};
}

} // namespace qv
