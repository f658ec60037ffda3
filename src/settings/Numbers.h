#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// The one reading of numbers for the whole program. Two forms exist:
// - a number in text (a setting's value, a command-line value, a numeric text
//   in the preferences): the whole text, C locale, no spaces;
// - a stored number (a number in a JSON document or in the preferences).
// Non-finite values are refused by every reading and never written.
namespace Numbers {

// A fractional number: optional sign, digits with an optional fraction and
// exponent ("12", "-1.5e2", ".5"); no "inf", "nan", hex or trailing text.
std::optional<double> fractional(QStringView text);
// A whole number: optional sign and decimal digits only, within 64 bits.
std::optional<qint64> whole(QStringView text);
// The same, clamped to lo...hi; none for text that is not a whole number.
std::optional<qint64> clampedWhole(QStringView text, qint64 lo, qint64 hi);

// The shortest text that reads back to the same value, always with a
// fractional part ("0.0", "12.5", "1e+23"); none for infinities and NaN.
std::optional<QString> text(double value);

// A stored finite number (integer or floating point); none for anything else.
std::optional<double> stored(const nlohmann::ordered_json& value);
std::optional<double> stored(const QVariant& value);
// A stored whole number within int, integral floats ("3.0") included.
std::optional<int> storedInt(const nlohmann::ordered_json& value);
// A stored whole number of any size clamped into lo...hi; fractions refused.
std::optional<int> storedClampedInt(const nlohmann::ordered_json& value, int lo, int hi);

} // namespace Numbers
} // namespace qv
