/*
 * Builds a text table of which sizes each widget kind allows, followed by a total and a list of
 * the kinds with few sizes. Columns line up because header and rows use the same widths: 16
 * characters for the kind, 5 for each size and 3 for the count.
 */
#include "SizeReport.h"

#include "model/WidgetRegistry.h"
#include "model/WidgetSize.h"

#include <QSet>
#include <algorithm>

namespace qv::SizeReport {

QString table()
{
    const auto& sizes = WidgetSizes::allCases();
    QStringList lines;
    QString header = QStringLiteral("widget").leftJustified(16);
    for (WidgetSize size : sizes)
        header += rawValue(size).left(4).leftJustified(5);
    header += QStringLiteral("  n");
    lines << header << QString(header.size(), QLatin1Char('-'));

    auto defs = WidgetRegistry::all();
    // This sorts a copy by kind; the thin list further down reads the registry again and so starts
    // from its own order.
    std::stable_sort(defs.begin(), defs.end(), [](const auto& a, const auto& b) { return a->kind() < b->kind(); });
    int filled = 0;
    for (const auto& def : defs) {
        const auto& allowed = def->metadata.allowedSizes;
        QString row = def->kind().left(16).leftJustified(16);
        for (WidgetSize size : sizes)
            row += allowed.contains(size) ? QStringLiteral("  x  ") : QStringLiteral("  .  ");
        // Going through a set counts a size once even if a kind lists it twice.
        const int distinct = int(QSet<WidgetSize>(allowed.begin(), allowed.end()).size());
        filled += distinct;
        row += QString::asprintf("%3d", distinct);
        lines << row;
    }
    const int n = int(defs.size());
    const int possible = n * int(sizes.size());
    lines << QString();
    // With 3 widgets, 8 sizes and 12 marks the line reads "12 of 24" and 50 %. An empty catalogue
    // gives 0 % instead of dividing by zero.
    lines << QString::asprintf("%d widgets, %d of %d possible size slots filled (%.0f %%)", n, filled, possible,
                               possible > 0 ? double(filled) / possible * 100.0 : 0.0);

    QList<WidgetDefinitionPtr> thin;
    for (const auto& def : WidgetRegistry::all())
        if (def->metadata.allowedSizes.size() < 5)
            thin << def;
    // Shortest lists come first, and kinds with equally many sizes keep the registry's order.
    std::stable_sort(thin.begin(), thin.end(), [](const auto& a, const auto& b) {
        return a->metadata.allowedSizes.size() < b->metadata.allowedSizes.size();
    });
    if (!thin.isEmpty()) {
        QStringList parts;
        for (const auto& def : thin)
            parts << QStringLiteral("%1 (%2)").arg(def->kind()).arg(def->metadata.allowedSizes.size());
        lines << QStringLiteral("thin: ") + parts.join(QStringLiteral(", "));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace qv::SizeReport
