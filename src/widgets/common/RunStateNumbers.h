#pragma once

#include "model/WidgetInstance.h"

#include <QString>
#include <optional>

namespace qv {

// Seconds kept as run state in an instance's settings (anchors, end times,
// accumulated and remaining time).
namespace RunStateNumbers {

// Times beyond this (about 3,000 years) are not believed: they would overflow
// the conversions to milliseconds and whole numbers.
constexpr double largestSeconds = 1e11;

// The finite number stored under `key`; none when absent or unreadable.
std::optional<double> seconds(const WidgetSettings& settings, const QString& key);
// Plain decimals with a fractional part and no exponent ("0.0",
// "1800000000.25"), so that any decimal parser reads them back exactly.
QString text(double seconds);

} // namespace RunStateNumbers
} // namespace qv
