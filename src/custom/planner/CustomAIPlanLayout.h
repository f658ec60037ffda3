#pragma once

#include "CustomAIPlanLines.h"
#include "custom/document/CustomWidgetDefinition.h"

#include <QList>

// The composed lines of a plan laid out as a widget: rows, sizes, sources.
namespace qv::CustomAIPlan {

struct Laid {
    CustomWidgetDefinition widget;
    QList<Line> leftOut; // the lines that found no place, in the order they were dropped
};

// The source names of the addresses, by position.
inline constexpr int largestAddresses = 4;

// Never fails: no lines give a definition without rows offered in every
// planned size; lines that read a fifth or later address are left out.
Laid layout(const QList<Line>& lines, const QString& name, const QList<Address>& addresses);

} // namespace qv::CustomAIPlan
