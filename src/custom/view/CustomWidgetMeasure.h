#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomValueBag.h"
#include "look/Theme.h"

#include <QList>
#include <QSizeF>
#include <optional>

namespace qv {

// Which sizes a custom widget fits comfortably and which it fills, measured
// by laying its rows out off screen once per face (the pictured values and
// one variant per further choice option). No window is involved.
namespace CustomWidgetMeasure {

inline constexpr double comfortableSteps[] = {1, 0.88, 0.77, 0.67, 0.58, 0.5, 0.43};
bool stretching(CustomElementType type);

QList<CustomValueBag> faces(const CustomWidgetDefinition& definition, const CustomValueBag& values);
// The content's size at a fit, offered 20000 × 20000 points.
QSizeF contentSize(const CustomWidgetDefinition& definition, WidgetSize size, const CustomValueBag& face,
                   const Theme& theme, double fit);
// Whether content of this size fits the size's tile room (half a point of slack).
bool fitsRoom(QSizeF content, WidgetSize size);
// The width and height shares of the tile room the content covers at fit 1.
QSizeF fillOne(const CustomWidgetDefinition& definition, WidgetSize size, const CustomValueBag& face, const Theme& theme);
std::optional<double> fitOne(const CustomWidgetDefinition& definition, WidgetSize size, const CustomValueBag& face,
                             const Theme& theme);
QList<WidgetSize> filledSizes(const CustomWidgetDefinition& definition, const CustomValueBag& values, const Theme& theme,
                              double atLeast);
// Never empty: the largest size when none is kept.
QList<WidgetSize> comfortableSizes(const CustomWidgetDefinition& definition, const CustomValueBag& values,
                                   const Theme& theme, double atLeast);

} // namespace CustomWidgetMeasure
} // namespace qv
