#pragma once

#include <QColor>
#include <QString>

namespace qv {

// The one colour of every widget kind and of the settings sections that wear a
// badge: a fixed table, then the colour of the kind's catalogue category, so
// every kind, known or not, gets a colour. Keys match exactly.
namespace BadgePalette {
QColor color(const QString& kind);
} // namespace BadgePalette

} // namespace qv
