#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

namespace qv {

// The ten tile sizes of the desktop grid, in declaration order.
enum class WidgetSize { small, tall, wide, large, banner, wideTall, huge, panorama, grand, extraLarge };

namespace WidgetSizes {
// All ten sizes in declaration order.
const QList<WidgetSize>& allCases();
// Every size but extraLarge, in declaration order: the sizes custom widgets choose from.
const QList<WidgetSize>& standardSizes();
} // namespace WidgetSizes

QString rawValue(WidgetSize size);
// Exactly one of the ten case names (case-sensitive); anything else gives none.
std::optional<WidgetSize> widgetSizeFromRaw(const QString& raw);

int columns(WidgetSize size);
int rows(WidgetSize size);
int cellCount(WidgetSize size);
// "c×r" from the span, except extraLarge, which reads "6×4".
QString spanHint(WidgetSize size);
// Localised label, looked up on every read.
QString label(WidgetSize size);
// The nominal extent of the span in points (scale 1).
QSizeF nominalPoints(WidgetSize size);

inline size_t qHash(WidgetSize size, size_t seed = 0) noexcept
{
    return ::qHash(rawValue(size), seed);
}

} // namespace qv
