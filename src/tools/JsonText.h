#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace qv {

// Text forms the reports print, kept in one place so that every report writes
// numbers and JSON the same way.
namespace JsonText {

// Pretty JSON with the keys of every object sorted, two-space indents and
// " : " between key and value; numbers with fifteen significant digits, whole
// values without a fraction (588, 436.8).
QString prettySorted(const nlohmann::ordered_json& value);

// Compact JSON on one line with the keys of every object sorted and each "/"
// written "\/" (the batch's result lines); numbers as `number` writes them.
QString compactSorted(const nlohmann::ordered_json& value);

// A number as the reports print it: fifteen significant digits, whole values
// without a fraction.
QString number(double value);

} // namespace JsonText
} // namespace qv
